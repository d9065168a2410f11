// SPDX-License-Identifier: MIT
// The replacement of a data file: the backup it keeps, the one temporary name per file, the rewrite
// in place where the directory takes no new file, and what kills in the middle leave behind.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "support/data_records.h"
#include "support/error_log.h"
#include "support/faulty_calls.h"
#include "support/test_app.h"

namespace kofferix {
namespace {

namespace fs = std::filesystem;

using testing::namesIn;
using testing::quotedRecords;

// Fills slots 1 to count with the records that quotedRecords(count, "new") stands for. Slots above
// count keep what they held; the count alone keeps them out of the saved file.
void fillNew(testing::TestApp& t, int count) {
    for (int i = 1; i <= count; ++i)
        t.app.items[i] = {"new " + std::to_string(i), "C", " 1"};
    t.app.items.setCount(count);
}

// The backup takes the name as it stands on disk, not as typed, and replaces only the last
// extension, or adds one if there is none. Its letters are capitals for an all-capital name and
// small otherwise, so Trip.Dat gives Trip.bak. A file already ending in .bak gets a second one,
// since it would otherwise be its own backup. An older backup that differs only in case is reused
// under its own name.
TEST(Backup, NamedAsTheDosHabitHasIt) {
    struct Case {
        const char* file;      // on disk
        const char* typed;     // the name the program is given
        const char* existing;  // an older backup on disk, or ""
        const char* backup;
    };
    const Case cases[] = {
        {"KOFFERIX.DAT", "KOFFERIX.DAT", "", "KOFFERIX.BAK"},
        {"trip.dat", "TRIP.DAT", "", "trip.bak"},
        {"Trip.Dat", "trip.dat", "", "Trip.bak"},
        {"LIST", "LIST", "", "LIST.BAK"},
        {"list", "list", "", "list.bak"},
        {"trip.v2.dat", "trip.v2.dat", "", "trip.v2.bak"},
        {"old.bak", "old.bak", "", "old.bak.bak"},
        {"trip.dat", "trip.dat", "TRIP.BAK", "TRIP.BAK"},
    };
    for (const Case& c : cases) {
        testing::TestApp t;
        t.dir.write(c.file, quotedRecords(2));
        if (*c.existing != '\0') t.dir.write(c.existing, "older");
        fillNew(t, 1);
        t.app.state.dataFileName = c.typed;
        EXPECT_TRUE(t.saveItems(Region::addItems)) << c.file;
        EXPECT_EQ(t.dir.read(c.backup), quotedRecords(2)) << c.file;
        // The whole directory is compared, which also rules out a second file under the typed
        // name, a leftover temporary file and an error log.
        std::vector<std::string> expected = {c.file, c.backup};
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(namesIn(t.dir.path()), expected) << c.file;
    }
}

// The backup is first tried as a second link to the old file, then as a copy. If both fail, the
// error is logged and the save still goes through, leaving the older backup alone. If the new file
// cannot take its place, the old data ends up in both files.
TEST(Backup, TheOldDataStandsInOneOfTheTwoFilesAtEveryMoment) {
    struct Case {
        const char* what;
        testing::InjectedFaults faults;
        std::vector<int> logged;
        bool replaced;     // the new data took the file's place
        bool backupIsOld;  // the backup holds the replaced file, not the older backup
    };
    const Case cases[] = {
        {"all goes well", {}, {}, true, true},
        {"no second name for the file: a copy",
         {.pathSuffix = "-backup", .linkError = EXDEV},
         {},
         true,
         true},
        {"neither a second name nor a copy",
         {.pathSuffix = "-backup", .openError = EACCES, .linkError = EPERM},
         {70},
         true,
         false},
        {"the copy fails to reach the disk",
         {.pathSuffix = "-backup", .fsyncError = EIO, .linkError = EMLINK},
         {57},
         true,
         false},
        {"the backup cannot be renamed", {.pathSuffix = ".BAK", .renameError = EIO}, {57}, true, false},
        {"the new file cannot be put in place",
         {.pathSuffix = ".tmp", .renameError = EIO},
         {57},
         false,
         true},
    };
    const std::string old = quotedRecords(2, "old");
    const std::string older = quotedRecords(1, "older");
    for (const Case& c : cases) {
        testing::FaultScope scope;
        testing::TestApp t({}, testing::faultyCalls());
        t.dir.write("KOFFERIX.DAT", old);
        t.dir.write("KOFFERIX.BAK", older);
        fillNew(t, 3);
        int moments = 0;
        // A copy, because each case gets its own hook, which captures this round's locals by
        // reference.
        testing::InjectedFaults faults = c.faults;
        faults.afterEachChange = [&] {
            ++moments;
            // Where no backup could be made the save goes on all the same, so only the file keeps it.
            const bool kept = t.dir.read("KOFFERIX.DAT") == old || t.dir.read("KOFFERIX.BAK") == old;
            // Without a new backup the old data is gone from both files once the new file is in
            // place, so there the check would fail rightly.
            if (c.backupIsOld) {
                EXPECT_TRUE(kept) << c.what << ": after change " << moments;
            }
        };
        // Set only after the starting files are written, so that the faults hit nothing but the
        // save, and cleared before the results are read.
        testing::injectedFaults() = faults;
        t.saveItems(Region::addItems);
        testing::injectedFaults() = {};
        // Without this a hook that was not called would let the check inside it pass unnoticed.
        EXPECT_GT(moments, 0) << c.what;
        EXPECT_EQ(t.dir.read("kofferix.err"), testing::untrappedLog(c.logged)) << c.what;
        EXPECT_EQ(t.dir.read("KOFFERIX.DAT"), c.replaced ? quotedRecords(3, "new") : old) << c.what;
        EXPECT_EQ(t.dir.read("KOFFERIX.BAK"), c.backupIsOld ? old : older) << c.what;
        std::vector<std::string> names = {"KOFFERIX.BAK", "KOFFERIX.DAT"};
        if (!c.logged.empty()) names.push_back("kofferix.err");
        std::sort(names.begin(), names.end());
        EXPECT_EQ(namesIn(t.dir.path()), names) << c.what << ": no temporary file left";
    }
}

// A leftover is removed only if its name has the program's full pattern, with the eight characters
// in the middle, and nobody holds its lock. The two abandoned files go; the locked one, the one
// without the middle part and the notes stay.
TEST(Backup, TemporaryFilesLeftByKilledSavesAreKnownByTheirLock) {
    testing::TestApp t;
    t.dir.write("KOFFERIX.DAT", quotedRecords(2));
    // Left by saves that were killed: the user's own, nobody holds their lock.
    t.dir.write(".KOFFERIX.DAT.a1B2c3D4.kofferix.tmp", "half a save");
    t.dir.write(".KOFFERIX.BAK.Zz9Yy8Xx.kofferix-backup", quotedRecords(1));
    // A save that still runs holds its lock; names that only look alike are none of the program's.
    t.dir.write(".KOFFERIX.DAT.LiveSave.kofferix.tmp", "a save going on");
    const int held =
        ::open((t.dir.path() / ".KOFFERIX.DAT.LiveSave.kofferix.tmp").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    // A flock lock belongs to this opening of the file, not to the process, so the save sees it as
    // held by another although both run in the same process.
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    t.dir.write(".KOFFERIX.DAT.kofferix.tmp", "the fixed name of old");
    t.dir.write(".KOFFERIX.DAT.notes", "the user's own");
    fillNew(t, 1);
    EXPECT_TRUE(t.saveItems(Region::addItems));
    ::close(held);
    EXPECT_EQ(namesIn(t.dir.path()),
              (std::vector<std::string>{".KOFFERIX.DAT.LiveSave.kofferix.tmp", ".KOFFERIX.DAT.kofferix.tmp",
                                        ".KOFFERIX.DAT.notes", "KOFFERIX.BAK", "KOFFERIX.DAT"}));
    EXPECT_EQ(t.dir.read("KOFFERIX.DAT"), quotedRecords(1, "new"));
    EXPECT_EQ(t.dir.read("KOFFERIX.BAK"), quotedRecords(2));
    EXPECT_FALSE(t.dir.exists("kofferix.err"));
}

// Each child starts from whatever the one killed before it left behind, so leftovers of several
// kinds can meet. One undisturbed save at the end must clear them all.
TEST(Backup, KillsDuringSavesLeaveNoTemporaryFileAfterTheNextSave) {
    testing::TestApp t;
    t.dir.write("KOFFERIX.DAT", quotedRecords(2));
    fillNew(t, 200);
    // The fixed seed gives the same series of delays in each run, from 200 to 3199 microseconds,
    // to hit the save at different points.
    std::mt19937 random(11);
    for (int kill = 0; kill < 40; ++kill) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The child must not leave this loop, or it would go on with the test as a second copy
            // of the parent.
            for (;;)
                t.saveItems(Region::addItems);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200 + random() % 3000));
        ::kill(child, SIGKILL);
        // Waiting for the child makes sure it is gone, and its locks with it, before the next one
        // starts.
        int status = 0;
        ::waitpid(child, &status, 0);
    }
    // Three records instead of 200, so that the file read below can only come from this last save.
    fillNew(t, 3);
    EXPECT_TRUE(t.saveItems(Region::addItems));
    EXPECT_EQ(t.dir.read("KOFFERIX.DAT"), quotedRecords(3, "new"));
    std::vector<std::string> names = namesIn(t.dir.path());
    // Whether the kills led to a logged error depends on timing, so the log may be there or not.
    std::erase(names, "kofferix.err");
    EXPECT_EQ(names, (std::vector<std::string>{"KOFFERIX.BAK", "KOFFERIX.DAT"}));
}

}  // namespace
}  // namespace kofferix
