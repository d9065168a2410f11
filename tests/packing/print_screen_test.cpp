// SPDX-License-Identifier: MIT
#include "packing/print_screen.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "packing/printed.h"
#include "support/error_log.h"
#include "support/test_app.h"

namespace kofferix {
namespace {

using testing::printedReport;
using testing::printedRow;
using testing::TestApp;

// Makes one line of a data file with its three fields quoted. Nothing inside the fields is
// escaped, so a double quote in an argument would end its field early.
std::string record(std::string_view name, std::string_view code, std::string_view rate) {
    return "\"" + std::string(name) + "\",\"" + std::string(code) + "\",\"" + std::string(rate) + "\"\r\n";
}

// One a day, so the quantity printed is the trip length itself, rounded. That lets the tests read
// the effect of an entry straight from the report.
const std::string kOneItem = record("Socks", "C", " 1");
const std::string kCategories = "C,Clothes\r\nG,Gear\r\n";

// The report of the one-item file for a trip line and the quantity field it gives.
std::string oneItemReport(std::string_view tripLine, int column, std::string_view quantity) {
    // One item makes three lines: heading, spacer, item. A filler brings them to four, printed as
    // two rows in which line k stands beside line k + 2, so the heading is next to Socks and the
    // spacer next to the filler.
    return printedReport(
        tripLine, column,
        {printedRow("*** Clothes ***", "[ ]  Socks" + std::string(quantity)), printedRow(" ", "[ ]  ")});
}

bool menuShown(const TestApp& t) {
    // The text is searched from its second letter on, so the check does not depend on how the
    // first one is shown.
    return t.trimmedRow(12).find("rint Packing List for Trip") != std::string::npos;
}

TEST(PrintScreen, PromptProgressMessagesAndTheWrappedEntry) {
    TestApp t;
    t.dir.write("KOFFERIX.DAT", kOneItem);
    t.dir.write("tripcats.dat", kCategories);
    // 26 characters from column 61: the entry wraps onto row 11, and only row 10 is blanked.
    t.terminal.type("7" + std::string(21, ' ') + "days\r");
    // The screen is called directly, so the script starts with the trip length; tests that use
    // `run()` need a P first to choose the screen from the menu.
    t.runScreen([](App& app) { printListScreen(app.session, app.list); });

    EXPECT_EQ(t.app.state.tripDays, 7.0F);
    // Only trailing blanks are trimmed, so the leading ones give the column. A message starts at
    // 40 less half its length, rounded down: " Print Packing List " has 20 characters and starts
    // at column 30, " Developing Packing List " has 25 and starts at 28.
    EXPECT_EQ(t.trimmedRow(2), std::string(29, ' ') + " Print Packing List");
    EXPECT_EQ(t.attr(2, 30), 0x1F);
    EXPECT_EQ(t.trimmedRow(10), std::string(28, ' ') + " Loading Packing Data");
    EXPECT_EQ(t.row(10).substr(79), " ") << "column 80 is not touched";
    // Columns 61 to 80 hold the 7 and 19 spaces; the other two spaces and "days" go to row 11 and
    // are still there after the screen has finished.
    EXPECT_EQ(t.trimmedRow(11), "  days");
    EXPECT_EQ(t.trimmedRow(12), std::string(28, ' ') + " Loading Category List");
    EXPECT_EQ(t.trimmedRow(14), std::string(27, ' ') + " Developing Packing List");
    EXPECT_EQ(t.trimmedRow(16), std::string(28, ' ') + " Printing Packing List");
    for (const auto& [row, column] : {std::pair{10, 29}, std::pair{12, 29}, std::pair{14, 28}})
        EXPECT_EQ(t.attr(row, column), 0x60) << "row " << row;
    EXPECT_EQ(t.attr(16, 29), 0x20);
    EXPECT_EQ(t.dir.read("lpt1.prn"), oneItemReport("7 Day Trip", 35, " -  7"));
}

TEST(PrintScreen, TripLengthAsEntered) {
    struct Case {
        const char* entry;
        const char* tripLine;
        // The trip line is centred by its own length: 10 characters start at 35, while 11 or 12
        // start at 34, that is (80 - length) / 2 rounded down.
        int column;
        const char* quantity;
    };
    // The number is read from the front of the entry and the rest is ignored; an entry with no
    // number counts as 0. The quantity has a field of two places: 7 is padded, -3 just fits, and
    // 150 is printed in full behind a percent sign. 2.5 keeps its fraction in the trip line, but
    // the item's quantity rounds to the even 2.
    const Case cases[] = {
        {"7", "7 Day Trip", 35, " -  7"},       {"", "0 Day Trip", 35, " -  0"},
        {"abc", "0 Day Trip", 35, " -  0"},     {"-3", "-3 Day Trip", 34, " - -3"},
        {"2.5", "2.5 Day Trip", 34, " -  2"},   {"7 days", "7 Day Trip", 35, " -  7"},
        {"150", "150 Day Trip", 34, " - %150"},
    };
    for (const auto& c : cases) {
        TestApp t;
        t.dir.write("KOFFERIX.DAT", kOneItem);
        t.dir.write("tripcats.dat", kCategories);
        t.terminal.type("P").type(c.entry).type("\rE");
        const testing::RunResult result = t.run();
        EXPECT_TRUE(result.exited) << "entry '" << c.entry << "'";
        EXPECT_EQ(t.dir.read("lpt1.prn"), oneItemReport(c.tripLine, c.column, c.quantity))
            << "entry '" << c.entry << "'";
        // Even an empty or wordy entry is no error: nothing may reach the log.
        EXPECT_FALSE(t.dir.exists("kofferix.err")) << "entry '" << c.entry << "'";
    }
}

TEST(PrintScreen, EntryWhoseNumberCannotBeHeldGivesANoDayTrip) {
    TestApp t;
    t.dir.write("KOFFERIX.DAT", kOneItem);
    t.dir.write("tripcats.dat", kCategories);
    t.app.state.tripDays = 9;  // what an earlier visit left
    // Here the entry is not cut at its first odd character as "7 days" is: it fails with 13. The
    // trip length must then be 0 and not the 9 left from before, and the report is printed all the
    // same.
    t.terminal.type("1.5%\r");
    t.runScreen([](App& app) { printListScreen(app.session, app.list); });
    const std::vector<std::string> log = testing::logLines(t.dir);
    ASSERT_EQ(log.size(), 1U);
    EXPECT_EQ(testing::countCode(log, 13), 1);
    EXPECT_EQ(t.dir.read("lpt1.prn"), oneItemReport("0 Day Trip", 35, " -  0"));
}

TEST(PrintScreen, WholeFileGroupedInFileOrderOnTheSecondPort) {
    // The second argument picks the port, so the report goes to lpt2.prn and lpt1.prn is never
    // made. The data file is found although its name on disk is in another letter case.
    TestApp t({"trip.dat", "2"});
    // Codes C and c share the title Clothes but count as different when neighbours are compared,
    // so the heading is printed twice. Each change of code adds two spacers, a heading and a
    // spacer. Shirt needs .5 x 5 = 2.5, rounded to 2; a rate of 0 prints no quantity.
    t.dir.write("TRIP.DAT", record("Socks", "C", " 1") + record("Shirt", "c", " .5") +
                                record("Map", "Q", " 0") + record("Tent", "G", " 0") +
                                record("Pegs", "G", " 2"));
    t.dir.write("tripcats.dat", kCategories);
    t.terminal.type("P5\rE");
    t.run();
    // 2 + 5 items + 3 changes x 4 = 19 lines, 20 with the filler: 10 rows.
    const std::vector<std::string> rows{
        printedRow("*** Clothes ***", "*** UNKNOWN CATEGORY ***"),
        printedRow(" ", " "),
        printedRow("[ ]  Socks -  5", "[ ]  Map"),
        printedRow(" ", " "),
        printedRow(" ", " "),
        printedRow("*** Clothes ***", "*** Gear ***"),
        printedRow(" ", " "),
        printedRow("[ ]  Shirt -  2", "[ ]  Tent"),
        printedRow(" ", "[ ]  Pegs - 10"),
        printedRow(" ", "[ ]  "),
    };
    EXPECT_EQ(t.dir.read("lpt2.prn"), printedReport("5 Day Trip", 35, rows));
    EXPECT_FALSE(t.dir.exists("lpt1.prn"));
}

TEST(PrintScreen, FirstCategoryMissingPrintsNothing) {
    struct Case {
        const char* what;
        std::string items;
        std::string categories;
        int loggedReads;  // loads that ran past the end of their data (62)
    };
    const Case cases[] = {
        {"first item's category unknown", record("Map", "Q", " 0") + kOneItem, kCategories, 0},
        {"no items", "", kCategories, 1},
        {"no categories", kOneItem, "", 1},
    };
    for (const auto& c : cases) {
        TestApp t;
        t.dir.write("KOFFERIX.DAT", c.items);
        t.dir.write("tripcats.dat", c.categories);
        t.terminal.type("7\r");
        t.runScreen([](App& app) { printListScreen(app.session, app.list); });
        EXPECT_EQ(t.trimmedRow(23), std::string(27, ' ') + " Error in Category File") << c.what;
        EXPECT_EQ(t.attr(23, 28), 0x4F) << c.what;
        EXPECT_EQ(t.app.console.attribute(), 0x07) << c.what;
        // The test clock starts at 0 and moves only as the program waits, so this is exactly how
        // long the message is held.
        EXPECT_EQ(t.clock.steady(), std::chrono::milliseconds(1500)) << c.what;
        EXPECT_EQ(t.trimmedRow(16), "") << c.what << ": nothing printed";
        EXPECT_FALSE(t.dir.exists("lpt1.prn")) << c.what;
        EXPECT_EQ(testing::countCode(testing::logLines(t.dir), 62), c.loggedReads) << c.what;
    }
}

TEST(PrintScreen, MissingFileIsLoggedAndShownUnderTheScreen) {
    struct Case {
        const char* what;
        bool dataFile;
        std::string logged;
        std::string notice;  // row 23, trimmed
    };
    // " Data file Trip.dat not found " is 30 characters: column 25, below the screen's messages;
    // " tripcats.dat not found in the current folder " is 46: column 17.
    const Case cases[] = {
        {"data file missing", false,
         "Data File Trip.dat not found on drive/subdirectory on 03-09-2024 at 08:15",
         std::string(24, ' ') + " Data file Trip.dat not found"},
        {"category file missing", true,
         "Category File tripcats.dat not found in the current folder on 03-09-2024 at 08:15",
         std::string(16, ' ') + " tripcats.dat not found in the current folder"},
    };
    for (const Case& c : cases) {
        TestApp t;
        t.app.state.dataFileName = "Trip.dat";
        if (c.dataFile) t.dir.write("TRIP.DAT", kOneItem);
        t.terminal.type("7\r");
        // Stays empty if the screen returns normally, so the comparison with `changeFile` below
        // also proves that the exception was thrown.
        std::optional<Resume> resumed;
        t.runScreen([&](App& app) {
            // The screen leaves by an exception that names where the program goes on. It is caught
            // inside the callback so that the test can still look at what the screen left on the
            // terminal.
            try {
                printListScreen(app.session, app.list);
            } catch (const Continuation& continuation) {
                resumed = continuation.where;
            }
        });
        EXPECT_EQ(resumed, Resume::changeFile) << c.what;
        const std::vector<std::string> log = testing::logLines(t.dir);
        ASSERT_EQ(log.size(), 1U) << c.what;
        EXPECT_EQ(log[0], c.logged) << c.what;
        EXPECT_EQ(t.terminal.beeps(), 1) << c.what;
        EXPECT_EQ(t.trimmedRow(23), c.notice) << c.what;
        EXPECT_EQ(t.attr(23, 25), 0x4F) << c.what;
        EXPECT_EQ(t.trimmedRow(10), std::string(28, ' ') + " Loading Packing Data") << c.what;
        // The data file is loaded before the category file is looked for. If the data file is
        // missing, row 12 stays empty and the item count is 0; if only the categories are missing,
        // the message is up and the one item is already in the table.
        EXPECT_EQ(t.trimmedRow(12).empty(), !c.dataFile) << c.what;
        EXPECT_EQ(t.clock.steady(), std::chrono::milliseconds(1500)) << c.what;
        EXPECT_EQ(t.itemCount(), c.dataFile ? 1.0F : 0.0F) << c.what;
        EXPECT_FALSE(t.dir.exists("lpt1.prn")) << c.what;
    }
}

// The category file beside a data file in another folder is found, and the loading message says
// which file it reads; where there is none, the message says where it was looked for.
TEST(PrintScreen, TheCategoryFileBesideTheDataFile) {
    {
        TestApp t;
        // The folders and the file have other letter cases on disk, so each part of the path has
        // to be matched without regard to case. The message shows the folder as the data file name
        // spells it, not as the disk does.
        t.app.state.dataFileName = "TRIPS/SUMMER/BEACH.DAT";
        std::filesystem::create_directories(t.dir.path() / "Trips" / "Summer");
        t.dir.write("Trips/Summer/beach.dat", record("Towel", "B", " 0"));
        t.dir.write("Trips/Summer/tripcats.dat", "B,Beach\r\n");
        t.terminal.type("7\r");
        t.runScreen([](App& app) { printListScreen(app.session, app.list); });
        EXPECT_NE(t.dir.read("lpt1.prn").find("*** Beach ***"), std::string::npos);
        // 55 characters: column 13.
        EXPECT_EQ(t.trimmedRow(12),
                  std::string(12, ' ') + " Loading Category List from TRIPS/SUMMER/tripcats.dat");
    }
    {
        // A name given as an argument is turned to upper case, which is why the log says
        // TRIPS/SUMMER. With no category file in either place, the log names both folders that
        // were searched.
        TestApp t({"Trips/Summer/beach.dat"});
        std::filesystem::create_directories(t.dir.path() / "Trips" / "Summer");
        t.dir.write("Trips/Summer/beach.dat", record("Towel", "B", " 0"));
        t.terminal.type("P7\r");
        t.run();
        EXPECT_EQ(testing::logLines(t.dir),
                  std::vector<std::string>{"Category File tripcats.dat not found in the current folder or in "
                                           "TRIPS/SUMMER on 03-09-2024 at 08:15"});
        EXPECT_NE(t.trimmedRow(2).find("Change Data File Name"), std::string::npos);
    }
}

TEST(PrintScreen, MissingFileLeadsToTheChangeFileScreenWithTheSameName) {
    TestApp t({"trip.dat"});
    t.terminal.type("P7\r");
    t.run();
    // The script ends with the trip length, so the terminal still shows the screen the program
    // went on to by itself, with the name that was not found offered again.
    EXPECT_NE(t.trimmedRow(2).find("Change Data File Name"), std::string::npos);
    EXPECT_NE(t.trimmedRow(10).find(" TRIP.DAT"), std::string::npos);
    EXPECT_EQ(testing::logLines(t.dir).size(), 1U);
}

TEST(PrintScreen, PrinterThatCannotBeOpenedIsLoggedStepByStepAndTheMenuReturns) {
    TestApp t;
    t.dir.write("KOFFERIX.DAT", kOneItem);
    t.dir.write("tripcats.dat", kCategories);
    // A directory with the port's name makes the opening fail. That is logged once as 68, and each
    // later write step finds no open channel and logs 52; the report is not broken off at the
    // first failure.
    std::filesystem::create_directory(t.dir.path() / "lpt1.prn");
    t.terminal.type("P7\r");
    t.run();
    const std::vector<std::string> log = testing::logLines(t.dir);
    // The heading's four write steps; two rows of left entry, right entry and right quantity (the
    // left lines have no rate); the form feed.
    ASSERT_EQ(log.size(), 1U + 4 + 2 * 3 + 1);
    EXPECT_EQ(log[0], "Untrapped Error Code  68  occurred at 08:15:44 on 03-09-2024")
        << "after the 2 s of the about box";
    EXPECT_EQ(testing::countCode(log, 52), 4 + 2 * 3 + 1);
    EXPECT_TRUE(menuShown(t));
}

// A printer that keeps what the terminal showed when it was opened (a print server may keep the
// opening waiting), when the first byte reached it, and when it was closed (a print command's end
// may be awaited).
class WatchingPrinter final : public PrinterPorts {
public:
    explicit WatchingPrinter(const testing::FakeTerminal& terminal) : m_terminal(terminal) {}
    OpenedPort open(int, const std::string&) override {
        // Overwritten at each opening, as `shownAtClosing` is at each closing, while `shown` keeps
        // the first write alone. A test that prints twice must read the opening screen before the
        // second visit.
        shownAtOpening = m_terminal.lastScreen();
        return {std::make_unique<Target>(*this), 0};
    }
    std::optional<ScreenBuffer> shownAtOpening;
    std::optional<ScreenBuffer> shown;
    std::optional<ScreenBuffer> shownAtClosing;

private:
    struct Target final : OutputTarget {
        explicit Target(WatchingPrinter& owner) : m_owner(owner) {}
        TransferResult write(std::string_view bytes) override {
            if (!m_owner.shown) m_owner.shown = m_owner.m_terminal.lastScreen();
            // Reports every byte as taken and no error, so the report runs to its end and no
            // failure notice disturbs the screens kept here.
            return {bytes.size(), 0};
        }
        int finish() override {
            m_owner.shownAtClosing = m_owner.m_terminal.lastScreen();
            return 0;
        }
        // Each target points back to its printer, and the console may hold a target until the
        // program object is gone. The printer must therefore be declared before the `App` that
        // uses it.
        WatchingPrinter& m_owner;
    };
    const testing::FakeTerminal& m_terminal;
};

TEST(PrintScreen, ProgressMessagesAreOnTheTerminalWhileTheReportGoesOut) {
    // A printer can take its time with every byte: what the user sees meanwhile must be the
    // screen's messages, not the prompt as it stood when the entry was typed.
    TestApp t;
    t.dir.write("KOFFERIX.DAT", kOneItem);
    t.dir.write("tripcats.dat", kCategories);
    WatchingPrinter printer(t.terminal);
    // A second program on the same terminal, clock and files, but with the watching printer in
    // place of the usual ports. It is run without the `runScreen` helper, so the messages have to
    // reach the terminal through the screen's own doing.
    App app(Platform{t.terminal, t.clock, t.files, printer}, {});
    t.terminal.type("7\r");
    printListScreen(app.session, app.list);
    // Both moments are checked because either can block: the four messages, Printing included,
    // must be up before the port is opened, not just before the first byte.
    for (const auto& shown : {printer.shownAtOpening, printer.shown}) {
        ASSERT_TRUE(shown.has_value());
        EXPECT_NE(shown->rowText(10).find(" Loading Packing Data "), std::string::npos);
        EXPECT_NE(shown->rowText(12).find(" Loading Category List "), std::string::npos);
        EXPECT_NE(shown->rowText(14).find(" Developing Packing List "), std::string::npos);
        EXPECT_NE(shown->rowText(16).find(" Printing Packing List "), std::string::npos);
    }
    // The next visit's load closes the channel the report left open.
    t.terminal.type("3\r");
    printListScreen(app.session, app.list);
    ASSERT_TRUE(printer.shownAtClosing.has_value());
    // Closing may block too, so the second visit has to show its first message before it closes
    // the old channel.
    EXPECT_NE(printer.shownAtClosing->rowText(10).find(" Loading Packing Data "), std::string::npos);
}

TEST(PrintScreen, TwoReportsInOneRun) {
    TestApp t;
    t.dir.write("KOFFERIX.DAT", kOneItem);
    t.dir.write("tripcats.dat", kCategories);
    t.terminal.type("P7\rP3\rE");
    const testing::RunResult result = t.run();
    EXPECT_TRUE(result.exited);
    EXPECT_EQ(result.status, 0);
    EXPECT_FALSE(t.app.console.printerOpen()) << "the exit closes the channel the report left open";
    // The port is opened anew for the second report, and its bytes must be added after those of
    // the first, not replace them.
    EXPECT_EQ(t.dir.read("lpt1.prn"),
              oneItemReport("7 Day Trip", 35, " -  7") + oneItemReport("3 Day Trip", 35, " -  3"));
    EXPECT_FALSE(t.dir.exists("kofferix.err"));
}

TEST(PrintScreen, PrintsThroughACommand) {
    TestApp t;
    // A target that starts with a bar is a command that gets the report as its input. A new
    // command runs for each report, so it has to append with >>; a single > would leave just the
    // second one.
    t.printers = ConfiguredPrinterPorts(PrinterSettings{{"|cat >> piped.prn", "lpt2.prn"}}, t.dir.path());
    t.dir.write("KOFFERIX.DAT", kOneItem);
    t.dir.write("tripcats.dat", kCategories);
    t.terminal.type("P7\rP3\rE");
    const testing::RunResult result = t.run();
    EXPECT_TRUE(result.exited);
    EXPECT_EQ(result.status, 0);
    // The first command had its input ended by its report and was collected by the next load; the
    // second by the exit.
    EXPECT_EQ(t.dir.read("piped.prn"),
              oneItemReport("7 Day Trip", 35, " -  7") + oneItemReport("3 Day Trip", 35, " -  3"));
    EXPECT_FALSE(t.dir.exists("kofferix.err"));
}

TEST(PrintScreen, DataFileCutAtTheTableIsNamedAndPrintedWhole) {
    TestApp t;
    std::string items;
    // One item more than the table holds, with codes that alternate so that every item after the
    // first changes category. This gives the longest list a full table can make: 2 + 200 + 4 x 199
    // = 998 lines.
    for (int i = 1; i <= ItemTable::kCapacity + 1; ++i)
        items += record("Item " + std::to_string(i), i % 2 == 0 ? "C" : "G", " 1");
    t.dir.write("KOFFERIX.DAT", items);
    t.dir.write("tripcats.dat", kCategories);
    t.terminal.type("1\r");
    t.runScreen([](App& app) { printListScreen(app.session, app.list); });
    bool noticeShown = false;
    // The notice is wiped before the screen ends, so it is looked for in the frames shown along
    // the way and not in the final screen.
    for (const ScreenBuffer& frame : t.terminal.frames())
        noticeShown = noticeShown ||
                      frame.rowText(23).find(" Only the first 200 items were loaded ") != std::string::npos;
    EXPECT_TRUE(noticeShown);
    EXPECT_EQ(t.trimmedRow(23), "") << "the notice is gone once the list is developed";
    EXPECT_EQ(t.app.list.count(), 2 + 200 + 4 * 199);
    const std::string printed = t.dir.read("lpt1.prn");
    EXPECT_NE(printed.find("[ ]  Item 200 -  1"), std::string::npos);
    EXPECT_EQ(printed.find("Item 201"), std::string::npos);
    EXPECT_EQ(printed.substr(printed.size() - 3), "\f\r\n");
}

TEST(PrintScreen, DataFileThatCannotBeOpenedIsNamedAndNothingIsPrinted) {
    TestApp t;
    // A directory in place of the data file exists but cannot be opened as a file. This is a
    // different case from a missing file: it is logged as 75 and the screen returns normally,
    // without the exception that leads to the change of file name.
    std::filesystem::create_directory(t.dir.path() / "KOFFERIX.DAT");
    t.dir.write("tripcats.dat", kCategories);
    t.terminal.type("7\r");
    t.runScreen([](App& app) { printListScreen(app.session, app.list); });
    bool noticeShown = false;
    for (const ScreenBuffer& frame : t.terminal.frames())
        noticeShown = noticeShown || frame.rowText(23).find(" Data file KOFFERIX.DAT cannot be opened ") !=
                                         std::string::npos;
    EXPECT_TRUE(noticeShown);
    const auto lines = testing::logLines(t.dir);
    EXPECT_EQ(testing::countCode(lines, 75), 1);
    EXPECT_LE(testing::countCode(lines, 52), 1);
    EXPECT_FALSE(t.dir.exists("lpt1.prn"));
}

}  // namespace
}  // namespace kofferix

