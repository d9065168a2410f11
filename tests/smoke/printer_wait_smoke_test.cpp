// SPDX-License-Identifier: MIT
// A printer that keeps the program waiting says so on the screen after a second, and Esc ends the
// wait: the report fails as a printer that timed out, and the exit stops waiting for a print command.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "support/error_log.h"
#include "support/pty_session.h"
#include "support/temp_dir.h"

namespace kofferix {
namespace {

using namespace std::chrono_literals;

PtySession::Options withPrinter(const testing::TempDir& dir, const std::string& lpt1) {
    PtySession::Options options;
    options.workingDirectory = dir.path().string();
    options.environment = {"KOFFERIX_LPT1=" + lpt1, "KOFFERIX_LPT2=lpt2.prn"};
    return options;
}

void writeData(const testing::TempDir& dir) {
    dir.write("KOFFERIX.DAT", "\"Socks\",\"C\",\" 1\"\r\n\"Tent\",\"G\",\" 0\"\r\n");
    dir.write("tripcats.dat", "C,Clothing\r\nG,Gear\r\n");
}

TEST(PrinterWait, AFifoThatNeverReadsIsShownAndEscCancelsTheReport) {
    testing::TempDir dir;
    writeData(dir);
    const std::string fifo = (dir.path() / "printer.fifo").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // A reader that never reads, and a pipe already full: the program's first write waits.
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    const int filler = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    ASSERT_GE(filler, 0);
    const std::string block(4096, 'f');
    while (::write(filler, block.data(), block.size()) > 0) {
    }
    ::close(filler);

    auto session = PtySession::spawn({KOFFERIX_BINARY}, withPrinter(dir, fifo));
    ASSERT_TRUE(session);
    ASSERT_TRUE(session->waitForOutput("xit KOFFERIX", 10s));
    session->send("p");
    ASSERT_TRUE(session->waitForOutput("in Days", 10s));
    const std::size_t beforeReport = session->output().size();
    session->send("3\r");
    ASSERT_TRUE(session->waitForOutput("Esc cancels the printing", 10s, beforeReport));
    session->send("z");  // typed while the printer holds the program: refused, never a menu choice
    session->drain(200ms);
    const std::size_t beforeEsc = session->output().size();
    session->send("\x1b");
    // Well within 30 s the screen says why the list was not printed, until a key is pressed.
    ASSERT_TRUE(session->waitForOutput("Not printed: the wait for \"" + fifo, 10s, beforeEsc));
    const std::size_t notice = session->output().size();
    session->send(" ");
    ASSERT_TRUE(session->waitForOutput("xit KOFFERIX", 10s, notice)) << "back at the menu";
    session->drain(500ms);
    EXPECT_EQ(session->output().find("Invalid Selection", beforeEsc), std::string::npos);
    session->send("e");
    ASSERT_TRUE(session->waitForExit(10s));
    ::close(reader);

    const std::vector<int> codes = testing::loggedCodes(dir);
    ASSERT_FALSE(codes.empty());
    EXPECT_EQ(codes.front(), 24) << "the cancelled write is a device timeout";
    for (std::size_t i = 1; i < codes.size(); ++i)
        EXPECT_EQ(codes[i], 52) << "the rest of the report as ever";
}

TEST(PrinterWait, TheExitSaysItWaitsForAPrintCommandAndEscStopsWaiting) {
    testing::TempDir dir;
    writeData(dir);
    auto session = PtySession::spawn({KOFFERIX_BINARY}, withPrinter(dir, "|exec sleep 10"));
    ASSERT_TRUE(session);
    ASSERT_TRUE(session->waitForOutput("xit KOFFERIX", 10s));
    session->send("p");
    ASSERT_TRUE(session->waitForOutput("in Days", 10s));
    session->send("3\r");
    ASSERT_TRUE(session->waitForOutput("xit KOFFERIX", 10s));
    const std::size_t beforeExit = session->output().size();
    session->send("e");
    ASSERT_TRUE(session->waitForOutput("Waiting for the print command to end", 10s, beforeExit));
    session->send("\x1b");
    const auto status = session->waitForExit(3s);
    ASSERT_TRUE(status) << "Esc ends the wait";
    EXPECT_TRUE(WIFEXITED(*status));
    EXPECT_NE(dir.read("kofferix.err").find("Print command left running as process"), std::string::npos);
}

}  // namespace
}  // namespace kofferix
