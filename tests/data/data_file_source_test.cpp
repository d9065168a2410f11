// SPDX-License-Identifier: MIT
#include "data/data_file_source.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "console/recording_steps.h"
#include "data/categories.h"
#include "data/console_source.h"
#include "data/items.h"
#include "support/data_records.h"
#include "support/faulty_calls.h"
#include "support/test_app.h"

namespace kofferix {
namespace {

using testing::quotedRecords;
using testing::record;

// Everything a load of the packing data gives back: the table, the outcome, the failures of its
// steps and what it found about the file.
struct ItemsLoaded {
    ItemTable items;
    // Starts as complete, but loadFrom overwrites it with what the load returns.
    LoadOutcome outcome = LoadOutcome::complete;
    std::vector<int> failures;
    FileReading reading;
};

ItemsLoaded loadFrom(DataFileSource& source, const std::string& name) {
    ItemsLoaded loaded;
    // New steps for each load keep the failures of one load out of the next. They collect the
    // failure codes, and a missing file comes back as an outcome, so two loads can be compared
    // side by side.
    RecordingSteps steps;
    loaded.outcome = loadItems(source, steps, Region::general, name, loaded.items, &loaded.reading);
    loaded.failures = steps.failures;
    // Checked after every load, failed ones included, since a file left open would outlive the
    // load that opened it.
    EXPECT_FALSE(source.isOpen()) << name << ": the load ends with its file closed";
    return loaded;
}

// The stamp is not compared here: callers that load from a real file check it themselves.
// ASSERT_EQ on the count leaves this helper alone, not the calling test, and keeps the row loop
// from reading past the shorter table.
void expectSameLoad(const ItemsLoaded& screens, const ItemsLoaded& other, const std::string& what) {
    EXPECT_EQ(other.outcome, screens.outcome) << what;
    EXPECT_EQ(other.failures, screens.failures) << what;
    ASSERT_EQ(other.items.count(), screens.items.count()) << what;
    for (int row = 1; row <= screens.items.count(); ++row)
        EXPECT_EQ(other.items[row], screens.items[row]) << what << ", row " << row;
    EXPECT_EQ(other.reading.opened, screens.reading.opened) << what;
    EXPECT_EQ(other.reading.found.format, screens.reading.found.format) << what;
    EXPECT_EQ(other.reading.recordLines, screens.reading.recordLines) << what;
    EXPECT_EQ(other.reading.problems, screens.reading.problems) << what;
    EXPECT_EQ(other.reading.problemsLeftOut, screens.reading.problemsLeftOut) << what;
}

// Whatever the file holds, a load with no console reads exactly what the screens read through their
// console: the same records, outcome, failures and findings, the file's stamp among them.
TEST(DataFileSource, LoadsWithoutAConsoleReadWhatTheScreensRead) {
    struct Case {
        const char* what;
        std::string bytes;  // written as KOFFERIX.DAT unless `missing`
        bool missing = false;
        testing::InjectedFaults faults{};
    };
    // In the case across a line end, the third value runs to the quote before d and so holds "c"
    // and the line end. What follows yields two values more, one short of a second record. 201
    // records are one more than the table holds.
    const Case cases[] = {
        {"records in code page 437 with CR LF", record("Socks", "C", " 1") + record("Z\x81nder", "G", " .5")},
        {"UTF-8 with a mark and line feeds",
         "\xEF\xBB\xBF\"S\xC3\xBC\xC3\x9F\",\"C\",\" 1\"\n\"d\",\n\"e\",\"f\"\n"},
        {"a value across a line end and a cut record", "\"a\",\"b\",\"c\r\n\"d\",\"e\"\r\n"},
        {"more records than the table holds", quotedRecords(201)},
        {"an empty file", ""},
        {"a missing file", "", true},
        {"a file that cannot be read",
         record("Socks", "C", " 1"),
         false,
         {.pathSuffix = "KOFFERIX.DAT", .readError = EIO}},
    };
    for (const Case& c : cases) {
        testing::FaultScope scope;
        testing::TestApp t({}, testing::faultyCalls());
        if (!c.missing) t.dir.write("KOFFERIX.DAT", c.bytes);
        // The faults are set after the file is written, so they meet the loads and not the setup.
        // Every pass assigns them anew, which clears the read error of an earlier case.
        testing::injectedFaults() = c.faults;
        ConsoleSource console(t.app.console);
        const ItemsLoaded screens = loadFrom(console, "KOFFERIX.DAT");
        FileSystemSource files(t.files);
        // Both loads read the same folder under the same faults, so a difference can come only
        // from the source.
        const ItemsLoaded headless = loadFrom(files, "KOFFERIX.DAT");
        expectSameLoad(screens, headless, c.what);
        EXPECT_EQ(headless.reading.stamp, screens.reading.stamp) << c.what;
        // An empty file and an unreadable one both exist; only the missing one has a stamp that
        // says otherwise.
        EXPECT_EQ(headless.reading.stamp.exists, !c.missing) << c.what;
        // Bytes in memory cannot stand for these two cases: they would be found where the file is
        // missing, and would be read where the file gives an error.
        if (c.missing || c.faults.readError != 0) continue;
        // The same bytes held in memory under the file's name read as the file does.
        BytesSource bytes("KOFFERIX.DAT", c.bytes);
        expectSameLoad(screens, loadFrom(bytes, "KOFFERIX.DAT"), c.what);
    }
}

TEST(DataFileSource, BytesStandOnlyUnderTheirOwnName) {
    const std::string bytes = "C,Clothing\r\nT,Toiletries\r\n";
    BytesSource source("tripcats.dat", bytes);
    RecordingSteps steps;
    CategoryTable categories;
    // The name differs from the source's own in case alone, and that is enough for it not to be
    // found: the matching without regard to case that folders get does not apply to bytes in
    // memory.
    EXPECT_EQ(loadCategoriesFrom(source, steps, Region::general, "TRIPCATS.DAT", categories),
              LoadOutcome::unreadable);
    EXPECT_EQ(categories.count(), 0);
    // Only the first failure is checked, as others may follow the failed opening.
    EXPECT_EQ(steps.failures.front(), error::kFileNotFound);

    // The steps are used again and add to their list, so the first load's failures must go before
    // the second.
    steps.failures.clear();
    // This call takes the data file's name and works out the category file's from it: KOFFERIX.DAT
    // leads to "tripcats.dat", exactly the name the bytes stand under.
    EXPECT_EQ(loadCategories(source, steps, Region::general, "KOFFERIX.DAT", categories),
              LoadOutcome::complete);
    EXPECT_EQ(steps.failures, std::vector<int>{});
    ASSERT_EQ(categories.count(), 2);
    EXPECT_EQ(categories[2], (CategoryRecord{"T", "Toiletries"}));
}

}  // namespace
}  // namespace kofferix