namespace kofferix {
namespace {

TEST(PrintScreen, AReportThatDidNotReachThePrinterSaysWhyBeforeTheMenu) {
    struct Case {
        const char* what;
        std::string lpt1;    // the first port's target, relative to the test directory
        std::string notice;  // empty: none
        std::size_t column;  // where the centred notice starts, from 0
    };
    // The first case fails when the port is opened; the second opens, but the device refuses what
    // is written to it. The last is the counter-check that a report that arrives gives no notice
    // and no log.
    const Case cases[] = {
        {"a port that cannot be opened", "no-such-dir/lpt1.prn",
         " Not printed: folder \"no-such-dir\" not found ", 17},
        {"a device that refuses bytes", "/dev/full",
         " Not printed: the printer at /dev/full is out of paper ", 11},
        {"a report that reached its file", "lpt1.prn", "", 0},
    };
    for (const Case& c : cases) {
        TestApp t;
        t.printers = ConfiguredPrinterPorts(PrinterSettings{{c.lpt1, "lpt2.prn"}}, t.dir.path());
        t.dir.write("KOFFERIX.DAT", kOneItem);
        t.dir.write("tripcats.dat", kCategories);
        // No key follows the Enter, so the notice has to go away by itself before the screen ends.
        t.terminal.type("7\r");
        t.runScreen([](App& app) { printListScreen(app.session, app.list); });
        std::size_t noticeFrames = 0;
        for (const ScreenBuffer& frame : t.terminal.frames()) {
            const std::string row = frame.rowText(23);
            if (row.find("Not printed") == std::string::npos) continue;
            ++noticeFrames;
            EXPECT_EQ(row.find(c.notice), c.column) << c.what << ": centred";
            // `find` counts from 0 and the screen's columns from 1, hence the + 1.
            EXPECT_EQ(frame.at(23, static_cast<int>(c.column) + 1).attr, 0x4F)
                << c.what << ": bright white on red";
        }
        // Without this check a notice that never appeared would pass, since the expectations
        // inside the loop would not run at all.
        EXPECT_EQ(noticeFrames > 0, !c.notice.empty()) << c.what;
        EXPECT_EQ(t.trimmedRow(23), "") << c.what << ": the notice is gone before the menu";
        EXPECT_EQ(t.dir.exists("kofferix.err"), !c.notice.empty())
            << c.what << ": the log lines are as before";
    }
}

}  // namespace
}  // namespace kofferix
