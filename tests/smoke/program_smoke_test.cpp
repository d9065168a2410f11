// SPDX-License-Identifier: MIT
// Runs the real program on a pseudo-terminal: the menu appears, keys work, "E" ends it with status 0
// and the terminal modes are as they were.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "support/pty_session.h"
#include "support/temp_dir.h"

namespace kofferix {
namespace {

using namespace std::chrono_literals;

// Drives the program through spawned pseudo-terminal sessions and, in one case, through the shell
// with no terminal at all. The session tests start in a fresh directory set up by inDirectory and
// wait for the menu before they send a key. Output piles up in one string, so a test notes its
// size before a step and searches from there, which keeps older text from satisfying a later wait.
// sameModes compares the four flag words of two termios values and leaves control characters and
// speeds out.
bool sameModes(const termios& a, const termios& b) {
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
           a.c_lflag == b.c_lflag;
}

PtySession::Options inDirectory(const testing::TempDir& dir) {
    PtySession::Options options;
    options.workingDirectory = dir.path().string();
    options.environment = {"KOFFERIX_LPT1=lpt1.prn", "KOFFERIX_LPT2=lpt2.prn"};
    return options;
}

TEST(ProgramSmoke, MenuKeysAndExitRestoreTheTerminal) {
    testing::TempDir dir;
    auto session = PtySession::spawn({KOFFERIX_BINARY}, inDirectory(dir));
    ASSERT_TRUE(session);
    // Taken before the first key, as the reference for the comparison after the exit.
    const auto before = session->initialModes();
    ASSERT_TRUE(before);

    ASSERT_TRUE(session->waitForOutput("KOFFERIX.EXE", 10s));
    ASSERT_TRUE(session->waitForOutput("xit KOFFERIX", 10s));
    const std::size_t menuEnd = session->output().size();
    session->send("z");
    EXPECT_TRUE(session->waitForOutput("Invalid Selection -- Try Again", 10s, menuEnd));
    session->send("c");
    EXPECT_TRUE(session->waitForOutput("KOFFERIX.DAT", 10s, menuEnd));
    // Typed in small letters, the name is expected as TRIP.DAT on the second visit, so the entry
    // must have been kept and is shown in capitals.
    session->send("trip.dat\r");
    const std::size_t beforeSecondVisit = session->output().size();
    session->send("c");
    EXPECT_TRUE(session->waitForOutput("TRIP.DAT", 10s, beforeSecondVisit));
    session->send("\r");
    EXPECT_TRUE(session->waitForOutput("xit KOFFERIX", 10s, beforeSecondVisit));
    session->send("e");

    const auto status = session->waitForExit(10s);
    ASSERT_TRUE(status);
    // WEXITSTATUS has a meaning only after a normal exit, so this has to hold first.
    ASSERT_TRUE(WIFEXITED(*status));
    EXPECT_EQ(WEXITSTATUS(*status), 0);
    const auto after = session->modes();
    ASSERT_TRUE(after);
    EXPECT_TRUE(sameModes(*before, *after));
}

TEST(ProgramSmoke, APasteAtTheMenuIsOneInvalidSelection) {
    testing::TempDir dir;
    auto session = PtySession::spawn({KOFFERIX_BINARY}, inDirectory(dir));
    ASSERT_TRUE(session);
    ASSERT_TRUE(session->waitForOutput("xit KOFFERIX", 10s));
    EXPECT_NE(session->output().find("\x1b[?2004h"), std::string::npos) << "bracketed paste switched on";
    const std::size_t menuEnd = session->output().size();
    // The 2,000 characters are 400 rounds of z, A, C, P, E. Taken as single keys they would
    // include the E that ends the program and the C that opens the file name entry.
    std::string pasted;
    for (int i = 0; i < 2000; ++i)
        pasted += "zACPE"[i % 5];
    // Esc [200~ and Esc [201~ are the marks a terminal puts around a paste in bracketed mode.
    session->send("\x1b[200~" + pasted + "\x1b[201~");
    ASSERT_TRUE(session->waitForOutput("Invalid Selection -- Try Again", 10s, menuEnd));
    session->send("e");
    const auto status = session->waitForExit(10s);
    ASSERT_TRUE(status) << "E waits behind one message, not 2,000";
    EXPECT_TRUE(WIFEXITED(*status));
    const std::string after = session->output().substr(menuEnd);
    // First and last match are at the same place only when there is a single one; the wait above
    // has ruled out none.
    EXPECT_EQ(after.find("Invalid Selection"), after.rfind("Invalid Selection")) << "one message";
    EXPECT_NE(after.find("\x1b[?2004l"), std::string::npos) << "and off again at the end";
}

TEST(ProgramSmoke, InterruptDuringAnEntryEndsWithBreak) {
    testing::TempDir dir;
    auto session = PtySession::spawn({KOFFERIX_BINARY}, inDirectory(dir));
    ASSERT_TRUE(session);
    ASSERT_TRUE(session->waitForOutput("xit KOFFERIX", 10s));
    session->send("c");
    ASSERT_TRUE(session->waitForOutput("Enter the New Data File Name", 10s));
    // Byte 3 is Ctrl-C. The program must still ask for a key and exit normally with 0, so being
    // killed by the signal would fail the test.
    session->send("\x03");
    EXPECT_TRUE(session->waitForOutput("Hit any key to return to system", 10s));
    session->drain(1s);  // keys typed before the program is ready for them are dropped
    session->send("x");
    const auto status = session->waitForExit(10s);
    ASSERT_TRUE(status);
    ASSERT_TRUE(WIFEXITED(*status));
    EXPECT_EQ(WEXITSTATUS(*status), 0);
}

TEST(ProgramSmoke, WithoutATerminalItSaysSoAndFails) {
    // Standard output is redirected first, so that 2>&1 sends errors to /dev/null too and none of
    // the three streams is a terminal.
    const std::string command = std::string(KOFFERIX_BINARY) + " </dev/null >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
}

TEST(ProgramSmoke, HangUpEndsTheProgramPromptly) {
    testing::TempDir dir;
    auto session = PtySession::spawn({KOFFERIX_BINARY}, inDirectory(dir));
    ASSERT_TRUE(session);
    ASSERT_TRUE(session->waitForOutput("xit KOFFERIX", 10s));
    session->hangUp();
    // A status of either sort passes, a normal exit or death by a signal; what counts is the end
    // within 5 s.
    EXPECT_TRUE(session->waitForExit(5s));
}

}  // namespace
}  // namespace kofferix
