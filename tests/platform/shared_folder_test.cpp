// SPDX-License-Identifier: MIT
// In a folder everybody may write, with the sticky bit (/tmp and its like), another user can plant
// names: a link is not followed unless the user or the folder's owner made it, and no planted file
// blocks or steers a save. The other users are made by giving files away, which only root may do.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/command_outputs.h"
#include "platform/posix_file_system.h"
#include "platform/printer_ports.h"
#include "support/data_records.h"
#include "support/temp_dir.h"

namespace kofferix {
namespace {

namespace fs = std::filesystem;

constexpr uid_t kPlanter = 4242;      // another user, who plants the names
constexpr uid_t kFolderOwner = 4343;  // the owner of the shared folder, where it is not root

// A shared folder and, beside it, the place a planted link leads to.
struct SharedFolder {
    explicit SharedFolder(bool sticky = true) {
        fs::create_directory(shared);
        fs::create_directory(elsewhere);
        EXPECT_EQ(::chmod(shared.c_str(), sticky ? 01777 : 0777), 0);
    }
    // Plants the link `name` in the shared folder, leading to `to` in the other place, made by `owner`.
    void plantLink(const std::string& name, const std::string& to, uid_t owner) const {
        fs::create_symlink(elsewhere / to, shared / name);
        EXPECT_EQ(::lchown((shared / name).c_str(), owner, owner), 0);
    }

