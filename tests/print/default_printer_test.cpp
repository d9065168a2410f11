// SPDX-License-Identifier: MIT
// A printer port that is not set leads to its parallel port's device where that exists, else to the
// print server's default destination, else nowhere; the usage text says which applies.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "console/failure.h"
#include "platform/printer_ports.h"
#include "support/print_server.h"
#include "support/scoped_variable.h"
#include "support/temp_dir.h"

namespace kofferix {
namespace {

using testing::PrivatePrintServer;
using testing::TempDir;

constexpr const char* kTitle = "Packing list, 3 day trip";

// Settings with neither port set, whose devices are `lp0` and `lp1` in `dir` (a file standing in for
// a device that exists).
PrinterSettings unsetPortsIn(const TempDir& dir) {
    PrinterSettings settings;
    settings.defaultDevices = {(dir.path() / "lp0").string(), (dir.path() / "lp1").string()};
    settings.printCompanion = KOFFERIX_PRINT_BINARY;
    return settings;
}

// Prints `bytes` through port 1 as one report; returns the opening's reason ("" when it opened and
// took everything).
std::string printThrough(ConfiguredPrinterPorts& ports, std::string_view bytes) {
    OpenedPort opened = ports.open(1, kTitle);
    if (opened.error != 0) return opened.reason;
    EXPECT_EQ(opened.target->write(bytes).error, 0);
    EXPECT_EQ(opened.target->endInput(), 0);
    EXPECT_EQ(opened.target->finish(), 0);
    return {};
}

TEST(DefaultPrinter, TheDeviceWhereItExists) {
    TempDir dir;
    dir.write("lp0", "");
    const PrinterSettings settings = unsetPortsIn(dir);
    ConfiguredPrinterPorts ports(settings, dir.path());
    EXPECT_EQ(printThrough(ports, "report\f\r\n"), "");
    EXPECT_EQ(dir.read("lp0"), "report\f\r\n");
    const std::string lp0 = (dir.path() / "lp0").string();
    EXPECT_EQ(printerChoiceText(settings).substr(0, 9 + lp0.size() + 22),
              "  lpt1: " + lp0 + " (the device is there)\n");
}

TEST(DefaultPrinter, ASettingWinsAndSaysWhereItWasMade) {
    TempDir dir;
    PrinterSettings settings = unsetPortsIn(dir);
    settings.targets = {"|lp -d office", "list.pdf"};
    settings.sources = {"KOFFERIX_LPT1", "kofferix.conf line 3"};
    EXPECT_EQ(printerChoiceText(settings),
              "  lpt1: |lp -d office (KOFFERIX_LPT1)\n  lpt2: list.pdf (kofferix.conf line 3)\n");
}

TEST(DefaultPrinter, ElseThePrintServersDefaultQueueElseNothing) {
    if (!PrivatePrintServer::program()) GTEST_SKIP() << "cupsd is not installed";
    struct Case {
        const char* what;
        PrivatePrintServer::DefaultQueue defaultQueue;
        bool stopped;
        std::string reason;  // of the opening; empty: the job reached "Office"
        std::string choice;  // what the usage text says of lpt1:, after "lpt1: "
    };
    TempDir dir;
    const std::string lp0 = (dir.path() / "lp0").string();
    const Case cases[] = {
        {"a default queue", PrivatePrintServer::DefaultQueue::first, false, "",
         "cups: (the default queue \"Office\")"},
        {"no default queue", PrivatePrintServer::DefaultQueue::none, false,
         "no printer set for lpt1: (kofferix --help lists the choices)",
         "nothing (no " + lp0 + ", and the print server has no default queue)"},
        {"no print server", PrivatePrintServer::DefaultQueue::first, true,
         "no " + lp0 + ", and the print server is not running",
         "nothing for now (no " + lp0 + ", and the print server is not running)"},
    };
    for (const Case& c : cases) {
        TempDir serverDir;
        PrivatePrintServer server(serverDir.path(), {{"Office", true}}, c.defaultQueue);
        ASSERT_TRUE(server.start()) << c.what << ": the private print server did not start:\n"
                                    << server.messages();
        const testing::ScopedVariable serverVariable("CUPS_SERVER", server.socket());
        if (c.stopped) server.stop();
        const PrinterSettings settings = unsetPortsIn(dir);
        ConfiguredPrinterPorts ports(settings, dir.path());
        EXPECT_EQ(printThrough(ports, "%report\f\r\n"), c.reason) << c.what;
        if (c.reason.empty()) {
            EXPECT_TRUE(testing::waitForFile(server.outputOf("Office"), 30)) << c.what << ": no job came out";
        }
        const std::string text = printerChoiceText(settings);
        EXPECT_EQ(text.substr(0, text.find('\n')), "  lpt1: " + c.choice) << c.what;
        EXPECT_FALSE(dir.exists("lp0")) << c.what << ": nothing is made where the device would be";
    }
}

}  // namespace
}  // namespace kofferix
