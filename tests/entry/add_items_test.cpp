// SPDX-License-Identifier: MIT
#include "entry/add_items.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "entry/sort_save.h"
#include "packing/printed.h"
#include "shell/program.h"
#include "support/faulty_calls.h"
#include "support/test_app.h"
#include "support/watched_run.h"

namespace kofferix {
namespace {

using testing::TestApp;

// One line of a data file as the program saves it. Nothing is escaped, and the rate is given as
// stored text, with its leading blank or minus sign: " 1", " .5", "-.5".
std::string record(const std::string& name, const std::string& code, const std::string& rate) {
    return "\"" + name + "\",\"" + code + "\",\"" + rate + "\"\r\n";
}

// The keys that enter one item: its name, its code and its interval, each ended with Enter.
std::string item(const std::string& name, const std::string& code, const std::string& interval) {
    // These are keys as typed, not text as stored: the keys of item("Tent", "g", "2") end up in
    // the file as record("Tent", "G", " .5"). An empty argument is a bare Enter.
    return name + "\r" + code + "\r" + interval + "\r";
}

// A category file of `count` categories K1 - Title 1, K2 - Title 2, ...
std::string categoryFile(int count) {
    std::string file;
    // A count of 0 gives an empty file, which is a different case for the program from a file that
    // is missing.
    for (int i = 1; i <= count; ++i)
        file += "K" + std::to_string(i) + ",Title " + std::to_string(i) + "\r\n";
    return file;
}

// Screen columns count from 1, so column 28 means 27 blanks before the text. The column must be at
// least 1, because 0 would turn into a huge unsigned length.
std::string at(int column, const std::string& text) {
    return std::string(static_cast<std::size_t>(column - 1), ' ') + text;
}

// The log lines that name the error code `code`.
int loggedCode(const TestApp& t, int code) {
    const std::string log = t.dir.read("kofferix.err");
    // The two blanks after the number are part of the mark, so a search for code 5 does not also
    // count code 52.
    const std::string mark = "Untrapped Error Code  " + std::to_string(code) + "  occurred at ";
    int count = 0;
    for (std::size_t at = log.find(mark); at != std::string::npos; at = log.find(mark, at + 1))
        ++count;
    return count;
}

// The three blocks type further and further into one entry: up to the name prompt, past one whole
// item, and on through X to the save. Together they show that the table changes at once but the
// file only at the end.
TEST(AddItemsScreen, BeginsANewFileFromNothing) {
    {
        TestApp t;
        t.terminal.type("A");
        t.run();
        EXPECT_EQ(t.trimmedRow(2), at(28, " Add Data to Master File"));
        EXPECT_EQ(t.trimmedRow(5), at(20, "The current data file is:  KOFFERIX.DAT"));
        EXPECT_EQ(t.trimmedRow(6), at(29, "and contains   0 items"));
        EXPECT_EQ(t.trimmedRow(10), at(15, "Enter Item Name: ░░░░░░░░░░░░░░░░░░░░░░░░░"));
        EXPECT_EQ(t.trimmedRow(23), at(30, " Enter X to Quit"));
        EXPECT_EQ(t.attr(5, 20), 0x0E);
        // The line starts in column 20 and the name 27 characters later, in column 47. The yellow
        // on blue thus begins one column early, on the blank before the name.
        EXPECT_EQ(t.attr(5, 46), 0x1E);
        // Column 44 holds the count, in light blue. Column 46 is the first letter of "items", in
        // bright white.
        EXPECT_EQ(t.attr(6, 44), 0x09);
        EXPECT_EQ(t.attr(6, 46), 0x0F);
        EXPECT_EQ(t.attr(23, 30), 0x4F);
        EXPECT_EQ(t.app.console.cursorRow(), 10);
        // The prompt takes 17 columns from column 15, so the cursor stands on the first cell of
        // the shaded field.
        EXPECT_EQ(t.app.console.cursorColumn(), 32);
    }
    {
        TestApp t;
        t.terminal.type("a" + item("Tent", "g", "2"));
        t.run();
        EXPECT_EQ(t.trimmedRow(6), at(29, "and contains   1 items"));
        // The table counts from 1. The code is stored in upper case and the interval as its
        // reciprocal, so every 2 days becomes " .5", without a zero before the point.
        EXPECT_EQ(t.app.items[1], (ItemRecord{"Tent", "G", " .5"}));
        EXPECT_FALSE(t.dir.exists("KOFFERIX.DAT")) << "nothing is written while the entry runs";
    }
    {
        TestApp t;
        t.terminal.type("A" + item("Tent", "g", "2") + "X\r");
        t.run();
        EXPECT_EQ(t.dir.read("KOFFERIX.DAT"), record("Tent", "G", " .5"));
        EXPECT_FALSE(t.dir.exists("kofferix.err"));
        EXPECT_NE(t.row(8).find("dd New Items"), std::string::npos) << "back at the menu";
    }
}

TEST(AddItemsScreen, WritesNewItemsWithinTheirCategories) {
    TestApp t;
    t.dir.write("KOFFERIX.DAT",
                record("Socks", "C", " 1") + record("Tent", "G", " 0") + record("Toothbrush", "T", " 0"));
    t.dir.write("tripcats.dat", "C,Clothing\r\nG,Camping gear\r\nT,Toiletries\r\n");
    // Typed as the screen asks: more keys typed ahead during the about box than a keyboard holds
    // would be refused.
    t.terminal.type("A").barrier().type(item("Rope, 10 m", "g", "0") + item("Shirt", "c", "3") +
                                        item("Tent", "G", "1") + item("soap", "t", "7") +
                                        item("Map", "9", "1") + item("Compass", "10", "1") + "x\r");
    t.run();
    // Codes sort as text, so "10" comes before "9" and both come before the letters. Within a
    // code, names sort by character value, which puts "Toothbrush" before "soap". The two Tents
    // tie on code and name, and the one loaded from the file stays ahead of the one typed later.
    EXPECT_EQ(t.dir.read("KOFFERIX.DAT"), record("Compass", "10", " 1") + record("Map", "9", " 1") +
                                              record("Shirt", "C", " .3333333") + record("Socks", "C", " 1") +
                                              record("Rope, 10 m", "G", " 0") + record("Tent", "G", " 0") +
                                              record("Tent", "G", " 1") + record("Toothbrush", "T", " 0") +
                                              record("soap", "T", " .1428571"));
    EXPECT_FALSE(t.dir.exists("kofferix.err"));
}

TEST(AddItemsScreen, OnlyXAloneEndsTheEntry) {
    TestApp t;
    // A blank before or after the x, a doubled x and an empty name all count as names and are
    // stored unchanged. The codes 1 to 4 make the sorted file follow the order of typing.
    t.terminal.type("A" + item(" x", "1", "1") + item("x ", "2", "1") + item("", "3", "1") +
                    item("xx", "4", "1") + "X\r");
    t.run();
    EXPECT_EQ(t.dir.read("KOFFERIX.DAT"), record(" x", "1", " 1") + record("x ", "2", " 1") +
                                              record("", "3", " 1") + record("xx", "4", " 1"));
}

TEST(AddItemsScreen, RateTextFromTheInterval) {
    struct Case {
        const char* interval;
        const char* rate;
    };
    // The rate is 1 divided by the interval, written as a single-precision number: 3 gives "
    // .3333333", and 11 gives " 9.090909E-02" in exponent form. Digits at the start count and the
    // rest is dropped, so "2 weeks" reads as 2. Zero, an empty line and plain words give " 0"
    // instead of a division by zero. The two intervals of 1e39 in size are beyond the single
    // range, so they also give " 0" and account for the two overflows expected in the log.
    const Case cases[] = {
        {"1", " 1"},   {"2", " .5"},       {"3", " .3333333"},      {"4", " .25"},           {".5", " 2"},
        {"-2", "-.5"}, {"2 weeks", " .5"}, {"11", " 9.090909E-02"}, {"30", " 3.333334E-02"}, {"0", " 0"},
        {"", " 0"},    {"abc", " 0"},      {"1e39", " 0"},          {"-1e39", " 0"},
    };
    TestApp t;
    std::string keys;
    std::string expected;
    int index = 0;
    for (const auto& c : cases) {
        // The numbers start at 10 so that all 14 names, r10 to r23, have two digits. Sorted as
        // text under the one code R, they keep the order of the table, which the expected file
        // relies on.
        const std::string name = "r" + std::to_string(10 + index++);
        keys += item(name, "R", c.interval);
        expected += record(name, "R", c.rate);
    }
    t.terminal.type("A").barrier().type(keys + "X\r");
    t.run();
    EXPECT_EQ(t.dir.read("KOFFERIX.DAT"), expected);
    EXPECT_EQ(loggedCode(t, 6), 2) << "an interval beyond the single range is logged as an overflow";
}

TEST(AddItemsScreen, ShowsTheCodeUpperCased) {
    TestApp t;
    t.terminal.type("A" + std::string("Tent\r") + "ab1\r");
    t.run();
    EXPECT_EQ(t.trimmedRow(12), at(15, "Enter Category Code: AB1"));
    EXPECT_EQ(t.trimmedRow(14), at(15, "Fresh Tent will be needed every  _ days"));
    // "Fresh " fills columns 15 to 20, so column 21 is the first letter of the name.
    EXPECT_EQ(t.attr(14, 21), 0x0B) << "the name in light cyan";
}

// A screen row holding `left` from column 15 and, when given, `right` from column 45.
std::string listRow(const std::string& left, const std::string& right = "") {
    std::string row = at(15, left);
    // The right entry is first placed behind 44 blanks, then the left text overwrites as many
    // characters as it has itself, which leaves the right one in column 45. The left text may
    // therefore be at most 30 characters long before it runs into the right.
    if (!right.empty()) row = at(45, right).replace(0, row.size(), row);
    return row;
}

// How the screen shows a line of categoryFile: "K5,Title 5" in the file becomes "K5 - Title 5".
std::string entry(int k) {
    return "K" + std::to_string(k) + " - Title " + std::to_string(k);
}

// The list rows 14 to 23 as the screen shows them, trimmed.
std::vector<std::string> listRows(const TestApp& t) {
    std::vector<std::string> rows;
    for (int row = 14; row <= 23; ++row)
        rows.push_back(t.trimmedRow(row));
    return rows;
}

TEST(AddItemsScreen, ListsTheCategoriesInTwoColumns) {
    std::vector<std::string> twenty;
    for (int k = 1; k <= 10; ++k)
        twenty.push_back(listRow(entry(k), entry(k + 10)));
    // The list runs down the left column first, and an odd count gives the left the extra row.
    // Seven categories make (7 + 1) / 2 = 4 rows, so K5 stands beside K1 and K4 has nothing beside
    // it.
    const std::vector<std::string> seven{listRow(entry(1), entry(5)),
                                         listRow(entry(2), entry(6)),
                                         listRow(entry(3), entry(7)),
                                         listRow(entry(4)),
                                         "",
                                         "",
                                         "",
                                         "",
                                         "",
                                         ""};
    struct Case {
        int count;
        std::vector<std::string> rows;
    };
    // With no categories all ten rows must be blank, and with 20 both columns are full, so K11
    // stands beside K1.
    const Case cases[] = {{0, std::vector<std::string>(10)}, {7, seven}, {20, twenty}};
    for (const auto& c : cases) {
        TestApp t;
        t.dir.write("KOFFERIX.DAT", record("Socks", "C", " 1"));
        t.dir.write("tripcats.dat", categoryFile(c.count));
        t.terminal.type("A" + std::string("Tent\r"));
        t.run();
        EXPECT_EQ(listRows(t), c.rows) << c.count << " categories";
        // With an empty list nothing is drawn in this cell, so it keeps the default grey on black
        // instead of yellow.
        EXPECT_EQ(t.attr(14, 15), c.count == 0 ? 0x07 : 0x0E) << c.count << " categories";
        EXPECT_EQ(t.trimmedRow(12), at(15, "Enter Category Code:")) << c.count << " categories";
        EXPECT_EQ(loggedCode(t, 62), c.count == 0 ? 1 : 0) << "an empty category file reads past its end";
    }

    // An odd count kept from an earlier load, reached without the loading phase: each category once,
    // and the row behind the count, left from a longer load, not at all.
    TestApp t;
    for (int k = 1; k <= 8; ++k)
        t.app.categories[k] = {"K" + std::to_string(k), "Title " + std::to_string(k)};
    t.app.categories.setCount(7);
    t.terminal.type("Tent\r");
    // Starting at the entry cycle skips the load, which would replace the categories set above.
    // The keys therefore begin with the item name and not with the menu's A.
    t.runScreen([](App& app) { addItemsScreen(app.session, AddItemsStart::entryCycle); });
    EXPECT_EQ(listRows(t), seven);
}

// A new file begun after a print of another: the items and the odd category count of that print carry
// over, the category file is not read again, and the new file holds the old items with the new one.
TEST(AddItemsScreen, NewFileAfterAPrintKeepsWhatThePrintLoaded) {
    const std::string old = record("Socks", "K1", " 1") + record("Tent", "K5", " 0");
    // Three menu choices in a row: P prints a 3 day trip and so loads both files, C makes NEW.DAT
    // the current file, and A starts the entry.
    const std::string keys = "P3\r" + std::string("CNEW.DAT\r") + "A";
    {
        TestApp t;
        t.dir.write("KOFFERIX.DAT", old);
        t.dir.write("tripcats.dat", categoryFile(7));
        t.terminal.type(keys + "Map\r");
        t.run();
        // A name of 7 characters puts the centre at 22.5, which goes to the even column 22.
        EXPECT_EQ(t.trimmedRow(5), at(22, "The current data file is:  NEW.DAT"));
        // The two items are the ones loaded for the print. Map has only its name typed so far and
        // is not counted yet.
        EXPECT_EQ(t.trimmedRow(6), at(29, "and contains   2 items"));
        EXPECT_EQ(listRows(t)[0], listRow(entry(1), entry(5)));
        EXPECT_EQ(listRows(t)[3], listRow(entry(4)));
        EXPECT_EQ(t.categoryCount(), 7.0F) << "the category file is not read again";
    }
    TestApp t;
    t.dir.write("KOFFERIX.DAT", old);
    t.dir.write("tripcats.dat", categoryFile(7));
    t.terminal.type(keys + item("Map", "k2", "1") + "X\r");
    t.run();
    // The typed k2 is stored as K2 and sorts between the two old codes. The save goes to the
    // current name, which is why KOFFERIX.DAT must still hold its old text.
    EXPECT_EQ(t.dir.read("NEW.DAT"),
              record("Socks", "K1", " 1") + record("Map", "K2", " 1") + record("Tent", "K5", " 0"));
    EXPECT_EQ(t.dir.read("KOFFERIX.DAT"), old);
    EXPECT_FALSE(t.dir.exists("kofferix.err"));
}

TEST(AddItemsScreen, MissingCategoryFileKeepsTheLoadedItems) {
    TestApp t;
    t.dir.write("KOFFERIX.DAT", record("Socks", "C", " 1") + record("Tent", "G", " 0"));
    t.terminal.type("A" + std::string("Rope\r"));
    t.run();
    EXPECT_EQ(t.trimmedRow(6), at(29, "and contains   2 items"));
    EXPECT_EQ(listRows(t), std::vector<std::string>(10));
    // A missing category file is passed over without a log entry, whereas an empty one logs error
    // 62.
    EXPECT_FALSE(t.dir.exists("kofferix.err"));
}

// The column of the answer follows from the length of the name: 43 plus the length, one to the
// left of the underscore. Ten characters give 53 and 37 give 80, the last column. With 38 it would
// be 81, so the move fails with error 5 and the answer is read where the cursor already stands, at
// row 16, column 1.
TEST(AddItemsScreen, ReadsTheIntervalBesideThePlaceholder) {
    struct Case {
        std::string name;
        int row, column;      // where the interval is read
        std::string fifteen;  // row 15, trimmed
        int positionErrors;   // error 5 logged
    };
    const std::string fixed = " will be needed every  _ days";
    // The first name has an underscore of its own, which shows that the position is not found by
    // looking for one. The sentence ends in column 49 plus the length of the name, so 31
    // characters just fit in 80 columns. With 32 the fixed part moves to row 15 as a whole, while
    // the answer is still read on row 14.
    const Case cases[] = {
        {"ab_cdefghi", 14, 53, "", 0},
        {std::string(31, 'n'), 14, 74, "", 0},
        {std::string(32, 'n'), 14, 75, fixed, 0},
        {std::string(37, 'n'), 14, 80, fixed, 0},
        {std::string(38, 'n'), 16, 1, fixed, 1},
    };
    for (const auto& c : cases) {
        {
            TestApp t;
            t.terminal.type("A").barrier().type(c.name + "\rC\r");
            t.run();
            EXPECT_EQ(t.app.console.cursorRow(), c.row) << c.name.size();
            EXPECT_EQ(t.app.console.cursorColumn(), c.column) << c.name.size();
            EXPECT_EQ(t.trimmedRow(15), c.fifteen) << c.name.size();
            if (c.fifteen.empty()) {
                EXPECT_EQ(t.trimmedRow(14), at(15, "Fresh " + c.name + fixed)) << c.name.size();
                // substr counts from 0 and columns from 1, so this index names the cell just right
                // of the cursor.
                EXPECT_EQ(t.row(14).substr(static_cast<std::size_t>(c.column), 1), "_") << c.name.size();
            }
            EXPECT_EQ(loggedCode(t, 5), c.positionErrors) << c.name.size();
        }
        TestApp t;
        // Wherever the answer is read, the same item must reach the file.
        t.terminal.type("A").barrier().type(item(c.name, "C", "2") + "X\r");
        t.run();
        EXPECT_EQ(t.dir.read("KOFFERIX.DAT"), record(c.name, "C", " .5")) << c.name.size();
    }
}

// The columns fit 26 less half the length of the name: 10 characters give 21, 9 give 21.5 and so
// 22, and 50 give 1, the leftmost column there is.
TEST(AddItemsScreen, CurrentFileLineIsCentredOnItsLength) {
    struct Case {
        int length;  // of the file name
        int column;  // where the line starts on row 5
    };
    // Halves go to the even column: 20.5 and 19.5 both give 20.
    const Case cases[] = {{9, 22}, {10, 21}, {11, 20}, {13, 20}, {50, 1}};
    for (const auto& c : cases) {
        // The four characters taken off are those of ".DAT", so the whole name has the length of
        // the case.
        const std::string name = std::string(static_cast<std::size_t>(c.length - 4), 'F') + ".DAT";
        TestApp t({name});
        t.terminal.type("A");
        t.run();
        EXPECT_EQ(t.trimmedRow(5), at(c.column, "The current data file is:  " + name)) << c.length;
        EXPECT_FALSE(t.dir.exists("kofferix.err")) << c.length;
    }

    // One character more and the line has no column: it stands where the cursor is, below the title.
    const std::string name(47, 'F');
    // This name has 51 characters, so the column would be 26 - 25.5 = 0.5, which rounds to 0.
    // Placing the cursor there fails and is logged as error 5, and the line is printed all the
    // same.
    TestApp t({name + ".DAT"});
    t.terminal.type("A");
    t.run();
    EXPECT_EQ(t.trimmedRow(3), "The current data file is:  " + name + ".DAT");
    EXPECT_EQ(t.trimmedRow(5), "");
    EXPECT_EQ(loggedCode(t, 5), 1);
}

TEST(AddItemsScreen, FailedSaveLeavesTheOldFileAndReturnsToTheMenu) {
    struct Case {
        const char* what;
        testing::InjectedFaults faults;
        std::vector<int> logged;  // the error codes in the log, in order
    };
    // The save writes to a file ending in .tmp, so both faults strike before KOFFERIX.DAT is
    // replaced. A full disk is logged as 61. A refused open is logged as 70, and the codes 52
    // after it are for use of a file number that is not open.
    const Case cases[] = {
        {"the disk fills", {.pathSuffix = ".tmp", .writeError = ENOSPC}, {61}},
        {"the file cannot be made", {.pathSuffix = ".tmp", .openError = EACCES}, {70, 52, 52, 52}},
    };
    for (const auto& c : cases) {
        // Declared before the app, so it is destroyed after it and covers the whole run.
        testing::FaultScope scope;
        TestApp t({}, testing::faultyCalls());
        const std::string old = record("Socks", "C", " 1") + record("Tent", "G", " 0");
        t.dir.write("KOFFERIX.DAT", old);
        testing::injectedFaults() = c.faults;
        t.terminal.type("A" + item("Rope", "G", "1") + "X\r");
        t.run();
        EXPECT_EQ(t.dir.read("KOFFERIX.DAT"), old) << c.what;
        std::vector<int> logged;
        const std::string log = t.dir.read("kofferix.err");
        const std::string mark = "Untrapped Error Code  ";
        // The mark ends just before the number here, so every code is collected, in the order of
        // the log. stoi stops at the blank behind the digits.
        for (std::size_t at = log.find(mark); at != std::string::npos; at = log.find(mark, at + 1))
            logged.push_back(std::stoi(log.substr(at + mark.size())));
        EXPECT_EQ(logged, c.logged) << c.what;
        EXPECT_NE(t.row(8).find("dd New Items"), std::string::npos) << c.what << ": back at the menu";
        // Rope was typed as the third item. Finding it second, between Socks and Tent, shows that
        // the sort took effect although the save failed.
        EXPECT_EQ(t.app.items[2], (ItemRecord{"Rope", "G", " 1"})) << c.what << ": sorted in memory";
    }
}

using testing::saw;
using testing::WatchedRun;

// The numbers begin at 1001, so they all have four digits at the counts used here and the records
// are already in sorted order. A file saved after loading them can be compared directly with this
// text.
std::string recordsOf(int count) {
    std::string file;
    for (int i = 1; i <= count; ++i)
        file += record("Item " + std::to_string(1000 + i), "C", " 1");
    return file;
}

TEST(AddItemsScreen, FullTableEndsTheEntryAndKeepsAll200) {
    WatchedRun w;
    w.dir.write("KOFFERIX.DAT", recordsOf(199));
    // "Extra" would be the 201st name; the menu takes its E and the program ends.
    w.keys.type("A" + item("Last", "Z", "1") + "Extra\r");
    // The run ends only if the E reaches the menu. Had the name prompt come back after the 200th
    // item, it would have swallowed the E.
    EXPECT_TRUE(w.run());
    EXPECT_TRUE(saw(w, "The packing data is full: 200 items"));
    // The code Z sorts Last behind the 199 items of code C.
    EXPECT_EQ(w.dir.read("KOFFERIX.DAT"), recordsOf(199) + record("Last", "Z", " 1"));
    EXPECT_EQ(static_cast<float>(w.app.items.count()), 200.0F);
}

TEST(AddItemsScreen, FileNotReadWholeIsNeitherEnteredNorSaved) {
    {
        WatchedRun w;
        // One record more than the table holds. A save from memory would lose the last one, so the
        // entry must not start and the file must stay as it is.
        w.dir.write("KOFFERIX.DAT", recordsOf(201));
        w.keys.type("AE");
        EXPECT_TRUE(w.run()) << "back at the menu without reading a name";
        EXPECT_TRUE(saw(w, "The packing data holds more than 200 items"));
        EXPECT_EQ(w.dir.read("KOFFERIX.DAT"), recordsOf(201));
    }
    {
        testing::FaultScope scope;
        WatchedRun w;
        w.dir.write("KOFFERIX.DAT", recordsOf(3));
        // Set only after the file is in place, so that it is the program's own opening of the data
        // file that fails.
        testing::injectedFaults() = {.pathSuffix = "KOFFERIX.DAT", .openError = EACCES};
        w.keys.type("AE");
        EXPECT_TRUE(w.run()) << "back at the menu without reading a name";
        EXPECT_TRUE(saw(w, "Data file KOFFERIX.DAT cannot be opened"));
        EXPECT_EQ(w.dir.read("KOFFERIX.DAT"), recordsOf(3));
        EXPECT_NE(w.dir.read("kofferix.err").find("Untrapped Error Code  70  occurred"), std::string::npos);
    }
}

TEST(AddItemsScreen, SaveThatFailsIsShownBeforeTheMenu) {
    const std::string notice = "Data file KOFFERIX.DAT could not be written";
    struct Case {
        const char* what;
        testing::InjectedFaults faults;
        bool told;
    };
    // The first three cases break the save at different steps: writing the .tmp file, creating it,
    // and renaming it over the data file. Each must show the notice, and the last case shows that
    // it stays away when nothing fails.
    const Case cases[] = {
        {"the disk fills", {.pathSuffix = ".tmp", .writeError = ENOSPC}, true},
        {"the file cannot be made", {.pathSuffix = ".tmp", .openError = EACCES}, true},
        {"the replacement fails", {.pathSuffix = ".tmp", .renameError = EACCES}, true},
        {"all goes well", {}, false},
    };
    for (const auto& c : cases) {
        testing::FaultScope scope;
        WatchedRun w;
        w.dir.write("KOFFERIX.DAT", record("Socks", "C", " 1"));
        testing::injectedFaults() = c.faults;
        w.keys.type("A" + item("Rope", "G", "1") + "X\r");
        w.run();
        EXPECT_EQ(saw(w, notice), c.told) << c.what;
        EXPECT_NE(w.app.console.screen().rowText(8).find("dd New Items"), std::string::npos)
            << c.what << ": back at the menu";
    }
}

TEST(AddItemsScreen, RefusesWhatTheFileCannotHold) {
    const std::string refused = "Double quotes and Ctrl-Z cannot be stored";
    struct Case {
        const char* what;
        std::string keys;
    };
    // A double quote would end a quoted field early and a Ctrl-Z ends the file, so neither could
    // be read back. A refused name is asked for again before the code. A refused code is asked for
    // again by itself, so the keys go on with the code and not with the name. All four cases must
    // therefore store the same single item.
    const Case cases[] = {
        {"a quote in the name", "Rain \"coat\"\r" + item("Raincoat", "C", "1")},
        {"a Ctrl-Z in the name", "Rain\x1A\r" + item("Raincoat", "C", "1")},
        {"a quote in the code", "Raincoat\rC\"\rC\r1\r"},
        {"a Ctrl-Z in the code", "Raincoat\r\x1A\rc\r1\r"},
    };
    for (const auto& c : cases) {
        WatchedRun w;
        w.dir.write("tripcats.dat", "C,Clothing\r\n");
        w.keys.type("A" + c.keys + "X\r");
        w.run();
        EXPECT_TRUE(saw(w, refused)) << c.what;
        EXPECT_EQ(w.dir.read("KOFFERIX.DAT"), record("Raincoat", "C", " 1")) << c.what;
        EXPECT_EQ(w.app.console.screen().rowText(8).find("dd New Items") != std::string::npos, true)
            << c.what;
    }

    // A Windows-1252 file has no box-drawing lines; its own letters are stored in it.
    {
        WatchedRun latin;
        // The lone byte E8 is not valid UTF-8, so the file is taken as Windows-1252, where it is
        // è. Its line ends are single line feeds, and the added record has to use them too.
        const std::string old = "\"Tr\xE8s chaud\",\"C\",\" 1\"\n";
        latin.dir.write("KOFFERIX.DAT", old);
        latin.dir.write("tripcats.dat", "C,Clothing\r\n");
        // Keys arrive in code page 437. There C4 is the line character ─, which Windows-1252
        // lacks, so that name is refused. 8A is è, which the file must receive as E8.
        latin.keys.type("A\xC4\xC4\r" + item("\x8A", "C", "1") + "X\r");
        latin.run();
        EXPECT_TRUE(saw(latin, "\u2500 cannot be stored in a Windows-1252 file"));
        EXPECT_EQ(latin.dir.read("KOFFERIX.DAT"), old + "\"\xE8\",\"C\",\" 1\"\n");
    }

    // After a refused code the list and the prompt stand again, the typed code gone.
    WatchedRun w;
    w.dir.write("KOFFERIX.DAT", record("Socks", "C", " 1"));
    w.dir.write("tripcats.dat", "C,Clothing\r\n");
    w.keys.type("A" + std::string("Raincoat\rC\"\r"));
    w.run();
    // The prompt ends in column 35, and the 45 blanks after it fill the row to column 80, so
    // nothing of the refused code is left.
    EXPECT_EQ(w.app.console.screen().rowText(12), at(15, "Enter Category Code: ") + std::string(45, ' '));
    EXPECT_EQ(w.app.console.screen().rowText(14).substr(0, 26), at(15, "C - Clothing"));
}

TEST(AddItemsScreen, EnteredItemsPrintUnderTheirHeadings) {
    using testing::printedReport;
    using testing::printedRow;
    TestApp t;
    t.dir.write("KOFFERIX.DAT", record("Socks", "C", " 1") + record("Tent", "G", " 0"));
    t.dir.write("tripcats.dat", "C,Clothes\r\nG,Gear\r\n");
    t.terminal.type("A" + item("Shirt", "c", "2") + item("Mallet", "g", "") + "X\r" + "P7\r");
    t.run();
    // The count is the rate times the 7 days: Shirt at .5 gives 3.5, printed as 4, and Socks at 1
    // gives 7. Mallet was entered with an empty interval, so its rate is 0, and like Tent it
    // prints without a count.
    EXPECT_EQ(t.dir.read("lpt1.prn"), printedReport("7 Day Trip", 35,
                                                    {
                                                        printedRow("*** Clothes ***", " "),
                                                        printedRow(" ", "*** Gear ***"),
                                                        printedRow("[ ]  Shirt -  4", " "),
                                                        printedRow("[ ]  Socks -  7", "[ ]  Mallet"),
                                                        printedRow(" ", "[ ]  Tent"),
                                                    }));
}

// Called directly with no items loaded, the save still creates the file, with nothing in it.
TEST(SortAndSave, ShowsItsTwoLinesAndWritesEvenAnEmptyTable) {
    TestApp t;
    t.runScreen([](App& app) { sortAndSave(app.session); });
    EXPECT_EQ(t.trimmedRow(10), at(33, " Sorting Data"));
    EXPECT_EQ(t.trimmedRow(12), at(33, " Writing Data"));
    // Column 33 holds the blank before the text, so this checks that the coloured bar starts
    // there: bright white on green for sorting, on brown for writing.
    EXPECT_EQ(t.attr(10, 33), 0x2F);
    EXPECT_EQ(t.attr(12, 33), 0x6F);
    // The default grey on black must be set again afterwards, or later text would be printed in
    // the colours of the last bar.
    EXPECT_EQ(t.app.console.attribute(), 0x07);
    EXPECT_TRUE(t.dir.exists("KOFFERIX.DAT"));
    EXPECT_EQ(t.dir.read("KOFFERIX.DAT"), "");
}

}  // namespace
}  // namespace kofferix
