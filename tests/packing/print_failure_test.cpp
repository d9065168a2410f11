// SPDX-License-Identifier: MIT
// A report that does not reach its printer says why: on the bottom row until a key is pressed, and
// in the line standard error gets once the program has ended. The log keeps its own lines.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "packing/print_screen.h"
#include "shell/program.h"
#include "support/error_log.h"
#include "support/print_server.h"
#include "support/scoped_variable.h"
#include "support/test_app.h"

namespace kofferix {
namespace {

using testing::PrivatePrintServer;
using testing::TestApp;

const std::string kOneItem = "\"Socks\",\"C\",\" 1\"\r\n";
const std::string kCategories = "C,Clothes\r\n";

// The texts row 23 showed while the screen ran, each once, in order.
std::vector<std::string> noticesShown(const TestApp& t) {
    std::vector<std::string> notices;
    for (const ScreenBuffer& frame : t.terminal.frames()) {
        std::string row = frame.rowText(23);
        row.erase(0, row.find_first_not_of(' '));
        row.erase(row.find_last_not_of(' ') + 1);
        if (!row.empty() && (notices.empty() || notices.back() != row)) notices.push_back(row);
    }
    return notices;
}

// Each test has a print server of its own, with the queue "Office" (the default).
class PrintFailure : public ::testing::Test {
protected:
    void SetUp() override {
        if (!PrivatePrintServer::program()) GTEST_SKIP() << "cupsd is not installed";
        ASSERT_TRUE(server.start()) << "the private print server did not start:\n" << server.messages();
    }
    testing::TempDir serverDir;
    PrivatePrintServer server{serverDir.path(), {{"Office", true}}};
    testing::ScopedVariable serverVariable{"CUPS_SERVER", server.socket()};
};

TEST_F(PrintFailure, EachCauseIsNamedOnTheScreenAndOnStandardError) {
    struct Case {
        const char* what;
        std::string lpt1;
        std::filesystem::path companion;
        std::function<void(PrivatePrintServer&)> before;
        std::string reason;
    };
    const std::filesystem::path companion = KOFFERIX_PRINT_BINARY;
    const auto nothing = [](PrivatePrintServer&) {};
    // The server goes silent, and at last stops, for the cases after the first that need it.
    const std::vector<Case> cases = {
        {"missing companion", "list.pdf", "/nonexistent/kofferix-print", nothing,
         "kofferix-print is missing"},
        {"unknown queue", "cups:Nowhere", companion, nothing, "print queue \"Nowhere\" unknown"},
        {"missing folder", "missing/lpt1.prn", companion, nothing, "folder \"missing\" not found"},
        {"missing device", "/dev/kofferix-no-lp", companion, nothing,
         "no printer at /dev/kofferix-no-lp (set KOFFERIX_LPT1)"},
        {"device out of paper", "/dev/full", companion, nothing, "the printer at /dev/full is out of paper"},
        {"silent print server", "cups:", companion, [](PrivatePrintServer& s) { s.silence(); },
         "the print server does not answer"},
        {"stopped print server", "cups:Office", companion, [](PrivatePrintServer& s) { s.stop(); },
         "the print server is not running"},
    };
    for (const Case& c : cases) {
        c.before(server);
        TestApp t;
        t.printers = ConfiguredPrinterPorts(PrinterSettings{{c.lpt1, "lpt2.prn"}, c.companion}, t.dir.path());
        t.dir.write("KOFFERIX.DAT", kOneItem);
        t.dir.write("tripcats.dat", kCategories);
        t.terminal.type("P7\r");
        t.run();
        const std::vector<std::string> notices = noticesShown(t);
        ASSERT_FALSE(notices.empty()) << c.what;
        EXPECT_EQ(notices.back(), "Not printed: " + c.reason) << c.what;
        const std::vector<UnprintedReport>& unprinted = t.app.console.unprintedReports();
        ASSERT_EQ(unprinted.size(), 1U) << c.what;
        EXPECT_EQ(unprintedReportLine(unprinted[0]),
                  "kofferix: the packing list of 08:15 was not printed: " + c.reason)
            << c.what;
        // The log is as before: the code of the first failure, then 52 for each write after it.
        const std::vector<std::string> log = testing::logLines(t.dir);
        ASSERT_FALSE(log.empty()) << c.what;
        EXPECT_EQ(log[0].rfind("Untrapped Error Code ", 0), 0U) << c.what;
        EXPECT_EQ(testing::countCode(log, 52), static_cast<int>(log.size()) - 1) << c.what;
    }
    server.goOn();
}

TEST(PrintFailureNotice, StandsUntilAKeyOrTenSecondsAndTakesTheKey) {
    struct Case {
        const char* what;
        bool keyPressed;
    };
    for (const Case c : {Case{"a key", true}, Case{"no key", false}}) {
        TestApp t;
        t.printers = ConfiguredPrinterPorts(PrinterSettings{{"missing/lpt1.prn", "lpt2.prn"}}, t.dir.path());
        t.dir.write("KOFFERIX.DAT", kOneItem);
        t.dir.write("tripcats.dat", kCategories);
        // A key typed before the notice shows does not end it; one typed 3 s later does, and the
        // menu never sees it.
        t.terminal.type("7\rx");
        if (c.keyPressed) t.terminal.later(std::chrono::milliseconds(3000)).type("P");
        const auto start = t.clock.steady();
        t.runScreen([](App& app) { printListScreen(app.session, app.list); });
        EXPECT_EQ(t.clock.steady() - start, std::chrono::milliseconds(c.keyPressed ? 3000 : 10000)) << c.what;
        EXPECT_TRUE(t.terminal.scriptEmpty()) << c.what;
        EXPECT_EQ(t.trimmedRow(23), "") << c.what << ": the notice is gone before the menu";
        EXPECT_EQ(t.terminal.beeps(), 1) << c.what;
    }
}

TEST(PrintFailureNotice, APrintCommandThatFailsAtItsEndIsNamedOnStandardError) {
    // The command has all the bytes when the report ends; its failure comes when its port is closed,
    // at the next load or at the end, and counts for that report.
    TestApp t;
    t.printers =
        ConfiguredPrinterPorts(PrinterSettings{{"|cat > /dev/null; exit 3", "lpt2.prn"}}, t.dir.path());
    t.dir.write("KOFFERIX.DAT", kOneItem);
    t.dir.write("tripcats.dat", kCategories);
    t.terminal.type("P7\rE");
    const testing::RunResult result = t.run();
    EXPECT_TRUE(result.exited);
    const std::vector<UnprintedReport>& unprinted = t.app.console.unprintedReports();
    ASSERT_EQ(unprinted.size(), 1U);
    EXPECT_EQ(unprintedReportLine(unprinted[0]),
              "kofferix: the packing list of 08:15 was not printed: the print command \"cat > /dev/null; "
              "exit 3\" failed (exit status 3)");
}

}  // namespace
}  // namespace kofferix
