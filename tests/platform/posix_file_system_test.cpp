// SPDX-License-Identifier: MIT
#include "platform/posix_file_system.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <span>
#include <string>

#include "support/temp_dir.h"

namespace kofferix {
namespace {

namespace fs = std::filesystem;

// The buffer is kept tiny so that even short contents need several reads: the 9 bytes of "sub
// bytes" take at least two, and a count of 0 then marks the end.
std::string readAll(InputFile& file) {
    std::string bytes;
    char buffer[5];
    for (;;) {
        const TransferResult result = file.read(std::span<char>(buffer, sizeof buffer));
        EXPECT_EQ(result.error, 0);
        if (result.count == 0) return bytes;
        bytes.append(buffer, result.count);
    }
}

// Appends `text` to the file `name` as the error log does: open, write, finish.
int append(PosixFileSystem& files, const std::string& name, std::string_view text) {
    // The first error ends the sequence and is returned. The result of finish() is passed on as
    // well, so an error that shows up only there is not lost.
    Opened<OutputTarget> opened = files.openForAppending(name);
    if (opened.error != 0) return opened.error;
    const TransferResult written = opened.target->write(text);
    if (written.error != 0) return written.error;
    return opened.target->finish();
}

// The codes tell the failures apart: 53 when only the file is missing, 76 when a folder on the way
// is missing or is a plain file, 75 when the name is a directory, and 64 for an empty or overlong
// name.
TEST(PosixFileSystem, OpeningForReading) {
    testing::TempDir dir;
    PosixFileSystem files(dir.path());
    fs::create_directories(dir.path() / "sub" / "inner");
    dir.write("sub/Data.Dat", "sub bytes");
    dir.write("plain", "x");

    Opened<InputFile> opened = files.openForReading("sub/DATA.DAT");
    ASSERT_EQ(opened.error, 0);
    EXPECT_EQ(readAll(*opened.target), "sub bytes");

    EXPECT_EQ(files.openForReading("missing.dat").error, 53);
    EXPECT_EQ(files.openForReading("nodir/missing.dat").error, 76);
    EXPECT_EQ(files.openForReading("plain/missing.dat").error, 76);
    EXPECT_EQ(files.openForReading("sub").error, 75);
    EXPECT_EQ(files.openForReading("SUB/inner").error, 75) << "a directory, found in any case";
    EXPECT_EQ(files.openForReading(std::string(300, 'n')).error, 64);
    EXPECT_EQ(files.openForReading("").error, 64);
}

TEST(PosixFileSystem, EveryPartOfANameIsMatchedInAnyCase) {
    // A name from the command line comes in capitals, directory part and all.
    testing::TempDir dir;
    PosixFileSystem files(dir.path());
    fs::create_directories(dir.path() / "trips" / "Summer");
    dir.write("trips/Summer/Alps.dat", "alps");
    // This file and the folder "trips" both match "TRIPS" when case is ignored, so the lookup must
    // pass over the file. Such pairs of names need a file system that distinguishes case.
    dir.write("Trips", "a file that differs only in case is no directory");
    fs::create_directory(dir.path() / "EXACT");
    fs::create_directory(dir.path() / "exact");

    Opened<InputFile> opened = files.openForReading("TRIPS/SUMMER/ALPS.DAT");
    ASSERT_EQ(opened.error, 0);
    EXPECT_EQ(readAll(*opened.target), "alps");
    EXPECT_EQ(files.openForReading("TRIPS/WINTER/ALPS.DAT").error, 76);

    // The folders are found in their existing spelling, while a file that does not exist yet gets
    // its name exactly as given.
    Opened<OutputTarget> replaced = files.openForReplacing("TRIPS/SUMMER/NEW.DAT");
    ASSERT_EQ(replaced.error, 0);
    EXPECT_EQ(replaced.target->write("new").error, 0);
    EXPECT_EQ(replaced.target->finish(), 0);
    EXPECT_EQ(dir.read("trips/Summer/NEW.DAT"), "new");

    EXPECT_EQ(append(files, "TRIPS/SUMMER/KOFFERIX.ERR", "line\r\n"), 0);
    EXPECT_EQ(dir.read("trips/Summer/KOFFERIX.ERR"), "line\r\n");

    // With both EXACT and exact present, the exact spelling wins over one that matches only
    // without case.
    EXPECT_EQ(append(files, "EXACT/log", "x"), 0);
    EXPECT_TRUE(dir.exists("EXACT/log"));
    EXPECT_FALSE(dir.exists("exact/log"));
}

TEST(PosixFileSystem, ReplacementTakesPlaceOnlyWhenFinished) {
    testing::TempDir dir;
    PosixFileSystem files(dir.path());
    dir.write("data.dat", "old");
    {
        // The inner block ends the life of the target without finish(), which is how a save is
        // given up.
        Opened<OutputTarget> opened = files.openForReplacing("DATA.DAT");
        ASSERT_EQ(opened.error, 0);
        EXPECT_EQ(opened.target->write("new").error, 0);
        EXPECT_EQ(dir.read("data.dat"), "old");
        // Given up without finishing: the old file stays and the temporary file goes.
    }
    EXPECT_EQ(dir.read("data.dat"), "old");
    {
        Opened<OutputTarget> opened = files.openForReplacing("fresh.dat");
        ASSERT_EQ(opened.error, 0);
        EXPECT_EQ(opened.target->write("new").error, 0);
    }
    EXPECT_FALSE(dir.exists("fresh.dat"));
    // Only data.dat is left, so neither of the two abandoned targets has kept a temporary file in
    // the folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);

    Opened<OutputTarget> opened = files.openForReplacing("DATA.DAT");
    ASSERT_EQ(opened.error, 0);
    EXPECT_EQ(opened.target->write("new").error, 0);
    EXPECT_EQ(opened.target->finish(), 0);
    EXPECT_EQ(dir.read("data.dat"), "new");
    // The new content went in under the existing spelling, and no second file appeared under the
    // requested one.
    EXPECT_FALSE(dir.exists("DATA.DAT"));
    // A finished target takes no more bytes; a further write gives error 52.
    EXPECT_EQ(opened.target->write("more").error, 52);
}

TEST(PosixFileSystem, AppendingAndTheCtrlZRule) {
    struct Case {
        const char* what;
        std::string before;
        std::string after;
    };
    const std::string early = "old\x1A" + std::string(200, 'x');
    // The first Ctrl-Z is at offset 203 of 210 bytes, 7 from the end, and the text is cut there
    // and not at the later one. In `early` it is at offset 3 of 204, 201 from the end, and is left
    // alone as ordinary content.
    const std::string late = std::string(200, 'y') + "end\x1A" + "tail\x1A" + "z";
    const Case cases[] = {
        {"a new log", "", "line\r\n"},
        {"behind earlier lines", "one\r\n", "one\r\nline\r\n"},
        {"over a final Ctrl-Z", "one\r\n\x1A", "one\r\nline\r\n"},
        {"from the first Ctrl-Z near the end", late, std::string(200, 'y') + "end" + "line\r\n"},
        {"a Ctrl-Z further back stays", early, early + "line\r\n"},
    };
    for (const Case& c : cases) {
        testing::TempDir dir;
        PosixFileSystem files(dir.path());
        // An empty `before` creates no file at all, so the first case also covers making a new
        // log.
        if (!c.before.empty()) dir.write("kofferix.err", c.before);
        EXPECT_EQ(append(files, "kofferix.err", "line\r\n"), 0) << c.what;
        EXPECT_EQ(dir.read("kofferix.err"), c.after) << c.what;
    }
}

TEST(PosixFileSystem, AppendingFindsTheLogInAnyCaseAndRefusesWhatItCannotWrite) {
    testing::TempDir dir;
    PosixFileSystem files(dir.path());
    dir.write("KOFFERIX.ERR", "one\r\n");
    EXPECT_EQ(append(files, "kofferix.err", "two\r\n"), 0);
    EXPECT_EQ(dir.read("KOFFERIX.ERR"), "one\r\ntwo\r\n");
    EXPECT_FALSE(dir.exists("kofferix.err"));

    fs::create_directory(dir.path() / "adir");
    EXPECT_EQ(append(files, "adir", "x"), 75);
    EXPECT_EQ(append(files, "nodir/kofferix.err", "x"), 76);
    // /dev/full can be opened, but writing to it fails for lack of space. This brings out an error
    // after a successful opening, unlike the two cases above.
    EXPECT_EQ(append(files, "/dev/full", "x"), 61);
}

}  // namespace
}  // namespace kofferix