    testing::TempDir dir;
    fs::path shared = dir.path() / "shared";
    fs::path elsewhere = dir.path() / "elsewhere";
};

// What each kind of file does with the name `name` in the shared folder: 0 or its error code.
int openForWriting(PosixFileSystem& files, const std::string& name) {
    Opened<OutputTarget> opened = files.openForReplacing(name);
    if (opened.error != 0) return opened.error;
    if (const TransferResult w = opened.target->write("data"); w.error != 0) return w.error;
    return opened.target->finish();
}
int openForAppending(PosixFileSystem& files, const std::string& name) {
    Opened<OutputTarget> opened = files.openForAppending(name);
    if (opened.error != 0) return opened.error;
    if (const TransferResult w = opened.target->write("line\r\n"); w.error != 0) return w.error;
    return opened.target->finish();
}
int openForReading(PosixFileSystem& files, const std::string& name) {
    return files.openForReading(name).error;
}
int printTo(const SharedFolder& folder, const std::string& name) {
    ConfiguredPrinterPorts ports(PrinterSettings{{(folder.shared / name).string(), ""}}, folder.shared);
    OpenedPort opened = ports.open(1, "Packing list");
    if (opened.error != 0) return opened.error;
    if (const TransferResult w = opened.target->write("report\r\n"); w.error != 0) return w.error;
    return opened.target->finish();
}

// What kofferix --list -o does with the name `name` in the shared folder: a list, or a PDF of a report.
int listTo(const SharedFolder& folder, const std::string& name, bool pdf) {
    PosixCommandOutputs outputs(folder.shared, KOFFERIX_PRINT_BINARY);
    Opened<OutputTarget> opened = pdf ? outputs.openPdf(name, "Packing list") : outputs.openReplacing(name);
    if (opened.error != 0) return opened.error;
    if (const TransferResult w = opened.target->write("report\r\n"); w.error != 0) return w.error;
    if (const int ended = opened.target->endInput(); ended != 0) return ended;
    return opened.target->finish();
}

TEST(SharedFolder, ALinkAnotherUserPlantedIsNotFollowed) {
    if (::geteuid() != 0) GTEST_SKIP() << "giving a link to another user needs root";
    struct Case {
        const char* what;
        const char* name;
        bool targetExists;
        std::function<int(PosixFileSystem&, const SharedFolder&, const std::string&)> use;
    };
    const auto files = [](auto use) {
        return [use](PosixFileSystem& fs, const SharedFolder&, const std::string& name) {
            return use(fs, name);
        };
    };
    const auto printer = [](PosixFileSystem&, const SharedFolder& folder, const std::string& name) {
        return printTo(folder, name);
    };
    const auto list = [](bool pdf) {
        return [pdf](PosixFileSystem&, const SharedFolder& folder, const std::string& name) {
            return listTo(folder, name, pdf);
        };
    };
    const Case cases[] = {
        {"the data file saved through a dangling link", "KOFFERIX.DAT", false, files(openForWriting)},
        {"the data file saved through a link to a file", "KOFFERIX.DAT", true, files(openForWriting)},
        {"the data file read", "KOFFERIX.DAT", true, files(openForReading)},
        {"the category file read", "tripcats.dat", true, files(openForReading)},
        {"the error log", "kofferix.err", true, files(openForAppending)},
        {"the error log through a dangling link", "kofferix.err", false, files(openForAppending)},
        {"a printer port's file", "printer.txt", true, printer},
        {"a printer port's PDF file", "packing.pdf", false, printer},
        {"a list written to a file", "packing.md", true, list(false)},
        {"a list written to a PDF file", "list.pdf", false, list(true)},
    };
    for (const Case& c : cases) {
        // Planted by another user: refused, and nothing is read or written where the link leads.
        {
            SharedFolder folder;
            if (c.targetExists) folder.dir.write("elsewhere/target", "the planter's");
            folder.plantLink(c.name, "target", kPlanter);
            PosixFileSystem fsys(folder.shared);
            EXPECT_EQ(c.use(fsys, folder, c.name), 70) << c.what;
            EXPECT_EQ(folder.dir.read("elsewhere/target"), c.targetExists ? "the planter's" : "") << c.what;
            EXPECT_EQ(fs::exists(folder.elsewhere / "target"), c.targetExists) << c.what;
            EXPECT_TRUE(fs::is_symlink(folder.shared / c.name)) << c.what;
        }
        // Made by the user, or by the folder's owner, or in a folder that is not sticky: followed.
        struct Trusted {
            const char* who;
            uid_t linkOwner;
            uid_t folderOwner;
            bool sticky;
        };
        const Trusted trusted[] = {
            {"the user", 0, 0, true},
            {"the folder's owner", kFolderOwner, kFolderOwner, true},
            {"anyone, in a folder without the sticky bit", kPlanter, 0, false},
        };
        for (const Trusted& t : trusted) {
            SharedFolder folder(t.sticky);
            ASSERT_EQ(::chown(folder.shared.c_str(), t.folderOwner, t.folderOwner), 0);
            folder.dir.write("elsewhere/target", "old");
            folder.plantLink(c.name, "target", t.linkOwner);
            PosixFileSystem fsys(folder.shared);
            EXPECT_NE(c.use(fsys, folder, c.name), 70) << c.what << ", a link made by " << t.who;
        }
    }
}

TEST(SharedFolder, PlantedTemporaryNamesNeitherBlockNorSteerASave) {
    if (::geteuid() != 0) GTEST_SKIP() << "giving files to another user needs root";
    SharedFolder folder;
    folder.dir.write("shared/KOFFERIX.DAT", testing::quotedRecords(2));
    // The fixed names of old, as a file and as a link; a name of the new pattern, not the user's.
    folder.dir.write("shared/.KOFFERIX.DAT.kofferix.tmp", "planted");
    folder.plantLink(".KOFFERIX.BAK.kofferix-backup", "backup-target", kPlanter);
    folder.dir.write("shared/.KOFFERIX.DAT.Abcd1234.kofferix.tmp", "planted too");
    for (const char* name : {".KOFFERIX.DAT.kofferix.tmp", ".KOFFERIX.DAT.Abcd1234.kofferix.tmp"})
        ASSERT_EQ(::chown((folder.shared / name).c_str(), kPlanter, kPlanter), 0);
    PosixFileSystem files(folder.shared);
    EXPECT_EQ(openForWriting(files, "KOFFERIX.DAT"), 0);
    EXPECT_EQ(folder.dir.read("shared/KOFFERIX.DAT"), "data");
    EXPECT_EQ(folder.dir.read("shared/KOFFERIX.BAK"), testing::quotedRecords(2));
    EXPECT_EQ(folder.dir.read("shared/.KOFFERIX.DAT.kofferix.tmp"), "planted");
    EXPECT_EQ(folder.dir.read("shared/.KOFFERIX.DAT.Abcd1234.kofferix.tmp"), "planted too");
    EXPECT_EQ(testing::namesIn(folder.elsewhere), std::vector<std::string>{}) << "nothing written outside";
    EXPECT_EQ(
        testing::namesIn(folder.shared),
        (std::vector<std::string>{".KOFFERIX.BAK.kofferix-backup", ".KOFFERIX.DAT.Abcd1234.kofferix.tmp",
                                  ".KOFFERIX.DAT.kofferix.tmp", "KOFFERIX.BAK", "KOFFERIX.DAT"}));
}

}  // namespace
}  // namespace kofferix
