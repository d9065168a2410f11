// SPDX-License-Identifier: MIT
// The real program with a settings file: a printer port it sets, its "~/" taken as the home folder,
// and the environment's variable over it.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "support/pty_session.h"
#include "support/temp_dir.h"

namespace kofferix {
namespace {

using namespace std::chrono_literals;
// Runs the program once per row of a table, prints a packing list for three days from the menu and
// looks for it in the file that should have received it. Both rows use the same settings file and
// differ in the KOFFERIX_LPT1 variable, so a different target comes from that variable. The
// printed file is read after the program has ended.
constexpr auto kPatience = 10s;  // generous: the machine may be slow and busy

TEST(SettingsFileSmoke, APortTheFileSetsTakesTheReportAndTheVariableWinsOverIt) {
    struct Case {
        const char* what;
        std::string lpt1Variable;  // empty: not set
        const char* printedTo;     // in the home folder
    };
    const Case cases[] = {
        {"the file's port", "", "printed.prn"},
        {"the variable over the file", "KOFFERIX_LPT1=from-variable.prn", "from-variable.prn"},
    };
    for (const Case& c : cases) {
        testing::TempDir home;
        // Makes both folder levels before the settings file is written into them.
        std::filesystem::create_directories(home.path() / "config" / "kofferix");
        home.write("config/kofferix/kofferix.conf",
                   "# written once\n[printers]\nlpt1 = ~/printed.prn\nlpt2 = ~/second.prn\n");
        home.write("KOFFERIX.DAT", "\"Socks\",\"C\",\" 1\"\r\n");
        home.write("tripcats.dat", "C,Clothes\r\n");
        PtySession::Options options;
        options.workingDirectory = home.path().string();
        // HOME and XDG_CONFIG_HOME both point into the temporary directory, so the settings file
        // is found there and "~/printed.prn" lands beside from-variable.prn, which is relative to
        // the working directory.
        options.environment = {"HOME=" + home.path().string(),
                               "XDG_CONFIG_HOME=" + (home.path() / "config").string(),
                               "KOFFERIX_LPT2=", c.lpt1Variable.empty() ? "KOFFERIX_LPT1=" : c.lpt1Variable};
        auto session = PtySession::spawn({KOFFERIX_BINARY}, options);
        ASSERT_TRUE(session) << c.what;
        ASSERT_TRUE(session->waitForOutput("xit KOFFERIX", kPatience)) << c.what;
        std::size_t from = session->output().size();
        session->send("p");
        ASSERT_TRUE(session->waitForOutput("length of the trip", kPatience, from)) << c.what;
        // Moved past the first menu, so that the next wait needs a menu drawn after the report was
        // started.
        from = session->output().size();
        session->send("3\r");
        ASSERT_TRUE(session->waitForOutput("xit KOFFERIX", kPatience, from)) << c.what;
        session->send("e");
        const auto status = session->waitForExit(kPatience);
        ASSERT_TRUE(status) << c.what;
        EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << c.what;
        // The quantity 1 in the data comes out as 3 for a trip of three days.
        EXPECT_NE(home.read(c.printedTo).find("[ ]  Socks -  3"), std::string::npos) << c.what;
        // No error log may exist, so a report that arrived but logged a failure on the way does
        // not pass.
        EXPECT_FALSE(home.exists("kofferix.err")) << c.what;
    }
}

}  // namespace
}  // namespace kofferix
