// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "console/failure.h"
#include "packing/printed.h"
#include "platform/printer_ports.h"
#include "support/pdf_tools.h"
#include "support/print_server.h"
#include "support/scoped_variable.h"
#include "support/temp_dir.h"

namespace kofferix {
namespace {

using testing::PrivatePrintServer;
using testing::ScopedVariable;
using testing::TempDir;

// Prints reports to the queues of a private CUPS server and checks what arrives there. The fixture
// starts a server for each test and points CUPS_SERVER at its socket, so that jobs go there and
// not to the machine's own printers. The tests then open port 1 and go as far through write() and
// endInput() as the destination lets them: an unknown queue or a stopped server fails at the
// opening, a queue that refuses jobs only at endInput().
constexpr const char* kTitle = "Packing list, 3 day trip";

ConfiguredPrinterPorts queuePorts(const TempDir& dir, std::string setting) {
    return ConfiguredPrinterPorts(PrinterSettings{{std::move(setting), "lpt2.prn"}, KOFFERIX_PRINT_BINARY},
                                  dir.path());
}

std::string report() {
    return testing::printedReport("3 Day Trip", 35,
                                  {testing::printedRow("*** Kleidung ***", "[ ]  M\x81tze -  1"),
                                   testing::printedRow("[ ]  Z\x82lt \xc9\xcd\xbb", "[ ]  Socken -  3")});
}

// Each test runs its own print server, with the queue "Office" (the default) and "Closed", which
// refuses jobs.
class PrintQueue : public ::testing::Test {
protected:
    void SetUp() override {
        // The skips come before the start, so a machine without the programs reports a skipped
        // test and not a failed one.
        if (!PrivatePrintServer::program()) GTEST_SKIP() << "cupsd is not installed";
        if (!testing::havePdfTools()) GTEST_SKIP() << "pdftotext, pdfinfo and pdffonts are not installed";
        ASSERT_TRUE(server.start()) << "the private print server did not start:\n" << server.messages();
    }
    TempDir dir;
    TempDir serverDir;
    // The order of these members matters: they are initialised as declared, the server needs its
    // folder and the variable needs the server's socket name, which is asked for before SetUp()
    // starts the server. Destruction runs the other way round.
    PrivatePrintServer server{serverDir.path(), {{"Office", true}, {"Closed", false}}};
    ScopedVariable serverVariable{"CUPS_SERVER", server.socket()};
};

TEST_F(PrintQueue, TheReportArrivesAsOneTitledPdfJob) {
    // The second setting names no queue and has its prefix in capitals; it must reach the default
    // queue, which is "Office" too.
    for (const char* setting : {"cups:Office", "CUPS:"}) {
        // Without this the second turn would find the first job's output at once and check that
        // instead of its own.
        std::filesystem::remove(server.outputOf("Office"));
        ConfiguredPrinterPorts ports = queuePorts(dir, setting);
        OpenedPort opened = ports.open(1, kTitle);
        ASSERT_EQ(opened.error, 0) << setting;
        const std::string bytes = report();
        ASSERT_EQ(opened.target->write(bytes).error, 0) << setting;
        ASSERT_EQ(opened.target->endInput(), 0) << setting;
        EXPECT_EQ(opened.target->finish(), 0) << setting;

        // The server works on the job by itself after finish() has returned, so its output has to
        // be waited for.
        ASSERT_TRUE(testing::waitForFile(server.outputOf("Office"), 30)) << setting << ": no job came out";
        const std::vector<std::string> titles = server.jobTitles("Office");
        ASSERT_FALSE(titles.empty()) << setting;
        // Two titles are kept apart: the job in the queue has a general one, while the title given
        // to open() goes into the document.
        EXPECT_EQ(titles.back(), "KOFFERIX packing list") << setting;
        EXPECT_EQ(testing::pdfInfo(server.outputOf("Office"), "Title"), kTitle) << setting;
        EXPECT_EQ(testing::comparableText(testing::pdfLayoutText(server.outputOf("Office"))),
                  testing::comparableText(testing::utf8TextOf(bytes)))
            << setting;
    }
    // One job for each of the two settings: no report was split or sent twice.
    EXPECT_EQ(server.jobTitles("Office").size(), 2U);
}

TEST_F(PrintQueue, DestinationsThatTakeNoJobAreUnavailable) {
    // An unknown destination is refused when the port opens; one that exists but refuses the job
    // when the job is to be made, at the end of the input.
    ConfiguredPrinterPorts unknown = queuePorts(dir, "cups:Nowhere");
    const OpenedPort none = unknown.open(1, kTitle);
    EXPECT_EQ(none.error, error::kDeviceUnavailable);
    EXPECT_EQ(none.target, nullptr);

    ConfiguredPrinterPorts closed = queuePorts(dir, "cups:Closed");
    OpenedPort opened = closed.open(1, kTitle);
    ASSERT_EQ(opened.error, 0);
    ASSERT_EQ(opened.target->write(report()).error, 0);
    EXPECT_EQ(opened.target->endInput(), error::kDeviceUnavailable);
    EXPECT_TRUE(server.jobTitles("Closed").empty());
}

TEST_F(PrintQueue, AServerThatIsDownIsUnavailableWithoutAHang) {
    // CUPS_SERVER still names the socket of the stopped server, so the opening meets a server that
    // no longer answers.
    server.stop();
    ConfiguredPrinterPorts ports = queuePorts(dir, "cups:Office");
    const auto start = std::chrono::steady_clock::now();
    const OpenedPort opened = ports.open(1, kTitle);
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(opened.error, error::kDeviceUnavailable);
    // The bound of every wait on the server, not a speed figure: a hang would go on far longer.
    EXPECT_LT(waited, std::chrono::seconds(10));
}

}  // namespace
}  // namespace kofferix
