// SPDX-License-Identifier: MIT
// The add-items screen saves only over a file it read cleanly, that nobody changed meanwhile, and
// that no other running KOFFERIX is adding to.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "entry/add_items.h"
#include "support/error_log.h"
#include "support/watched_run.h"

namespace kofferix {
namespace {

using testing::saw;
using testing::WatchedRun;

// Builds one line of the data file: three quoted fields and a CR LF. The rate is passed with its
// leading blank, as the file holds it, because the tests compare whole files byte for byte:
// record("Socks", "C", " 1") gives "Socks","C"," 1" and the line end.
std::string record(const std::string& name, const std::string& code, const std::string& rate) {
    return "\"" + name + "\",\"" + code + "\",\"" + rate + "\"\r\n";
}

// Gives the keys for one item, each of the three answers closed by Enter. The interval is typed
// bare, so "1" here is matched by " 1" in the record that is expected in the saved file.
std::string item(const std::string& name, const std::string& code, const std::string& interval) {
    return name + "\r" + code + "\r" + interval + "\r";
}

// Each file here has something between or inside its records that a load and a save would not give
// back. The screen has to refuse before the first name is asked, leaving the bytes as they were
// and making no backup.
TEST(DataFileGuard, AFileNotReadCleanlyIsNotSavedOver) {
    const std::string notice = "KOFFERIX.DAT was not read cleanly: see kofferix --check";
    struct Case {
        const char* what;
        std::string bytes;
    };
    // Three whole records come before the cut one, so the damage lies only at the very end of that
    // file.
    const std::string three =
        record("Socks", "C", " 1") + record("Tent", "G", " 0") + record("Soap", "T", " 0");
    // The binary case gives its length, 21, because the literal holds zero bytes and would
    // otherwise end at the first of them. It is split after \x7F since the E of ELF is a
    // hexadecimal digit and would be taken into the escape.
    const Case cases[] = {
        {"a stray double quote",
         record("Socks", "C", " 1") + "\"Rain\"coat\",\"C\",\" 1\"\r\n" + record("Soap", "T", " 0")},
        {"a quote left open",
         record("Socks", "C", " 1") + "\"Tent,\"G\",\" 0\"\r\n" + record("Soap", "T", " 0")},
        {"a Ctrl-Z at the start of a line", record("Socks", "C", " 1") + "\x1A" + record("Tent", "G", " 0")},
        {"a blank line between records", record("Socks", "C", " 1") + "\r\n" + record("Tent", "G", " 0")},
        {"four fields on a line", "\"Socks\",\"C\",\" 1\",\"x\"\r\n" + record("Tent", "G", " 0")},
        {"a record cut at the end", three + "\"Hat\",\"C\""},
        {"bytes that are not UTF-8 after a mark", "\xEF\xBB\xBF\"Caf\xFF\",\"C\",\" 1\"\r\n"},
        {"a binary file", std::string("\x7F"
                                      "ELF\x02\x01\x01\0\0\0\0\0\x1A\x03\0>\0\x01\0\0\0",
                                      21) +
                              std::string(200, '\x90')},
    };
    for (const Case& c : cases) {
        WatchedRun w;
        w.dir.write("KOFFERIX.DAT", c.bytes);
        // The item and the X are queued although the screen should refuse: a program that went on
        // regardless would find the keys it needs to save Rope, and the comparison of the file
        // below would fail.
        w.keys.type("A" + item("Rope", "G", "1") + "XE");
        EXPECT_TRUE(w.run()) << c.what << ": back at the menu without reading a name";
        EXPECT_TRUE(saw(w, notice)) << c.what;
        EXPECT_EQ(w.dir.read("KOFFERIX.DAT"), c.bytes) << c.what;
        EXPECT_FALSE(w.dir.exists("KOFFERIX.BAK")) << c.what;
    }
}

// What follows the last record carries no data here, so saving may drop it. Position decides: the
// Ctrl-Z that is harmless after Socks is refused in the test above, where the Tent record still
// follows it.
TEST(DataFileGuard, HarmlessEndsAreSavedAsBefore) {
    struct Case {
        const char* what;
        std::string bytes;
    };
    const std::string one = record("Socks", "C", " 1");
    const Case cases[] = {
        {"trailing blank lines", one + "\r\n\r\n"},
        {"a final Ctrl-Z", one + "\x1A"},
        {"a Ctrl-Z and blank lines", one + "\x1A\r\n \r\n\x1A"},
    };
    for (const Case& c : cases) {
        WatchedRun w;
        w.dir.write("KOFFERIX.DAT", c.bytes);
        // Here X and Enter save the list. The result of run() is left unchecked; the two files it
        // leaves behind are what counts.
        w.keys.type("A" + item("Rope", "G", "1") + "X\r");
        w.run();
        // The new file ends straight after the Rope record, without the old blank lines or Ctrl-Z.
        // Nothing is lost by that, as the backup must hold the old file with its ending byte for
        // byte.
        EXPECT_EQ(w.dir.read("KOFFERIX.DAT"), one + record("Rope", "G", " 1")) << c.what;
        EXPECT_EQ(w.dir.read("KOFFERIX.BAK"), c.bytes) << c.what;
    }
}

// The same file is tried twice: adding items is refused, because a save would drop the long
// record, while printing goes ahead with the two records that were read before it.
TEST(DataFileGuard, AValueTooLongKeepsTheRecordsBeforeItAndIsNotSavedOver) {
    const std::string before = record("Socks", "C", " 1") + record("Tent", "G", " 0");
    // The 40000 characters stand in the third record, so two sound records have already been taken
    // in when the reading stops.
    const std::string file = before + "\"" + std::string(40000, 'v') + "\",\"C\",\" 1\"\r\n";
    {
        WatchedRun w;
        w.dir.write("KOFFERIX.DAT", file);
        w.keys.type("A" + item("Rope", "G", "1") + "XE");
        EXPECT_TRUE(w.run());
        EXPECT_TRUE(saw(w, "KOFFERIX.DAT holds a value too long to read"));
        // A value that is too long needs its own notice. The file did open, and the message for
        // one that cannot be opened would mislead the user.
        EXPECT_FALSE(saw(w, "Data file KOFFERIX.DAT cannot be opened"));
        // Socks and Tent stay loaded. A count of 3 would mean that the long record or the typed
        // Rope had got into the table.
        EXPECT_EQ(w.app.items.count(), 2);
        EXPECT_EQ(w.dir.read("KOFFERIX.DAT"), file);
    }
    {
        WatchedRun w;
        w.dir.write("KOFFERIX.DAT", file);
        // Both codes in use get a category, since this half goes on to print the two records that
        // were read.
        w.dir.write("tripcats.dat", "C,Clothing\r\nG,Gear\r\n");
        w.keys.type("P2\r");
        w.run();
        EXPECT_TRUE(saw(w, "KOFFERIX.DAT holds a value too long to read"));
        const std::string printed = w.dir.read("lpt1.prn");
        EXPECT_NE(printed.find("Socks"), std::string::npos);
        EXPECT_NE(printed.find("Tent"), std::string::npos);
    }
}

// The lock is tested from both sides: first another holder keeps this program out, then this
// program keeps another one out until it has saved.
TEST(DataFileGuard, AFileInUseByAnotherKofferixIsRefused) {
    const std::string old = record("Socks", "C", " 1");
    WatchedRun w;
    w.dir.write("KOFFERIX.DAT", old);
    w.dir.write("tripcats.dat", "C,Clothing\r\n");
    {
        // A second file system object on the same folder plays the other program. It asks for the
        // name in small letters, yet the run below must find KOFFERIX.DAT in use, so a different
        // spelling of the name must not get round the lock.
        PosixFileSystem other(w.dir.path());
        const LockAttempt held = other.lockForUpdate("kofferix.dat");
        ASSERT_EQ(held.state, LockState::locked);
        // After the refused item the same script goes on to print, which shows that a held file
        // blocks adding but not reading.
        w.keys.type("A" + item("Rope", "G", "1") + "XP1\r");
        w.run();
        EXPECT_TRUE(saw(w, "KOFFERIX.DAT is in use by another KOFFERIX"));
        EXPECT_EQ(w.dir.read("KOFFERIX.DAT"), old);
        EXPECT_NE(w.dir.read("lpt1.prn").find("Socks"), std::string::npos) << "printing takes no lock";
    }

    // While this program adds items, the file is held; once it has saved, it is free again.
    WatchedRun first;
    first.dir.write("KOFFERIX.DAT", old);
    // The keys stop after the item, before the X, so the run ends with Rope entered and nothing
    // saved. The lock must still be held at that point.
    first.keys.type("A" + item("Rope", "G", "1"));
    first.run();
    PosixFileSystem other(first.dir.path());
    EXPECT_EQ(other.lockForUpdate("KOFFERIX.DAT").state, LockState::inUse);
    first.keys.type("X\r");
    try {
        // Enters the screen again with the same session, at the entry cycle, so that the X finds
        // the rows and the lock of the first run. When the keys run out after the save,
        // ScriptExhausted ends the call, and that is expected.
        addItemsScreen(first.app.session, AddItemsStart::entryCycle);
    } catch (const testing::ScriptExhausted&) {
    }
    EXPECT_EQ(first.dir.read("KOFFERIX.DAT"), old + record("Rope", "G", " 1"));
    EXPECT_EQ(other.lockForUpdate("KOFFERIX.DAT").state, LockState::locked);
}

// Each case runs in two steps, with the other program's write between them: the first run loads
// the file and takes an item, then the screen is entered again to save. The later content has to
// survive.
TEST(DataFileGuard, AFileChangedMeanwhileIsNotSavedOver) {
    struct Case {
        const char* what;
        std::string before;  // empty: no file when the screen loads
        std::string after;
        bool timeSetBack = false;  // as cp -p or touch -r leave it
    };
    // Socks and Sacks have the same length, and the third case also puts the modification time
    // back, so neither size nor time can give that change away. In the second case the file
    // appears only after the screen has loaded without one.
    const Case cases[] = {
        {"rewritten by another program", record("Socks", "C", " 1"),
         record("Socks", "C", " 1") + record("Map", "M", " 0")},
        {"made by another program", "", record("Map", "M", " 0")},
        {"rewritten at the same size, its time set back", record("Socks", "C", " 1"),
         record("Sacks", "C", " 1"), true},
    };
    for (const Case& c : cases) {
        WatchedRun w;
        if (!c.before.empty()) w.dir.write("KOFFERIX.DAT", c.before);
        w.keys.type("A" + item("Rope", "G", "1"));
        w.run();
        const std::filesystem::path file = w.dir.path() / "KOFFERIX.DAT";
        // Taken before the file is rewritten, or the old time would be gone. With no file at the
        // start there is no time to read; the default value then goes unused, as that case does
        // not set the time back.
        const auto time =
            c.before.empty() ? std::filesystem::file_time_type{} : std::filesystem::last_write_time(file);
        w.dir.write("KOFFERIX.DAT", c.after);
        if (c.timeSetBack) std::filesystem::last_write_time(file, time);
        w.keys.type("X\r");
        try {
            addItemsScreen(w.app.session, AddItemsStart::entryCycle);
        } catch (const testing::ScriptExhausted&) {
        }
        EXPECT_TRUE(saw(w, "KOFFERIX.DAT was changed meanwhile: nothing saved")) << c.what;
        EXPECT_EQ(w.dir.read("KOFFERIX.DAT"), c.after) << c.what;
        EXPECT_FALSE(w.dir.exists("KOFFERIX.BAK")) << c.what;
    }
}

TEST(DataFileGuard, AFileThatCannotBeLookedAtNowIsAnAccessErrorNotAChange) {
    testing::FaultScope scope;
    const std::string old = record("Socks", "C", " 1");
    WatchedRun w;
    w.dir.write("KOFFERIX.DAT", old);
    w.keys.type("A" + item("Rope", "G", "1"));
    // The file is loaded and Rope entered before the error is injected, so the error can strike
    // only when the screen comes to save.
    w.run();
    // The folder became unsearchable (as it would for anyone but root).
    testing::injectedFaults() = {.pathSuffix = "KOFFERIX.DAT", .openError = EACCES};
    w.keys.type("X\r");
    try {
        addItemsScreen(w.app.session, AddItemsStart::entryCycle);
    } catch (const testing::ScriptExhausted&) {
    }
    // Cleared before the checks, so that they look at the folder with no injected error in force.
    testing::injectedFaults() = {};
    EXPECT_TRUE(saw(w, "Data file KOFFERIX.DAT could not be written"));
    // Not being able to look at the file does not prove that it changed, so the notice about a
    // change must not appear.
    EXPECT_FALSE(saw(w, "KOFFERIX.DAT was changed meanwhile: nothing saved"));
    EXPECT_EQ(testing::loggedCodes(w.dir), std::vector<int>{70});
    EXPECT_EQ(w.dir.read("KOFFERIX.DAT"), old);
}

// In both cases loading works and only the saving is hindered. The notice has to give the reason,
// the file has to stay as it was, and the log has to hold exactly the listed codes in order.
TEST(DataFileGuard, AFileThatCannotBeSavedSafelySaysWhy) {
    struct Case {
        const char* what;
        // Runs after the file is loaded and the item typed, but before the X, so it upsets only
        // the save.
        std::function<void(WatchedRun&)> prepare;
        std::string notice;
        std::vector<int> logged;
    };
    const std::string old = record("Socks", "C", " 1");
    // There are two writes because the list holds two records by then, Socks from the file and the
    // typed Rope.
    const std::vector<int> refused = {75, 52, 52};  // the opening, then each record's write
    // A hard link gives one file two names, and putting a new file under one of them would part
    // the two. In that case the link is real and only the lack of room for the backup is injected.
    const Case cases[] = {
        {"a read-only folder and no backup",
         [](WatchedRun& w) {
             testing::injectedFaults() = {.pathSuffix = w.dir.path().string(), .accessError = EACCES};
         },
         "KOFFERIX.DAT cannot be saved safely here: nothing saved", refused},
        {"a hard-linked file with no room for its backup copy",
         [](WatchedRun& w) {
             std::filesystem::create_hard_link(w.dir.path() / "KOFFERIX.DAT", w.dir.path() / "other");
             testing::injectedFaults() = {.pathSuffix = ".kofferix-backup", .openError = ENOSPC};
         },
         "KOFFERIX.DAT cannot be saved safely here: nothing saved",
         {61}},
    };
    for (const Case& c : cases) {
        testing::FaultScope scope;
        WatchedRun w;
        w.dir.write("KOFFERIX.DAT", old);
        w.keys.type("A" + item("Rope", "G", "1"));
        w.run();
        c.prepare(w);
        w.keys.type("X\r");
        try {
            addItemsScreen(w.app.session, AddItemsStart::entryCycle);
        } catch (const testing::ScriptExhausted&) {
        }
        testing::injectedFaults() = {};
        EXPECT_TRUE(saw(w, c.notice)) << c.what;
        EXPECT_EQ(w.dir.read("KOFFERIX.DAT"), old) << c.what;
        EXPECT_EQ(testing::loggedCodes(w.dir), c.logged) << c.what;
    }
}

// The refusal fits the row of 80 columns whatever the name: the command that shows why names the file
// when it is not the default, and a name too long is shown by its end.
TEST(DataFileGuard, TheRefusalSaysHowToSeeWhyWithinTheRow) {
    struct Case {
        std::string name;
        std::string notice;
    };
    // These 43 characters are in every notice. With the blank at each end they leave 35 of the 80
    // columns for the name shown and for the name after the command.
    const std::string said = " was not read cleanly: see kofferix --check";
    const std::string twenty = "TRIPS/SUMMER/B12.DAT";
    const std::string forty = "TRIPS/SUMMER/2024/SEASIDE/BEACH-HUT-1.DAT";
    // The twenty characters of the third name fill the row exactly: 1 + 14 for the shortened name
    // + 43 + 1 + 20 + 1 = 80. The last name has 41 characters and does not fit after the command,
    // so it is left out there and its last 32 are shown: 4 + 32 + 43 + 1 = 80.
    const Case cases[] = {
        {"KOFFERIX.DAT", " KOFFERIX.DAT" + said + " "},
        {"TRIP.DAT", " TRIP.DAT" + said + " TRIP.DAT "},
        {twenty, " ...MER/B12.DAT" + said + " " + twenty + " "},
        {forty, " ..." + forty.substr(forty.size() - 32) + said + " "},
    };
    for (const Case& c : cases) {
        const std::string notice = notReadCleanlyNotice(c.name);
        EXPECT_EQ(notice, c.notice) << c.name;
        EXPECT_LE(notice.size(), 80U) << c.name;
    }
}

}  // namespace
}  // namespace kofferix
