// SPDX-License-Identifier: MIT
#include "data/items.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "console/recording_steps.h"
#include "console/textconv.h"
#include "data/data_file_source.h"
#include "data/field_reader.h"
#include "support/data_records.h"
#include "support/error_log.h"
#include "support/faulty_calls.h"
#include "support/test_app.h"

namespace kofferix {
namespace {

using namespace std::string_literals;
namespace fs = std::filesystem;

using testing::namesIn;
using testing::quotedRecords;

// Checks loading the packing data into the item table and saving it again, through the application
// and a folder of its own. Loading takes values in threes regardless of lines, stops at the
// table's 200 rows and tells trouble by an outcome and logged codes. Saving goes through a
// temporary file that replaces the old one at the end, so the failure tests compare the old bytes
// and the folder's names afterwards. Faults are injected into the file calls where a real failure
// would be hard to bring about.
TEST(LoadItems, CountingRules) {
    struct Case {
        const char* what;
        std::string bytes;
        int count;
        std::vector<int> logged;
    };
    // No line end after the third record, so that each case chooses what follows it.
    const std::string three =
        "\"Socks\",\"C\",\" 1\"\r\n\"Tent pegs, spare\",\"G\",\" 0\"\r\n\"Toothbrush\",\"T\",\" 0\"";
    // Three values make a record. A blank line gives one empty value, so one or two after the last
    // record leave it unfinished and log 62, while three make a fourth record. A blank line
    // between records shifts the rest: a b c, then empty d e, then f alone, which is two records
    // and a 62. Without its closing quote, "d,e,f takes everything to the end as a single value. A
    // Ctrl-Z inside a begun last value ends that value too, so its record is whole.
    const Case cases[] = {
        {"three records", three + "\r\n", 3, {}},
        {"no line end after the last", three, 3, {}},
        {"a Ctrl-Z after the last", three + "\r\n\x1A", 3, {}},
        {"an empty file", "", 0, {62}},
        {"a Ctrl-Z first", "\x1A" + three, 0, {62}},
        {"one blank line after", three + "\r\n\r\n", 3, {62}},
        {"two blank lines after", three + "\r\n\r\n\r\n", 3, {62}},
        {"three blank lines make a record", three + "\r\n\r\n\r\n\r\n", 4, {}},
        {"a blank line between records", "\"a\",\"b\",\"c\"\r\n\r\n\"d\",\"e\",\"f\"\r\n", 2, {62}},
        {"a line of two fields", "\"a\",\"b\"\r\n\"c\",\"d\",\"e\"\r\n", 1, {62}},
        {"a line of four fields", "\"a\",\"b\",\"c\",\"d\"\r\n\"e\",\"f\"\r\n", 2, {}},
        {"line feeds alone read as line ends",
         "\"a\",\"b\",\"c\"\n\"d\",\"e\",\"f\"\n\"g\",\"h\",\"i\"\n",
         3,
         {}},
        {"a missing closing quote", "\"a\",\"b\",\"c\"\r\n\"d,e,f\r\n", 1, {62}},
        {"a Ctrl-Z cuts a record", "\"a\",\"b\",\"c\"\r\n\"d\",\x1A\"e\",\"f\"\r\n", 1, {62}},
        {"a Ctrl-Z in a begun last field", "\"a\",\"b\",\"c\"\r\n\"d\",\"e\",\"f\x1A\"\r\n", 2, {}},
        {"unquoted blanks", "Socks , C , 1 \r\n", 1, {}},
    };
    for (const Case& c : cases) {
        testing::TestApp t;
        t.dir.write("KOFFERIX.DAT", c.bytes);
        t.loadItems(Region::general);
        EXPECT_EQ(t.itemCount(), static_cast<float>(c.count)) << c.what;
        EXPECT_EQ(t.itemsLoad, LoadOutcome::complete) << c.what;
        EXPECT_EQ(t.dir.read("kofferix.err"), testing::untrappedLog(c.logged)) << c.what;
        // The input must be closed however the load ended, also after a 62.
        EXPECT_EQ(t.app.console.inputOpen(), false) << c.what;
    }
}

TEST(LoadItems, FieldsShiftAcrossLines) {
    testing::TestApp t;
    // The fourth value of the first line becomes the first of the second record, which the next
    // line completes. Unquoted values lose the blanks around them; the quoted one in the last
    // record keeps its own.
    t.dir.write("KOFFERIX.DAT",
                "\"a\",\"b\",\"c\",\"d\"\r\n\"e\",\"f\"\r\nSocks , C , 1 \r\n\"  x \",\"y\",\"z\"");
    t.loadItems(Region::general);
    ASSERT_EQ(t.itemCount(), 4.0F);
    EXPECT_EQ(t.app.items[1], (ItemRecord{"a", "b", "c"}));
    EXPECT_EQ(t.app.items[2], (ItemRecord{"d", "e", "f"}));
    EXPECT_EQ(t.app.items[3], (ItemRecord{"Socks", "C", "1"}));
    EXPECT_EQ(t.app.items[4], (ItemRecord{"  x ", "y", "z"}));
}

TEST(LoadItems, LoadOverwritesFromRowOneAndClosesThePrinter) {
    testing::TestApp t;
    // Lies beyond the single record to be loaded. A load writes the rows it reads and sets the
    // count, but does not clear the rows after them.
    t.app.items[2] = {"kept", "K", " 1"};
    // Opened first so that the load has a printer to close.
    t.app.console.openPrinter(1, "");
    t.dir.write("KOFFERIX.DAT", "\"new\",\"N\",\" 0\"\r\n");
    t.loadItems(Region::general);
    EXPECT_EQ(t.itemCount(), 1.0F);
    EXPECT_EQ(t.app.items[1], (ItemRecord{"new", "N", " 0"}));
    EXPECT_EQ(t.app.items[2], (ItemRecord{"kept", "K", " 1"}));
    EXPECT_FALSE(t.app.console.printerOpen());
}

TEST(LoadItems, MissingFileLeavesTheTableAsItWas) {
    for (const Region region : {Region::addItems, Region::general}) {
        testing::TestApp t;
        // A name in mixed case shows that the log repeats it as it was given.
        t.app.state.dataFileName = "Trip.dat";
        t.app.items[1] = {"before", "B", " 1"};
        t.app.items.setCount(1);
        // For a missing file the load does not return: it throws where to go on, depending on the
        // region. The table must be as before, since the caller goes on with it.
        try {
            t.loadItems(region);
            ADD_FAILURE() << "the load went on";
        } catch (const Continuation& continuation) {
            EXPECT_EQ(continuation.where,
                      region == Region::addItems ? Resume::entryCycle : Resume::changeFile);
        }
        EXPECT_EQ(t.itemCount(), 1.0F);
        EXPECT_EQ(t.app.items[1], (ItemRecord{"before", "B", " 1"}));
        const std::string log = t.dir.read("kofferix.err");
        // While items are being added a missing file goes unlogged; elsewhere the message names
        // it.
        if (region == Region::addItems) {
            EXPECT_EQ(log, "");
        } else {
            EXPECT_EQ(log, "Data File Trip.dat not found on drive/subdirectory on 03-09-2024 at 08:15\r\n");
        }
    }
}

TEST(LoadItems, FileThatCannotBeOpenedIsLoggedOnceAndLoadsNothing) {
    struct Case {
        const char* what;
        std::string name;
        int openError;  // injected, or 0 for a real refusal
        std::vector<int> logged;
    };
    // The first code tells why the opening failed: 75 for a directory, 76 for a path that does not
    // lead to a folder, 64 for an unusable name, 70 for a refusal, 57 for a drive error. The 52
    // after it comes from the read tried without an open file. The s suffix on the name with a NUL
    // keeps the characters after it; a plain literal would end there.
    const Case cases[] = {
        {"a directory", "adir", 0, {75, 52}},
        {"a missing directory", "nodir/KOFFERIX.DAT", 0, {76, 52}},
        {"a file in place of a directory", "plain/KOFFERIX.DAT", 0, {76, 52}},
        {"a name too long for the file system", std::string(300, 'n'), 0, {64, 52}},
        {"a name holding a NUL", "KOFFER\0X.DAT"s, 0, {64, 52}},
        {"an empty name", "", 0, {64, 52}},
        {"permission refused", "KOFFERIX.DAT", EACCES, {70, 52}},
        {"held by another program", "KOFFERIX.DAT", EBUSY, {70, 52}},
        {"a drive error", "KOFFERIX.DAT", EIO, {57, 52}},
    };
    for (const Case& c : cases) {
        testing::FaultScope scope;
        testing::TestApp t({}, testing::faultyCalls());
        fs::create_directory(t.dir.path() / "adir");
        t.dir.write("plain", "x");
        t.dir.write("KOFFERIX.DAT", quotedRecords(3));
        testing::injectedFaults().pathSuffix = "KOFFERIX.DAT";
        // Zero injects nothing, so the first six cases meet what the real file system answers to
        // their names.
        testing::injectedFaults().openError = c.openError;
        t.app.state.dataFileName = c.name;
        t.app.items[1] = {"before", "B", " 1"};
        t.app.items.setCount(1);
        // In this region a missing file would throw; one that is there but cannot be opened lets
        // the load return.
        t.loadItems(Region::addItems);
        EXPECT_EQ(t.dir.read("kofferix.err"), testing::untrappedLog(c.logged)) << c.what;
        // Only the count drops to 0. Row 1 keeps its old contents, so the rows may be trusted just
        // as far as the count goes.
        EXPECT_EQ(t.itemCount(), 0.0F) << c.what;
        EXPECT_EQ(t.itemsLoad, LoadOutcome::unreadable) << c.what;
        EXPECT_EQ(t.app.items[1], (ItemRecord{"before", "B", " 1"})) << c.what;
    }
}

TEST(LoadItems, ReadErrorEndsTheLoad) {
    testing::FaultScope scope;
    testing::TestApp t({}, testing::faultyCalls());
    t.dir.write("KOFFERIX.DAT", quotedRecords(3));
    testing::injectedFaults() = {.pathSuffix = "KOFFERIX.DAT", .readError = EIO};
    t.loadItems(Region::general);
    // A single code: the file was opened, so no 52 follows, and the first failed read ends the
    // load.
    EXPECT_EQ(t.dir.read("kofferix.err"), testing::untrappedLog({57}));
    EXPECT_EQ(t.itemCount(), 0.0F);
    EXPECT_EQ(t.itemsLoad, LoadOutcome::unreadable);
}

TEST(LoadItems, AnyFileEndsTheLoad) {
    struct Case {
        const char* what;
        std::string name;
        std::string bytes;  // written as the file unless the name is a device
        LoadOutcome outcome = LoadOutcome::unreadable;
        int count = 0;
    };
    // One mebibyte of bytes from a fixed seed, so every run reads the same junk.
    std::string junk(1 << 20, '\0');
    std::mt19937 random(7);
    for (char& byte : junk)
        byte = static_cast<char>(random());
    // The long value comes after two good records, which are kept, and the outcome is tooLong. The
    // device gives NUL bytes without end, so the scan limit stops it before any record: the same
    // code 14, but unreadable and a count of 0.
    const Case cases[] = {
        {"a value too long", "KOFFERIX.DAT",
         quotedRecords(2) + "\"" + std::string(40000, 'v') + "\",\"C\",\" 1\"\r\n", LoadOutcome::tooLong, 2},
        {"an endless device", "/dev/zero", ""},
        {"binary junk", "KOFFERIX.DAT", junk},
    };
    for (const Case& c : cases) {
        testing::TestApp t;
        // The device case has no bytes, which keeps the test from writing to the device.
        if (!c.bytes.empty()) t.dir.write(c.name, c.bytes);
        t.app.state.dataFileName = c.name;
        t.loadItems(Region::general);
        EXPECT_LE(t.itemCount(), 200.0F) << c.what;
        // What the junk holds as records is left open; the test asks only that the load ends and
        // stays within 200 rows.
        if (c.bytes != junk) {
            EXPECT_EQ(t.dir.read("kofferix.err"), testing::untrappedLog({14})) << c.what;
            EXPECT_EQ(t.itemsLoad, c.outcome) << c.what;
            EXPECT_EQ(t.itemCount(), static_cast<float>(c.count)) << c.what;
        }
    }
}

TEST(LoadItems, TableHoldsTheFirst200Records) {
    struct Case {
        const char* what;
        std::string bytes;
        LoadOutcome outcome;
        std::vector<int> logged;
    };
    // What matters is whether a complete record 201 exists. Two blank lines after the 200th give
    // two values of three, so the load is complete and logs 62. Three blank lines give a whole
    // record that has no row, so the load is cut and logs nothing.
    const Case cases[] = {
        {"200 records", quotedRecords(200), LoadOutcome::complete, {}},
        {"200 records and an incomplete one", quotedRecords(200) + "\r\n\r\n", LoadOutcome::complete, {62}},
        {"201 records", quotedRecords(201), LoadOutcome::cut, {}},
        {"200 records and three blank lines", quotedRecords(200) + "\r\n\r\n\r\n", LoadOutcome::cut, {}},
        {"many more", quotedRecords(5000), LoadOutcome::cut, {}},
    };
    for (const Case& c : cases) {
        testing::TestApp t;
        t.dir.write("KOFFERIX.DAT", c.bytes);
        t.loadItems(Region::general);
        EXPECT_EQ(t.itemCount(), 200.0F) << c.what;
        EXPECT_EQ(t.itemsLoad, c.outcome) << c.what;
        // The last row holds record 200, so later records did not overwrite it.
        EXPECT_EQ(t.app.items[200].name, "item 200") << c.what;
        EXPECT_EQ(t.dir.read("kofferix.err"), testing::untrappedLog(c.logged)) << c.what;
    }
}

TEST(SaveItems, WritesTheRecordLayout) {
    testing::TestApp t;
    t.app.items[1] = {"Socks", "C", " 1"};
    t.app.items[2] = {"Tent pegs, spare", "G", " 0"};
    t.app.items.setCount(2);
    t.saveItems(Region::addItems);
    // Every value is quoted, the interval too, which keeps the comma in a name and the blank
    // before a number when the file is read again.
    EXPECT_EQ(t.dir.read("KOFFERIX.DAT"), "\"Socks\",\"C\",\" 1\"\r\n\"Tent pegs, spare\",\"G\",\" 0\"\r\n");
    EXPECT_EQ(t.dir.read("kofferix.err"), "");
    EXPECT_EQ(t.app.console.outputOpen(), false);
}

TEST(SaveItems, ReadsBackAsWritten) {
    // These rows hold what could upset the layout: commas, a line end inside a name, quotes, a
    // Ctrl-Z, a NUL, outer spaces and a record of empty values.
    const std::vector<ItemRecord> rows = {
        {"Socks", "C", " 1"},          {"", "", ""},
        {"  spaced  ", " c ", " .5"},  {"a, b, c", ",", ",,"},
        {"two\r\nlines", "T", " 0"},   {"He said \"hi\"", "Q\"", "\""},
        {"end\x1Aless", "Z", " 1\0"s}, {std::string(255, 'x'), "X", " 1"},
    };
    testing::TestApp t;
    for (std::size_t i = 0; i < rows.size(); ++i)
        t.app.items[static_cast<int>(i + 1)] = rows[i];
    t.app.items.setCount(static_cast<int>(rows.size()));
    t.saveItems(Region::addItems);
    // The rows are emptied before the load; otherwise the comparison could pass on values left
    // from before the save.
    for (std::size_t i = 0; i < rows.size(); ++i)
        t.app.items[static_cast<int>(i + 1)] = {};
    t.app.items.setCount(0);
    t.loadItems(Region::addItems);
    ASSERT_EQ(t.itemCount(), static_cast<float>(rows.size()));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const ItemRecord& row = rows[i];
        // Not every value comes back as typed: what is expected is what writableValue leaves, such
        // as He said 'hi' for the quoted words, and "endless" once the Ctrl-Z is gone.
        const ItemRecord stored{writableValue(row.name), writableValue(row.categoryCode),
                                writableValue(row.rateText)};
        EXPECT_EQ(t.app.items[static_cast<int>(i + 1)], stored) << "row " << i + 1;
    }
    EXPECT_EQ(t.dir.read("kofferix.err"), "");
}

// A row that holds what a record kept by the load holds is written as the file had it; each record
// kept stands for one such row, the first, and a row typed to look the same is written as typed.
TEST(SaveItems, RecordsKeptByTheLoadAreWrittenAsTheFileHadThem) {
    const TextFormat utf8{TextEncoding::utf8, LineEnds::lineFeed};
    // The name stands in curly quotes, three bytes each in UTF-8, which code page 437 lacks; the
    // second record is plain ASCII.
    const std::string file = "\"\xE2\x80\x9CHat\xE2\x80\x9D\",\"C\",\" 1\"\n\"Map\",\"G\",\" 0\"\n";
    BytesSource source("KOFFERIX.DAT", file);
    RecordingSteps steps;
    ItemTable items;
    FileReading reading;
    loadItems(source, steps, Region::general, "KOFFERIX.DAT", items, &reading);
    ASSERT_EQ(items.count(), 2);
    // The table holds "?" for each curly quote, so the table alone could not give the file's bytes
    // back.
    EXPECT_EQ(items[1], (ItemRecord{"?Hat?", "C", " 1"}));
    EXPECT_TRUE(reading.readCleanly());
    // Just the first record is kept. The second can be written from its row without loss.
    ASSERT_EQ(reading.kept.size(), 1U);
    EXPECT_EQ(itemFileBytes(items, reading.found.format, {}, reading.kept), file);

    items.setCount(3);
    // The same three values as row 1. The one kept record is used up by row 1, so this row is
    // written with its question marks.
    items[3] = ItemRecord{"?Hat?", "C", " 1"};
    EXPECT_EQ(itemFileBytes(items, reading.found.format, {}, reading.kept),
              file + "\"?Hat?\",\"C\",\" 1\"\n");
    // Without the kept records, row 1 loses its curly quotes in the file as well.
    EXPECT_EQ(itemFileBytes(items, utf8),
              "\"?Hat?\",\"C\",\" 1\"\n\"Map\",\"G\",\" 0\"\n\"?Hat?\",\"C\",\" 1\"\n")
        << "nothing kept: the table as it stands";
}

TEST(SaveItems, NoItemsLeaveAnEmptyFile) {
    testing::TestApp t;
    t.dir.write("KOFFERIX.DAT", quotedRecords(3));
    t.saveItems(Region::addItems);
    EXPECT_TRUE(t.dir.exists("KOFFERIX.DAT"));
    // Saving no items empties the file and does not delete it, so the next load finds a file, and
    // logs 62, where a missing one would throw.
    EXPECT_EQ(t.dir.read("KOFFERIX.DAT"), "");
    t.loadItems(Region::addItems);
    EXPECT_EQ(t.itemCount(), 0.0F);
    EXPECT_EQ(t.dir.read("kofferix.err"), testing::untrappedLog({62}));
}

TEST(SaveItems, NeverWritesBeyondTheTable) {
    testing::TestApp t;
    for (int i = 1; i <= 200; ++i)
        t.app.items[i] = {"item " + std::to_string(i), "C", " 1"};
    // A count 50 beyond the table's last row. The save must stop at row 200 and not read past the
    // table.
    t.app.items.setCount(250);
    t.saveItems(Region::addItems);
    EXPECT_EQ(t.dir.read("KOFFERIX.DAT"), quotedRecords(200));
    EXPECT_EQ(t.dir.read("kofferix.err"), "");
}

TEST(SaveItems, FailedSaveLeavesTheOldFileAsItWas) {
    struct Case {
        const char* what;
        std::string name;
        testing::InjectedFaults faults;
        std::vector<int> logged;
        bool backedUp = false;  // the old file was kept as the backup before the failure
    };
    // After a failed opening the save still tries its three records, and each try logs 52.
    const std::vector<int> opening = {52, 52, 52};  // each record's write after a failed opening
    // Puts the code of the failed opening before those three, so after(75) is 75, 52, 52, 52.
    auto after = [&opening](int code) {
        std::vector<int> codes{code};
        codes.insert(codes.end(), opening.begin(), opening.end());
        return codes;
    };
    // The new file is written under a name ending in .tmp and renamed at the end. A read-only old
    // file therefore has to be asked about: the rename needs rights to the folder, not to the file
    // it replaces. These records are small enough that a write error shows when the file is
    // finished, which gives one code and no 52. The backup is made just before the rename, so only
    // the last case leaves one.
    const Case cases[] = {
        {"a device in place of the file", "/dev/full", {}, after(75)},
        {"a directory in place of the file", "adir", {}, after(75)},
        {"a missing directory", "nodir/KOFFERIX.DAT", {}, after(76)},
        {"a name too long", std::string(300, 'n'), {}, after(64)},
        {"a read-only file",
         "KOFFERIX.DAT",
         {.pathSuffix = "KOFFERIX.DAT", .accessError = EACCES},
         after(75)},
        {"a write-protected disk",
         "KOFFERIX.DAT",
         {.pathSuffix = "KOFFERIX.DAT", .accessError = EROFS},
         after(70)},
        {"a directory that may not be written", "KOFFERIX.DAT", {".tmp", EACCES}, after(70)},
        {"no room for the new file", "KOFFERIX.DAT", {".tmp", ENOSPC}, after(61)},
        {"the disk fills while writing", "KOFFERIX.DAT", {.pathSuffix = ".tmp", .writeError = ENOSPC}, {61}},
        {"a drive error while writing", "KOFFERIX.DAT", {.pathSuffix = ".tmp", .writeError = EIO}, {57}},
        {"a drive error while flushing", "KOFFERIX.DAT", {.pathSuffix = ".tmp", .fsyncError = EIO}, {57}},
        {"a drive error while closing", "KOFFERIX.DAT", {.pathSuffix = ".tmp", .closeError = EIO}, {57}},
        {"the file cannot be put in place",
         "KOFFERIX.DAT",
         {.pathSuffix = ".tmp", .renameError = EIO},
         {57},
         true},
    };
    const std::string old = quotedRecords(2);
    for (const Case& c : cases) {
        testing::FaultScope scope;
        testing::TestApp t({}, testing::faultyCalls());
        fs::create_directory(t.dir.path() / "adir");
        t.dir.write("KOFFERIX.DAT", old);
        // The names before the save are the measure for those after it: a leftover temporary file
        // would show as an extra one.
        const std::vector<std::string> before = namesIn(t.dir.path());
        for (int i = 1; i <= 3; ++i)
            t.app.items[i] = {"new " + std::to_string(i), "N", " 1"};
        t.app.items.setCount(3);
        t.app.state.dataFileName = c.name;
        // In force for the save alone, and cleared before the results are read.
        testing::injectedFaults() = c.faults;
        t.saveItems(Region::addItems);
        testing::injectedFaults() = {};
        EXPECT_EQ(t.dir.read("kofferix.err"), testing::untrappedLog(c.logged)) << c.what;
        EXPECT_EQ(t.dir.read("KOFFERIX.DAT"), old) << c.what;
        std::vector<std::string> expected = before;
        // Every case logs something, so the log file is always among the new names.
        expected.push_back("kofferix.err");
        if (c.backedUp) expected.push_back("KOFFERIX.BAK");
        // Names added at the end break the order, and the comparison below goes position by
        // position: KOFFERIX.BAK belongs before KOFFERIX.DAT.
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(namesIn(t.dir.path()), expected) << c.what;
        EXPECT_EQ(t.app.console.outputOpen(), false) << c.what;
    }
}

TEST(SaveItems, WriteFailureClosesTheFileForTheRecordsAfterIt) {
    // Records large enough that the fourth one makes the file write out while the save runs.
    testing::FaultScope scope;
    testing::TestApp t({}, testing::faultyCalls());
    t.dir.write("KOFFERIX.DAT", quotedRecords(1));
    // A record comes to 20013 bytes, so the fourth brings the total to 80052. Different letters
    // keep the rows apart.
    for (int i = 1; i <= 5; ++i)
        t.app.items[i] = {std::string(20000, static_cast<char>('a' + i)), "C", " 1"};
    t.app.items.setCount(5);
    testing::injectedFaults() = {.pathSuffix = ".tmp", .writeError = EIO};
    t.saveItems(Region::addItems);
    testing::injectedFaults() = {};
    // Records one to three are accepted without a failure, the fourth meets the drive error and
    // logs 57, and the fifth finds the file closed and logs 52.
    EXPECT_EQ(t.dir.read("kofferix.err"), testing::untrappedLog({57, 52}));
    EXPECT_EQ(t.dir.read("KOFFERIX.DAT"), quotedRecords(1));
    // Neither a temporary file nor a backup is left: the save gave up before it touched the old
    // file.
    EXPECT_EQ(namesIn(t.dir.path()), (std::vector<std::string>{"KOFFERIX.DAT", "kofferix.err"}));
}

TEST(SaveItems, KeepsPermissionsAndWritesThroughALink) {
    testing::TestApp t;
    fs::create_directory(t.dir.path() / "real");
    t.dir.write("real/data.dat", quotedRecords(1));
    // A mode with group reading but nothing for others, unlike what a new file commonly gets, so a
    // replacement that did not copy the permissions would show.
    fs::permissions(t.dir.path() / "real/data.dat",
                    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // The target is relative to the folder that holds the link, not to the folder the test runs
    // in.
    fs::create_symlink("real/data.dat", t.dir.path() / "KOFFERIX.DAT");
    t.app.items[1] = {"Socks", "C", " 1"};
    t.app.items.setCount(1);
    t.saveItems(Region::addItems);
    // Renaming over the link's own name would put a plain file in its place and leave the real
    // data old. The link must stay and its target must change.
    EXPECT_TRUE(fs::is_symlink(t.dir.path() / "KOFFERIX.DAT"));
    EXPECT_EQ(t.dir.read("real/data.dat"), "\"Socks\",\"C\",\" 1\"\r\n");
    EXPECT_EQ(fs::status(t.dir.path() / "real/data.dat").permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // No temporary file or backup stays beside the real file.
    EXPECT_EQ(namesIn(t.dir.path() / "real"), std::vector<std::string>{"data.dat"});
}

TEST(DataFileNames, MatchedWithoutRegardToCase) {
    testing::TestApp t;
    t.dir.write("kofferix.dat", quotedRecords(2));
    t.app.items[1] = {"Socks", "C", " 1"};
    // The application asks for KOFFERIX.DAT and finds the lower-case file, whose two records
    // replace the row set above.
    t.loadItems(Region::addItems);
    EXPECT_EQ(t.itemCount(), 2.0F);
    // Cuts the loaded table to its first record, so the save below writes a file that differs from
    // the one it replaces.
    t.app.items.setCount(1);
    t.saveItems(Region::addItems);
    // The save goes to the file that was found and makes no second one in capitals; the backup
    // follows the spelling of that file.
    EXPECT_EQ(namesIn(t.dir.path()), (std::vector<std::string>{"kofferix.bak", "kofferix.dat"}));
    EXPECT_EQ(t.dir.read("kofferix.dat"), quotedRecords(1));

    // An exact match wins over a name that differs in case; a new file takes the name as given.
    t.dir.write("KOFFERIX.DAT", quotedRecords(3));
    t.loadItems(Region::addItems);
    // Both spellings now exist. Three records can only come from the exact match, as the
    // lower-case file holds one.
    EXPECT_EQ(t.itemCount(), 3.0F);
    t.app.state.dataFileName = "New.Dat";
    t.saveItems(Region::addItems);
    EXPECT_TRUE(t.dir.exists("New.Dat"));
    EXPECT_EQ(t.dir.read("kofferix.err"), "");
}

}  // namespace
}  // namespace kofferix
