// SPDX-License-Identifier: MIT
// What a save keeps of the file it replaces: owner, mode, ACL and extended attributes, other names
// (hard links) and the order of the rewrite in place, where the backup copy is complete on disk
// before the first byte of the file is written.
#include <acl/libacl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/acl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "support/data_records.h"
#include "support/error_log.h"
#include "support/faulty_calls.h"
#include "support/test_app.h"

namespace kofferix {
namespace {

namespace fs = std::filesystem;

using testing::quotedRecords;

// A user and group other than the one running the tests; no account is needed for the system to
// keep them as a file's owner.
constexpr uid_t kOtherUser = 4242;
constexpr gid_t kOtherGroup = 4343;

// Items are numbered from 1, and their texts "new 1", "new 2" and so on are what the tests expect
// to read back as quotedRecords(count, "new").
void fillNew(testing::TestApp& t, int count) {
    for (int i = 1; i <= count; ++i)
        t.app.items[i] = {"new " + std::to_string(i), "C", " 1"};
    t.app.items.setCount(count);
}

// Uses lstat, so a symbolic link is described itself and not its target. When the call fails, the
// test is marked as failed but goes on with a zeroed struct.
struct stat statOf(const fs::path& path) {
    struct stat info {};
    EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
    return info;
}

// The file's access ACL as getfacl shows it, entry by entry.
std::string aclText(const fs::path& path) {
    // A file without extra entries still has an ACL here: the library builds the three entries for
    // user, group and others from the mode bits. "none" therefore means that the call itself
    // failed.
    acl_t acl = acl_get_file(path.c_str(), ACL_TYPE_ACCESS);
    if (acl == nullptr) return "none";
    char* text = acl_to_any_text(acl, nullptr, ',', 0);
    std::string result = text != nullptr ? text : "";
    acl_free(text);
    acl_free(acl);
    return result;
}

// ASSERT needs a function that returns void, and it leaves this helper only; the calling test
// continues. An ACL with a mask also changes the mode, since the group bits then show the mask:
// 0640 with m::rw- becomes 0660.
void setAcl(const fs::path& path, const char* text) {
    acl_t acl = acl_from_text(text);
    ASSERT_NE(acl, nullptr) << text;
    ASSERT_EQ(acl_set_file(path.c_str(), ACL_TYPE_ACCESS, acl), 0) << std::strerror(errno);
    acl_free(acl);
}

// Gives nullopt when the attribute is missing, cannot be read or is longer than 256 bytes. The
// value has no terminating null, so the string is built from the returned size.
std::optional<std::string> xattrOf(const fs::path& path, const char* name) {
    char value[256];
    const ssize_t size = ::getxattr(path.c_str(), name, value, sizeof value);
    if (size < 0) return std::nullopt;
    return std::string(value, static_cast<std::size_t>(size));
}

// Everything a file has beside its bytes that a save must keep.
struct Attributes {
    mode_t mode;
    uid_t owner;
    gid_t group;
    std::string acl;
    std::optional<std::string> note;
    friend bool operator==(const Attributes&, const Attributes&) = default;
};

Attributes attributesOf(const fs::path& path) {
    const struct stat info = statOf(path);
    // The mask 07777 drops the file type and keeps the permission, set-id and sticky bits.
    return {info.st_mode & 07777, info.st_uid, info.st_gid, aclText(path), xattrOf(path, "user.note")};
}

// Lets a failed comparison print readable values. The stream goes back to decimal after the mode,
// because std::oct would otherwise stay in force for the owner and group.
std::ostream& operator<<(std::ostream& out, const Attributes& a) {
    return out << "mode " << std::oct << a.mode << std::dec << " owner " << a.owner << ":" << a.group
               << " acl " << a.acl << " note " << a.note.value_or("-");
}

TEST(FileKeeping, ASaveKeepsOwnerModeAclAndAttributes) {
    struct Case {
        const char* what;
        mode_t mode;
        const char* acl;  // or nullptr
        const char* note;
        bool otherOwner;
    };
    const Case cases[] = {
        {"mode 640 with a user in the ACL", 0640, "u::rw-,u:nobody:rw-,g::r--,m::rw-,o::---", nullptr, false},
        {"mode 604", 0604, nullptr, nullptr, false},
        {"a user attribute", 0600, nullptr, "packed by Ann", false},
        {"another user's file", 0664, nullptr, "shared", true},
        {"all at once", 0640, "u::rw-,u:nobody:r--,g::r--,g:nogroup:rw-,m::rw-,o::---", "x", true},
    };
    for (const Case& c : cases) {
        if (c.otherOwner && ::geteuid() != 0) continue;  // only root may give a file away
        testing::TestApp t;
        const fs::path file = t.dir.path() / "KOFFERIX.DAT";
        t.dir.write("KOFFERIX.DAT", quotedRecords(2));
        // The mode is set explicitly so that the umask has no say in it, and before the ACL: on a
        // file with a mask, chmod changes the mask, so a later chmod to 0640 would turn m::rw-
        // into m::r--.
        ASSERT_EQ(::chmod(file.c_str(), c.mode), 0);
        if (c.acl != nullptr) setAcl(file, c.acl);
        if (c.note != nullptr) {
            ASSERT_EQ(::setxattr(file.c_str(), "user.note", c.note, std::strlen(c.note), 0), 0);
        }
        if (c.otherOwner) {
            ASSERT_EQ(::chown(file.c_str(), kOtherUser, kOtherGroup), 0);
        }
        // Taken from the file and not from the case, because the ACL may have changed the mode:
        // the first case asks for 0640 but has 0660 by now.
        const Attributes before = attributesOf(file);
        const ino_t inode = statOf(file).st_ino;
        fillNew(t, 3);
        EXPECT_TRUE(t.saveItems(Region::addItems)) << c.what;
        EXPECT_EQ(t.dir.read("KOFFERIX.DAT"), quotedRecords(3, "new")) << c.what;
        // A rewrite in place would keep the inode number, so a different one shows that the
        // ordinary way of saving was taken.
        EXPECT_NE(statOf(file).st_ino, inode) << c.what << ": a new file took the old one's place";
        EXPECT_EQ(attributesOf(file), before) << c.what;
        EXPECT_EQ(attributesOf(t.dir.path() / "KOFFERIX.BAK"), before)
            << c.what << ": the backup is the old file";
        EXPECT_FALSE(t.dir.exists("kofferix.err")) << c.what;
    }
}

// Each case makes one kind of attribute call fail. A new file would then lose something the old
// one had, so the save has to keep the existing file and change only its bytes.
TEST(FileKeeping, AFileWhoseAttributesANewFileCannotGetIsRewrittenInPlace) {
    struct Case {
        const char* what;
        testing::InjectedFaults faults;
    };
    const Case cases[] = {
        {"the owner cannot be given", {.fchownError = EPERM}},
        {"an attribute cannot be set", {.fsetxattrError = EPERM}},
        {"the ACL cannot be set", {.aclError = EPERM}},
    };
    for (const Case& c : cases) {
        testing::FaultScope scope;
        testing::TestApp t({}, testing::faultyCalls());
        const fs::path file = t.dir.path() / "KOFFERIX.DAT";
        t.dir.write("KOFFERIX.DAT", quotedRecords(2));
        // The ACL set next raises the group bits to its mask, so the file starts with mode 0660,
        // not 0640.
        ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
        setAcl(file, "u::rw-,u:nobody:rw-,g::r--,m::rw-,o::---");
        ASSERT_EQ(::setxattr(file.c_str(), "user.note", "n", 1, 0), 0);
        if (::geteuid() == 0) {
            ASSERT_EQ(::chown(file.c_str(), kOtherUser, kOtherGroup), 0);
        }
        const Attributes before = attributesOf(file);
        const ino_t inode = statOf(file).st_ino;
        fillNew(t, 3);
        // The faults are in force for the save only. Each case names one error and leaves the
        // other fields at their defaults, and the empty value assigned afterwards clears it again.
        testing::injectedFaults() = c.faults;
        EXPECT_TRUE(t.saveItems(Region::addItems)) << c.what;
        testing::injectedFaults() = {};
        EXPECT_EQ(statOf(file).st_ino, inode) << c.what << ": the same file, rewritten";
        EXPECT_EQ(t.dir.read("KOFFERIX.DAT"), quotedRecords(3, "new")) << c.what;
        EXPECT_EQ(attributesOf(file), before) << c.what;
        EXPECT_EQ(t.dir.read("KOFFERIX.BAK"), quotedRecords(2)) << c.what;
        // The backup copy could not get all of it either: it says so and is its maker's alone.
        EXPECT_EQ(testing::logLines(t.dir).size(), 1U) << c.what;
        // The old file had 0660 and an entry for another user. A copy that cannot carry that ACL
        // or owner must not open the list to anybody else, hence 0600.
        EXPECT_EQ(statOf(t.dir.path() / "KOFFERIX.BAK").st_mode & 0777, 0600U) << c.what;
        // The exact list of names also shows that no temporary file stays behind after the new
        // file was given up.
        EXPECT_EQ(testing::namesIn(t.dir.path()),
                  (std::vector<std::string>{"KOFFERIX.BAK", "KOFFERIX.DAT", "kofferix.err"}))
            << c.what;
    }
}

// Putting a new file in place of KOFFERIX.DAT would leave elsewhere/trip.dat with the old list.
// Both names must show the new one, which only works by writing into the file they share.
TEST(FileKeeping, AHardLinkedFileStaysOneFile) {
    testing::TestApp t;
    t.dir.write("KOFFERIX.DAT", quotedRecords(2));
    fs::create_directory(t.dir.path() / "elsewhere");
    fs::create_hard_link(t.dir.path() / "KOFFERIX.DAT", t.dir.path() / "elsewhere" / "trip.dat");
    fillNew(t, 3);
    EXPECT_TRUE(t.saveItems(Region::addItems));
    EXPECT_EQ(t.dir.read("elsewhere/trip.dat"), quotedRecords(3, "new"))
        << "the other name sees the new list";
    EXPECT_EQ(t.dir.read("KOFFERIX.DAT"), quotedRecords(3, "new"));
    EXPECT_EQ(t.dir.read("KOFFERIX.BAK"), quotedRecords(2));
    // Two names still lead to this inode; had the file been replaced, the count would be 1. The
    // backup cannot be the old file under a new name either, so it must have a count of its own.
    EXPECT_EQ(statOf(t.dir.path() / "KOFFERIX.DAT").st_nlink, 2U);
    EXPECT_EQ(statOf(t.dir.path() / "KOFFERIX.BAK").st_nlink, 1U) << "the backup is a copy";
    EXPECT_FALSE(t.dir.exists("kofferix.err"));
}

// The refusal has to come from the opening itself, before anything is written. The link counts as
// what it points to, here a device, and the folder must still hold nothing but the original name.
TEST(FileKeeping, ADataFileThatIsNoRegularFileIsRefused) {
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> make;
    };
    const Case cases[] = {
        {"a named pipe", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
        {"a link to a device", [](const fs::path& p) { fs::create_symlink("/dev/null", p); }},
        {"a socket",
         [](const fs::path& p) {
             // Binding creates the socket's name in the folder, and the name stays after the
             // descriptor is closed. The zeroed address and the limit of one byte less than
             // sun_path keep the path null-terminated.
             const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
             sockaddr_un address{};
             address.sun_family = AF_UNIX;
             std::strncpy(address.sun_path, p.c_str(), sizeof address.sun_path - 1);
             ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
             ::close(fd);
         }},
    };
    for (const Case& c : cases) {
        testing::TempDir dir;
        c.make(dir.path() / "KOFFERIX.DAT");
        PosixFileSystem files(dir.path());
        // Opening a pipe for writing normally waits for a reader. There is none here, so the test
        // also depends on the refusal coming without such a wait.
        const Opened<OutputTarget> opened = files.openForReplacing("KOFFERIX.DAT");
        EXPECT_EQ(opened.error, 75) << c.what;
        EXPECT_EQ(opened.refusal, FileRefusal::notRegularFile) << c.what;
        EXPECT_EQ(testing::namesIn(dir.path()), std::vector<std::string>{"KOFFERIX.DAT"}) << c.what;
    }
}

// The state a save leaves at one moment: the data file and its backup.
struct Moment {
    std::string file;
    std::string backup;
};

// Runs the rewrite in place of a hard-linked file with the change call `n` failing, or (with `kill`)
// with the process killed right after it.
struct InPlaceRun {
    Moment moment;
    // What saveItems returned; for the forked run it is passed on as exit status 0. A killed
    // process leaves it false.
    bool saved = false;
    bool completed = false;  // the save made fewer than n changes: nothing stopped it
};

// Every call starts from the same state: the data file holds `old`, a second name for it forces
// the rewrite in place, and the backup holds "older", so an untouched backup can be told from a
// finished one.
InPlaceRun runInPlace(int n, bool kill, const std::string& old) {
    testing::FaultScope scope;
    testing::TestApp t({}, testing::faultyCalls());
    t.dir.write("KOFFERIX.DAT", old);
    t.dir.write("KOFFERIX.BAK", "older");
    fs::create_hard_link(t.dir.path() / "KOFFERIX.DAT", t.dir.path() / "other.dat");
    fillNew(t, 3);
    InPlaceRun run;
    if (!kill) {
        testing::injectedFaults().failingChange = n;
        run.saved = t.saveItems(Region::addItems);
        // If the save makes 7 changes, n = 7 still hits the last one, while n = 8 ends with 7 < 8
        // and nothing was stopped.
        run.completed = testing::injectedFaults().changesSoFar < n;
    } else {
        // The save runs in a child so that SIGKILL ends only that process. What it had already
        // written stays visible in the files, and the parent reads them as they were after change
        // n.
        const pid_t child = ::fork();
        if (child == 0) {
            // The child counts in its own copy of memory, from zero, so that only the changes of
            // this save are counted.
            testing::injectedFaults().changesSoFar = 0;
            testing::injectedFaults().afterEachChange = [n] {
                // SIGKILL cannot be caught, so no destructor or error handling gets to tidy up
                // after the change.
                if (testing::injectedFaults().changesSoFar == n) ::raise(SIGKILL);
            };
            // _exit skips destructors and the flushing of stdio buffers. The child's copy of `t`
            // must not be torn down, as the parent still needs the folder, and buffered test
            // output must not appear twice.
            _exit(t.saveItems(Region::addItems) ? 0 : 1);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        // A child that was not ended by a signal got through the whole save. The exit status has a
        // meaning only after a normal exit, so WIFEXITED is tested first.
        run.completed = !WIFSIGNALED(status);
        run.saved = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    run.moment = {t.dir.read("KOFFERIX.DAT"), t.dir.read("KOFFERIX.BAK")};
    return run;
}

// Tries every change of the save as the point where it stops, first with the change failing and
// then with the process killed, and goes on until a run has too few changes to be stopped.
TEST(FileKeeping, TheRewriteInPlaceHasTheBackupOnDiskBeforeItsFirstWrite) {
    const std::string old = quotedRecords(2, "old");
    const std::string fresh = quotedRecords(3, "new");
    for (const bool kill : {false, true}) {
        int n = 1;
        for (;; ++n) {
            // Guards against an endless loop should no run ever count as completed.
            ASSERT_LT(n, 200) << "the save never ends";
            const InPlaceRun run = runInPlace(n, kill, old);
            const std::string what =
                std::string(kill ? "killed after" : "failing") + " change " + std::to_string(n);
            // Once the file is no longer the old list, the backup is.
            if (run.moment.file != old) {
                EXPECT_EQ(run.moment.backup, old) << what;
            }
            // Nothing is asked of the file's own bytes after a kill, since it may be half written;
            // the check above, that the backup holds the old list, is what counts then.
            if (!kill) {
                // A failed save leaves the old list in the file (put back, where it was begun).
                if (run.saved) {
                    EXPECT_EQ(run.moment.file, fresh) << what;
                    EXPECT_EQ(run.moment.backup, old) << what;
                } else {
                    EXPECT_EQ(run.moment.file, old) << what;
                }
            }
            if (run.completed) {
                EXPECT_TRUE(run.saved) << what;
                EXPECT_EQ(run.moment.file, fresh) << what;
                EXPECT_EQ(run.moment.backup, old) << what;
                break;
            }
        }
        // The last n stopped nothing, so the save made at most n - 1 changes: n = 5 means four.
        // Without this check, a save whose changes were not counted would end the loop at n = 1
        // and pass.
        EXPECT_GT(n, 4) << "the save is made of several changes";
    }
}

// With no new files allowed, neither a replacement nor a fresh backup can be made. The only way
// left is to overwrite an existing backup and then the data file, and a backup owned by someone
// else is not taken for that.
TEST(FileKeeping, AReadOnlyFolderRewritesInPlaceOnlyOverABackupOfTheUsersOwn) {
    struct Case {
        const char* what;
        const char* backup;  // the older backup, or nullptr
        bool othersBackup;
        bool saved;
    };
    const Case cases[] = {
        {"no backup to write the old list to", nullptr, false, false},
        {"an older backup of the user's own", "older", false, true},
        {"an older backup of another user's", "older", true, false},
    };
    for (const Case& c : cases) {
        if (c.othersBackup && ::geteuid() != 0) continue;
        testing::FaultScope scope;
        testing::TestApp t({}, testing::faultyCalls());
        t.dir.write("KOFFERIX.DAT", quotedRecords(2));
        if (c.backup != nullptr) t.dir.write("KOFFERIX.BAK", c.backup);
        if (c.othersBackup) {
            ASSERT_EQ(::chown((t.dir.path() / "KOFFERIX.BAK").c_str(), kOtherUser, kOtherGroup), 0);
        }
        // The folder refuses new files (as it would for anyone but root).
        testing::injectedFaults() = {.pathSuffix = t.dir.path().string(), .accessError = EACCES};
        fillNew(t, 3);
        // A refused save must leave both files as they were and report noSafeWay. In the case
        // without a backup, reading its name is expected to give an empty string.
        EXPECT_EQ(t.saveItems(Region::addItems), c.saved) << c.what;
        testing::injectedFaults() = {};
        EXPECT_EQ(t.dir.read("KOFFERIX.DAT"), c.saved ? quotedRecords(3, "new") : quotedRecords(2)) << c.what;
        EXPECT_EQ(t.dir.read("KOFFERIX.BAK"), c.saved ? quotedRecords(2) : (c.backup ? c.backup : ""))
            << c.what;
        EXPECT_EQ(t.app.console.outputReport().refusal, c.saved ? FileRefusal::none : FileRefusal::noSafeWay)
            << c.what;
    }
}

}  // namespace
}  // namespace kofferix
