// SPDX-License-Identifier: MIT
#include "data/categories.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/textconv.h"
#include "support/error_log.h"
#include "support/test_app.h"

namespace kofferix {
namespace {

// Checks how category records, a code and a title, get from a file into the application's table. A
// test builds its own application over its own folder, writes the bytes, runs the load and then
// compares the count, the outcome, the rows and the log. Values are taken in pairs whatever line
// they stand on, so several cases turn on how a missing or extra value shifts those after it. The
// last test covers where the file is looked for and which copy wins.
std::string categoryLines(int count) {
    std::string bytes;
    for (int i = 1; i <= count; ++i)
        bytes += "K" + std::to_string(i) + ",Title " + std::to_string(i) + "\r\n";
    return bytes;
}

TEST(LoadCategories, CountingAndReadingRules) {
    struct Case {
        const char* what;
        std::string bytes;
        int count;
        std::vector<int> logged;
        std::vector<CategoryRecord> rows;
    };
    // The last line has no line end, so a case can append whatever ending it needs. The blanks
    // after the unquoted title are gone in the expected rows, while the comma inside the quoted
    // title stays.
    const std::string four = "C,Clothing\r\nT,Toiletries\r\nG,Camping gear  \r\n\"F\",\"Food, fresh\"";
    const std::vector<CategoryRecord> fourRows = {
        {"C", "Clothing"}, {"T", "Toiletries"}, {"G", "Camping gear"}, {"F", "Food, fresh"}};
    // A blank line is one empty value. One after the fourth record begins a fifth that lacks its
    // title, so 62 is logged and the count stays 4; two fill both values and make record 5. A line
    // with only "C" takes "T" from the next line as its title, which leaves "Toiletries" alone:
    // one record and a 62. An empty file logs 62 as well, though data ending right after a full
    // record logs nothing.
    const Case cases[] = {
        {"four lines", four + "\r\n", 4, {}, fourRows},
        {"no line end after the last", four, 4, {}, fourRows},
        {"a Ctrl-Z after the last", four + "\r\n\x1A", 4, {}, fourRows},
        {"an empty file", "", 0, {62}, {}},
        {"a Ctrl-Z first", "\x1A" + four, 0, {62}, {}},
        {"one blank line after", four + "\r\n\r\n", 4, {62}, fourRows},
        {"two blank lines make a record", four + "\r\n\r\n\r\n", 5, {}, {}},
        {"a line with only a code", "C\r\nT,Toiletries\r\n", 1, {62}, {{"C", "T"}}},
        {"a line with three values",
         "C,Clothing,T\r\nToiletries\r\n",
         2,
         {},
         {{"C", "Clothing"}, {"T", "Toiletries"}}},
        {"an unquoted comma in a title",
         "F,Food, fresh\r\nT,Toiletries\r\n",
         2,
         {62},
         {{"F", "Food"}, {"fresh", "T"}}},
        {"codes as the file holds them",
         "c,Clothing\r\nC,Coats\r\n",
         2,
         {},
         {{"c", "Clothing"}, {"C", "Coats"}}},
    };
    for (const Case& c : cases) {
        testing::TestApp t;
        t.dir.write("tripcats.dat", c.bytes);
        t.loadCategories(Region::general);
        EXPECT_EQ(t.categoryCount(), static_cast<float>(c.count)) << c.what;
        // A record cut short by the end of the data still leaves the load complete; the 62 in the
        // log is the one sign of it.
        EXPECT_EQ(t.categoriesLoad, LoadOutcome::complete) << c.what;
        EXPECT_EQ(t.dir.read("kofferix.err"), testing::untrappedLog(c.logged)) << c.what;
        // The table counts from 1, hence the i + 1. The case of five records lists no rows, so
        // there the count and the log alone are checked.
        for (std::size_t i = 0; i < c.rows.size(); ++i)
            EXPECT_EQ(t.app.categories[static_cast<int>(i + 1)], c.rows[i]) << c.what << ", row " << i + 1;
    }
}

TEST(LoadCategories, TheFirstTwentyAreUsed) {
    testing::TestApp t;
    // 25 records are five more than the table takes; K21 to K25 are dropped.
    t.dir.write("TRIPCATS.DAT", categoryLines(25));
    t.loadCategories(Region::general);
    EXPECT_EQ(t.categoryCount(), 20.0F);
    EXPECT_EQ(t.categoriesLoad, LoadOutcome::cut);
    EXPECT_EQ(t.app.categories[20], (CategoryRecord{"K20", "Title 20"}));
    // Cutting the list is reported through the outcome alone, not through the log.
    EXPECT_EQ(t.dir.read("kofferix.err"), "");
}

TEST(LoadCategories, MissingFileNamesTheDataFile) {
    for (const Region region : {Region::addItems, Region::general}) {
        testing::TestApp t;
        // A row and a count set beforehand show that a missing file leaves the table untouched.
        t.app.categories[1] = {"B", "Before"};
        t.app.categories.setCount(1);
        // A missing file makes the load leave by throwing a Continuation, and the region decides
        // where the program resumes. Should the load return normally, ADD_FAILURE records it and
        // the checks below still run.
        try {
            t.loadCategories(region);
            ADD_FAILURE() << "the load went on";
        } catch (const Continuation& continuation) {
            EXPECT_EQ(continuation.where,
                      region == Region::addItems ? Resume::entryCycle : Resume::changeFile);
        }
        EXPECT_EQ(t.categoryCount(), 1.0F);
        EXPECT_EQ(t.app.categories[1], (CategoryRecord{"B", "Before"}));
        // The message names the data file although the category file is the one missing. While
        // items are being added nothing is logged.
        EXPECT_EQ(t.dir.read("kofferix.err"),
                  region == Region::addItems
                      ? ""
                      : "Data File KOFFERIX.DAT not found on drive/subdirectory on 03-09-2024 at 08:15\r\n");
    }
}

TEST(LoadCategories, UnreadableFileLoadsNothing) {
    testing::TestApp t;
    // A directory under the file's name is found but cannot be opened as a file, so this is not
    // the missing-file path: the load returns normally and logs 75 for the opening, then 52 for
    // the read tried after it.
    std::filesystem::create_directory(t.dir.path() / "tripcats.dat");
    t.app.categories.setCount(3);
    t.loadCategories(Region::general);
    // The count of 3 set above is brought down to 0, unlike after a missing file, which keeps the
    // old count.
    EXPECT_EQ(t.categoryCount(), 0.0F);
    EXPECT_EQ(t.categoriesLoad, LoadOutcome::unreadable);
    EXPECT_EQ(t.dir.read("kofferix.err"), testing::untrappedLog({75, 52}));
}

TEST(CategoryFile, LookedForInTheCurrentFolderThenBesideTheDataFile) {
    struct Case {
        const char* dataFile;
        std::vector<std::string> places;
        std::string search;
    };
    // A data file with no folder, or with "./", gives one place to look. Otherwise its folder
    // comes second, with a doubled slash folded: "/srv/trips//X.DAT" gives
    // "/srv/trips/tripcats.dat". For a file in the root the folder stays "/" and does not become
    // empty.
    const Case cases[] = {
        {"KOFFERIX.DAT", {"tripcats.dat"}, "in the current folder"},
        {"./KOFFERIX.DAT", {"tripcats.dat"}, "in the current folder"},
        {"TRIPS/SUMMER/BEACH.DAT",
         {"tripcats.dat", "TRIPS/SUMMER/tripcats.dat"},
         "in the current folder or in TRIPS/SUMMER"},
        {"/srv/trips//X.DAT",
         {"tripcats.dat", "/srv/trips/tripcats.dat"},
         "in the current folder or in /srv/trips"},
        {"/X.DAT", {"tripcats.dat", "/tripcats.dat"}, "in the current folder or in /"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(categoryFilePlaces(c.dataFile), c.places) << c.dataFile;
        EXPECT_EQ(categoryFileSearch(c.dataFile), c.search) << c.dataFile;
    }
    // Only the last part of the path counts, in either case, and it must match to its end.
    EXPECT_TRUE(isCategoryFileName("TRIPCATS.DAT"));
    EXPECT_TRUE(isCategoryFileName("Trips/Summer/tripcats.dat"));
    EXPECT_FALSE(isCategoryFileName("tripcats.dat.bak"));

    // Beside the data file, when the current folder has none; the current folder's first.
    testing::TestApp t;
    // The folders are created as Trips/Summer and asked for as TRIPS/SUMMER, so folder names too
    // must be found without regard to case.
    std::filesystem::create_directories(t.dir.path() / "Trips" / "Summer");
    t.dir.write("Trips/Summer/tripcats.dat", "B,Beach\r\n");
    t.app.state.dataFileName = "TRIPS/SUMMER/BEACH.DAT";
    t.loadCategories(Region::general);
    ASSERT_EQ(t.categoryCount(), 1.0F);
    EXPECT_EQ(t.app.categories[1], (CategoryRecord{"B", "Beach"}));
    // The second load runs with both files present, so it proves the order of the two places.
    t.dir.write("tripcats.dat", "H,Here\r\n");
    t.loadCategories(Region::general);
    EXPECT_EQ(t.app.categories[1], (CategoryRecord{"H", "Here"}));
}

}  // namespace
}  // namespace kofferix
