// SPDX-License-Identifier: MIT
#include "packing/report.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "packing/printed.h"
#include "support/error_log.h"
#include "support/test_app.h"

namespace kofferix {
namespace {

using testing::printedReport;
using testing::printedRow;
using testing::TempDir;
using testing::TestApp;

// Puts `lines` into the packing list as a development would leave it: the rest of the list empty.
void setList(App& app, const std::vector<ListLine>& lines) {
    // Slots count from 1 up to kCapacity inclusive, and all of them are blanked first, so that no
    // line of an earlier list stands behind the new count.
    for (int line = 1; line <= PackingList::kCapacity; ++line)
        app.list[line] = ListLine{};
    // The index goes up before each store: the first line lands in slot 1, and after the loop the
    // index is the number of lines, 0 for an empty vector. Nothing here checks the size, so
    // callers must keep within kCapacity.
    int index = 0;
    for (const auto& line : lines)
        app.list[++index] = line;
    app.list.setCount(index);
}

// Returns what lpt1.prn holds after one report, so it serves only tests that print to the first
// port. Those that choose another port or replace the printers call setList and runScreen
// themselves.
std::string runReport(TestApp& t, const std::vector<ListLine>& lines, float tripDays) {
    setList(t.app, lines);
    t.app.state.tripDays = tripDays;
    t.runScreen([](App& app) { printReport(app.console, app.trap, app.list, app.state); });
    return t.dir.read("lpt1.prn");
}

// Three lines make two rows: the left column takes the first two, the right one takes the item and
// then the filler, a box without a name. The quantity is rate times days, 1 * 7.
TEST(PrintReport, OneItemSharesItsRowWithTheHeadingAndLeavesABareBox) {
    TestApp t;
    const std::string printed = runReport(t, {{"*** Clothes ***", ""}, {" ", ""}, {"Socks", " 1"}}, 7);
    EXPECT_EQ(printed,
              printedReport("7 Day Trip", 35,
                            {printedRow("*** Clothes ***", "[ ]  Socks -  7"), printedRow(" ", "[ ]  ")}));
    // The message itself opens with a blank, at column 29 after 28 blanks, and that cell is the
    // one whose colour the next check reads.
    EXPECT_EQ(t.trimmedRow(16), std::string(28, ' ') + " Printing Packing List");
    EXPECT_EQ(t.attr(16, 29), 0x20);
    // The message has its own attribute, 0x20; by the time the report returns the console must be
    // writing in 0x07.
    EXPECT_EQ(t.app.console.attribute(), 0x07);
    EXPECT_FALSE(t.dir.exists("kofferix.err"));
    // The channel is left open for the next closeAllFiles.
    EXPECT_TRUE(t.app.console.printerOpen());
}

TEST(PrintReport, QuantityForTheTripAndTheTripLine) {
    struct Case {
        float days;
        const char* rate;
        const char* tripLine;
        int tripColumn;
        const char* right;
    };
    // The trip line is centred on column 40: its column is 40 less half its length, with a half
    // dropped. "7 Day Trip" has 10 characters and starts at 35, "-3 Day Trip" has 11 and starts at
    // 34 (from 34.5), "12345 Day Trip" has 14 and starts at 33.
    const Case cases[] = {
        {7, " 1", "7 Day Trip", 35, "[ ]  Tent -  7"},
        {7, " .5", "7 Day Trip", 35, "[ ]  Tent -  4"},
        {5, " .5", "5 Day Trip", 35, "[ ]  Tent -  2"},  // 2.5 goes to the even 2
        {3, " .1428571", "3 Day Trip", 35, "[ ]  Tent -  0"},
        {7, " 0", "7 Day Trip", 35, "[ ]  Tent"},
        {7, "0", "7 Day Trip", 35, "[ ]  Tent"},
        {7, "", "7 Day Trip", 35, "[ ]  Tent"},
        {7, "none", "7 Day Trip", 35, "[ ]  Tent"},
        {0, " 1", "0 Day Trip", 35, "[ ]  Tent -  0"},
        {-3, " 1", "-3 Day Trip", 34, "[ ]  Tent - -3"},
        {-3, " 5", "-3 Day Trip", 34, "[ ]  Tent - %-15"},
        {3, " 50", "3 Day Trip", 35, "[ ]  Tent - %150"},
        {100, " 1", "100 Day Trip", 34, "[ ]  Tent - %100"},
        {2.5F, " 2", "2.5 Day Trip", 34, "[ ]  Tent -  5"},
        {14, " 9.090909E-02", "14 Day Trip", 34, "[ ]  Tent -  1"},
        {12345, " 1", "12345 Day Trip", 33, "[ ]  Tent - %12345"},
    };
    for (const auto& c : cases) {
        TestApp t;
        // The heading and the blank line fill the left column, so the item under test stands alone
        // at the top of the right one and only that entry changes from case to case.
        const std::string printed = runReport(t, {{"*** Gear ***", ""}, {" ", ""}, {"Tent", c.rate}}, c.days);
        EXPECT_EQ(printed, printedReport(c.tripLine, c.tripColumn,
                                         {printedRow("*** Gear ***", c.right), printedRow(" ", "[ ]  ")}))
            << "days " << c.days << " rate '" << c.rate << "'";
    }
}

TEST(PrintReport, EvenCountPairsTheHalvesAndPutsAHeadingOnTheRight) {
    TestApp t;
    const std::string printed = runReport(t,
                                          {{"*** Clothes ***", ""},
                                           {" ", ""},
                                           {"Socks", " 1"},
                                           {" ", ""},
                                           {" ", ""},
                                           {"*** Gear ***", ""},
                                           {" ", ""},
                                           {"Tent", " 0"}},
                                          7);
    EXPECT_EQ(printed, printedReport("7 Day Trip", 35,
                                     {printedRow("*** Clothes ***", " "), printedRow(" ", "*** Gear ***"),
                                      printedRow("[ ]  Socks -  7", " "), printedRow(" ", "[ ]  Tent")}));
}

// Of five lines the left column takes three and the right two, so the third row has nothing to its
// right and gets the bare box. Shirt comes to .5 * 4 = 2.
TEST(PrintReport, OddCountEndsTheRightColumnWithTheFiller) {
    TestApp t;
    const std::string printed = runReport(
        t, {{"*** Clothes ***", ""}, {" ", ""}, {"Socks", " 1"}, {"Shirt", " .5"}, {"Hat", " 0"}}, 4);
    EXPECT_EQ(printed, printedReport("4 Day Trip", 35,
                                     {printedRow("*** Clothes ***", "[ ]  Shirt -  2"),
                                      printedRow(" ", "[ ]  Hat"), printedRow("[ ]  Socks -  4", "[ ]  ")}));
}

// The first character decides about the box: a blank or a star means none, and an empty name gets
// one. The quantity is decided apart from that, so " Spare" has no box but still prints 1 * 2, and
// the empty name with rate 1 prints box and quantity with nothing between.
TEST(PrintReport, NamesThatLookLikeHeadingsOrAreEmpty) {
    TestApp t;
    const std::string printed = runReport(
        t, {{"*** Kit ***", ""}, {" ", ""}, {" Spare", " 1"}, {"*Star", " 0"}, {"", " 1"}, {"", " 0"}}, 2);
    EXPECT_EQ(printed, printedReport("2 Day Trip", 35,
                                     {printedRow("*** Kit ***", "*Star"), printedRow(" ", "[ ]   -  2"),
                                      printedRow(" Spare -  2", "[ ]  ")}));
}

// The page is 80 columns wide. A piece that would run past column 80 moves whole to the start of
// the next line, and a line filled exactly to column 80 breaks by itself, before the row's own
// line end.
TEST(PrintReport, EntriesThatDoNotFitTheirColumn) {
    const std::string n28(28, 'N');
    const std::string n31(31, 'N');
    const std::string n32(32, 'N');
    const std::string n40(40, 'L');
    const std::string longHeading = "*** " + std::string(30, 'T') + " ***";  // 38 characters
    struct Case {
        const char* what;
        ListLine left;
        ListLine right;
        std::string rows;  // the printed lines of the one row, line ends included
    };
    // On the right the box takes columns 45 to 49 and the name starts at 50. So 31 letters end
    // exactly at 80, and the two line ends leave an empty line; 32 would reach 81 and move down.
    // With 28 letters the name ends at 77, " - " fills 78 to 80, and the 12 of 4 * 3 goes below.
    // On the left, 40 letters and a quantity end at column 54, already past 45, so the right entry
    // starts on a new line.
    const Case cases[] = {
        {"right name moved whole below its box",
         {"A", " 0"},
         {n32, " 1"},
         testing::PrintedLine().at(5, "[ ]  A").at(45, "[ ]  ").bytes() + "\r\n" + n32 + " -  3\r\n"},
        {"right name ending at column 80",
         {"A", " 0"},
         {n31, " 0"},
         testing::PrintedLine().at(5, "[ ]  A").at(45, "[ ]  " + n31).bytes() + "\r\n\r\n"},
        {"quantity split after column 80",
         {"A", " 0"},
         {n28, " 4"},
         testing::PrintedLine().at(5, "[ ]  A").at(45, "[ ]  " + n28 + " - ").bytes() + "\r\n12\r\n"},
        {"left entry past column 44",
         {n40, " 1"},
         {"B", " 0"},
         testing::PrintedLine().at(5, "[ ]  " + n40 + " -  3").bytes() + "\r\n" +
             testing::PrintedLine().at(45, "[ ]  B").bytes() + "\r\n"},
        {"right heading longer than 36",
         {"A", " 0"},
         {longHeading, ""},
         testing::PrintedLine().at(5, "[ ]  A").at(45, "").bytes() + "\r\n" + longHeading + "\r\n"},
    };
    for (const auto& c : cases) {
        TestApp t;
        const std::string printed = runReport(t, {c.left, c.right}, 3);
        // Put together by hand because printedReport adds one line end per row, while the rows
        // here carry their own, sometimes two for a single row.
        const std::string expected =
            testing::printedHeading("3 Day Trip", 35, "03-09-2024") + c.rows + "\f\r\n";
        EXPECT_EQ(printed, expected) << c.what;
    }
}

// Only the very last character counts: a 2 there selects the second port, even when it is the
// whole tail. A blank after the 2, or a 2 inside the name, leaves the first port.
TEST(PrintReport, LastCharacterOfTheTailChoosesThePort) {
    struct Case {
        const char* tail;
        const char* port;
    };
    const Case cases[] = {{"", "lpt1.prn"},
                          {"TRIP.DAT 2", "lpt2.prn"},
                          {"2", "lpt2.prn"},
                          {"TRIP.DAT 2 ", "lpt1.prn"},
                          {"TRIP2.DAT", "lpt1.prn"}};
    for (const auto& c : cases) {
        TestApp t;
        t.app.state.commandTail = c.tail;
        setList(t.app, {{"*** Gear ***", ""}, {" ", ""}, {"Tent", " 0"}});
        t.runScreen([](App& app) { printReport(app.console, app.trap, app.list, app.state); });
        // The port not chosen must not even be created, so its file is checked as well.
        const std::string other = std::string(c.port) == "lpt1.prn" ? "lpt2.prn" : "lpt1.prn";
        EXPECT_TRUE(t.dir.exists(c.port)) << "tail '" << c.tail << "'";
        EXPECT_FALSE(t.dir.exists(other)) << "tail '" << c.tail << "'";
    }
}

// Four lines: on the left a heading and an item with a rate, on the right two items, one with a
// rate. Its write steps: four for the heading, three for the first row, four for the second (its
// left quantity writes), and the form feed.
const std::vector<ListLine> kTwoRows{{"*** Gear ***", ""}, {"Tent", " 1"}, {"Rope", " 0"}, {"Pegs", " 2"}};
// 4 + 3 + 4 + 1. The tests below take the expected size of the error log from this number, so it
// has to change together with kTwoRows.
constexpr int kTwoRowsWriteSteps = 12;

// A failed opening does not stop the report. It logs code 68 once, then each of the 12 write steps
// finds no open channel and logs 52, which makes 13 lines.
TEST(PrintReport, PrinterThatCannotBeOpenedFailsEveryWriteStep) {
    TestApp t;
    // A directory under the port's name exists but cannot be opened for writing.
    std::filesystem::create_directory(t.dir.path() / "lpt1.prn");
    setList(t.app, kTwoRows);
    t.app.state.tripDays = 3;
    t.runScreen([](App& app) { printReport(app.console, app.trap, app.list, app.state); });

    const std::vector<std::string> log = testing::logLines(t.dir);
    ASSERT_EQ(log.size(), 1U + kTwoRowsWriteSteps);
    EXPECT_EQ(log[0], "Untrapped Error Code  68  occurred at 08:15:42 on 03-09-2024");
    EXPECT_EQ(testing::countCode(log, 52), kTwoRowsWriteSteps);
    EXPECT_EQ(t.trimmedRow(16), std::string(28, ' ') + " Printing Packing List");
    EXPECT_FALSE(t.app.console.printerOpen());
}

// Here the opening succeeds, since /dev/full refuses only the writing, so no 68 appears. The first
// step logs 27 and closes the channel; the 11 steps left log 52.
TEST(PrintReport, WriteTheDeviceRefusesClosesTheChannel) {
    TestApp t;
    t.printers = ConfiguredPrinterPorts(PrinterSettings{{"/dev/full", "lpt2.prn"}}, t.dir.path());
    setList(t.app, kTwoRows);
    t.app.state.tripDays = 3;
    t.runScreen([](App& app) { printReport(app.console, app.trap, app.list, app.state); });

    const std::vector<std::string> log = testing::logLines(t.dir);
    ASSERT_EQ(log.size(), static_cast<std::size_t>(kTwoRowsWriteSteps));
    EXPECT_EQ(testing::countCode(log, 27), 1) << "a full device is out of paper";
    // Searching backwards from position 0 can match only at the start, so this is a test for the
    // prefix.
    EXPECT_EQ(log[0].rfind("Untrapped Error Code  27 ", 0), 0U);
    EXPECT_EQ(testing::countCode(log, 52), kTwoRowsWriteSteps - 1);
    EXPECT_FALSE(t.app.console.printerOpen());
}

TEST(PrintReport, PrinterThatTakesNothingTimesOutAndTheRestFailAsNotOpen) {
    TestApp t;
    // A named pipe whose reader never reads, already full.
    const std::filesystem::path pipePath = t.dir.path() / "stalled";
    ASSERT_EQ(mkfifo(pipePath.c_str(), 0600), 0);
    // Opened for reading and writing, the pipe does not wait for a partner and has a reader for as
    // long as this descriptor lives, so the report's opening succeeds and its writes stall instead
    // of breaking the pipe. Without O_NONBLOCK the filling loop below would block for good.
    const int reader = ::open(pipePath.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    const std::string fill(4096, 'f');
    while (::write(reader, fill.data(), fill.size()) > 0) {
    }
    PrinterSettings settings{{"stalled", "lpt2.prn"}};
    // A short limit keeps the test quick. Only the first write step runs into it and logs 24; the
    // 11 after it log 52.
    settings.stallLimit = std::chrono::milliseconds{200};
    t.printers = ConfiguredPrinterPorts(settings, t.dir.path());
    setList(t.app, kTwoRows);
    t.app.state.tripDays = 3;
    t.runScreen([](App& app) { printReport(app.console, app.trap, app.list, app.state); });
    ::close(reader);

    const std::vector<std::string> log = testing::logLines(t.dir);
    ASSERT_EQ(log.size(), static_cast<std::size_t>(kTwoRowsWriteSteps));
    EXPECT_EQ(log[0], "Untrapped Error Code  24  occurred at 08:15:42 on 03-09-2024");
    EXPECT_EQ(testing::countCode(log, 52), kTwoRowsWriteSteps - 1);
}

// The bar at the front of the setting makes it a command that gets the report as its input. This
// one does not read and sleeps far longer than the 200 ms it is given to end, so it must be left
// alive with its process number in the log.
TEST(PrintReport, PrintCommandThatOutlastsItsWaitIsLeftRunningAndLogged) {
    TestApp t;
    PrinterSettings settings{{"|sleep 100", "lpt2.prn"}};
    settings.commandEndLimit = std::chrono::milliseconds{200};
    t.printers = ConfiguredPrinterPorts(settings, t.dir.path());
    // The printer ports were just replaced, so the new object needs its own way to the log that
    // this test reads.
    t.printers.setNote([&t](const std::string& text) { t.app.trap.note(text); });
    setList(t.app, kTwoRows);
    t.app.state.tripDays = 3;
    t.runScreen([](App& app) { printReport(app.console, app.trap, app.list, app.state); });
    t.app.console.closeAllFiles();

    const std::vector<std::string> log = testing::logLines(t.dir);
    ASSERT_EQ(log.size(), 1U);
    const std::string lead = "Print command left running as process ";
    ASSERT_EQ(log[0].rfind(lead, 0), 0U) << log[0];
    // The number ends at the colon, where atoi stops reading.
    const pid_t pid = static_cast<pid_t>(std::atoi(log[0].c_str() + lead.size()));
    // Must hold before the calls of kill below: a process number of 0 or less would address whole
    // groups of processes, the test's own among them.
    ASSERT_GT(pid, 0);
    EXPECT_EQ(log[0], lead + std::to_string(pid) +
                          ": it had not ended 200 ms after its input at 08:15:42 on 03-09-2024");
    // Signal 0 delivers nothing and only tells whether the process exists. The SIGKILL after it
    // ends the sleeper, which would otherwise outlive the test.
    EXPECT_EQ(::kill(pid, 0), 0) << "the command was not left running";
    ::kill(pid, SIGKILL);
}

// 3 * 1E+30 is too large to round to a whole number. The step that fails logs code 6 and prints
// nothing, not even its " - ", while the name before it and the entries after it come out as
// usual.
TEST(PrintReport, QuantityThatCannotBeRoundedSkipsOnlyItsStep) {
    TestApp t;
    const std::string printed =
        runReport(t, {{"*** Gear ***", ""}, {"Tent", " 1E+30"}, {"Rope", " 0"}, {"B", ""}}, 3);
    const std::vector<std::string> log = testing::logLines(t.dir);
    ASSERT_EQ(log.size(), 1U);
    EXPECT_EQ(testing::countCode(log, 6), 1);
    EXPECT_EQ(printed,
              printedReport("3 Day Trip", 35,
                            {printedRow("*** Gear ***", "[ ]  Rope"), printedRow("[ ]  Tent", "[ ]  B")}));
}

TEST(PrintReport, CommandGetsTheEndOfItsInputWhenTheReportEnds) {
    TestApp t;
    t.printers =
        ConfiguredPrinterPorts(PrinterSettings{{"|cat > piped.prn && touch done", "lpt2.prn"}}, t.dir.path());
    // The shell makes "done" only after cat has met the end of its input and finished well, so the
    // appearance of that file proves that the report ended the input.
    setList(t.app, {{"*** Gear ***", ""}, {" ", ""}, {"Tent", " 1"}});
    t.app.state.tripDays = 2;
    t.runScreen([](App& app) { printReport(app.console, app.trap, app.list, app.state); });
    // The channel stays open, yet the command has all its input and can finish: the job goes out
    // now, not at the next load.
    EXPECT_TRUE(t.app.console.printerOpen());
    // The command runs alongside the test, so its result is polled for. The 30 seconds are only a
    // bound for a slow machine; the loop ends as soon as the file is there.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!t.dir.exists("done") && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(t.dir.exists("done"));
    EXPECT_EQ(t.dir.read("piped.prn"),
              printedReport("2 Day Trip", 35,
                            {printedRow("*** Gear ***", "[ ]  Tent -  2"), printedRow(" ", "[ ]  ")}));
    t.app.console.closeAllFiles();
    EXPECT_FALSE(t.dir.exists("kofferix.err"));
}

}  // namespace
}  // namespace kofferix
