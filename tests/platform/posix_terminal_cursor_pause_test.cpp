// SPDX-License-Identifier: MIT
// The real terminal on a pseudo-terminal: the cursor's colour during an entry, and the pause of a
// window too small for the screen.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <functional>

#include "platform/posix_terminal.h"
#include "support/pty_session.h"
#include "support/terminal_script_text.h"

namespace kofferix {
namespace {

using namespace std::chrono_literals;
// Runs a PosixTerminal in a child process and plays the user from the parent, checking both the
// raw bytes the terminal writes and the keys it hands out. Each test gives runOnTerminal a script;
// the script paints and then blocks in readInput, so the parent's sends and waits set the pace.
// The script's result comes back as text between two @ signs, which reportOf cuts out. The
// session's output is searched as one growing text, so a wait for something that may have appeared
// before starts from a mark taken ahead of the send.
constexpr auto kPatience = 10s;

using testing::describe;
using testing::put;

// Runs `script` on a terminal opened in a child; the child then prints "@<result>@".
std::unique_ptr<PtySession> runOnTerminal(const std::function<std::string(PosixTerminal&)>& script,
                                          const PtySession::Options& options) {
    return PtySession::run(
        [&script] {
            auto opened = PosixTerminal::open();
            if (!opened.terminal) return 3;
            const std::string result = script(*opened.terminal);
            // The terminal is closed before the report is printed, so its closing sequences stand
            // ahead of the report and still count as session output.
            opened.terminal.reset();
            std::printf("\r\n@%s@\r\n", result.c_str());
            return 0;
        },
        options);
}

std::string reportOf(const PtySession& session) {
    const std::string& out = session.output();
    const auto end = out.rfind('@');
    // Without the test for 0, end - 1 would wrap round and the search would find the same '@'
    // again; a lone '@' must give "no report".
    const auto start = end == std::string::npos || end == 0 ? std::string::npos : out.rfind('@', end - 1);
    if (start == std::string::npos) return "no report";
    return out.substr(start + 1, end - start - 1);
}

// The entry's text colour for the cursor while it waits; the terminal's own colour after it and at the end.
std::string entryScript(PosixTerminal& terminal) {
    ScreenBuffer screen;
    put(screen, 1, 1, "first");
    // The low digit of 0x1E, 14, is the text colour; the test waits for it as #ffff55.
    terminal.present(screen, {5, 3, CursorShape::underline, 0x1E});  // yellow on blue
    const std::string first = describe(terminal.readInput(std::nullopt));
    put(screen, 1, 1, "after");
    terminal.present(screen, {});
    const std::string second = describe(terminal.readInput(std::nullopt));
    put(screen, 1, 1, "again");
    // The script returns with this cursor colour still set, so the reset expected after the third
    // key has to come from closing the terminal.
    terminal.present(screen, {5, 3, CursorShape::halfBlock, 0x70});  // black on light grey
    return first + " " + second + " " + describe(terminal.readInput(std::nullopt));
}

TEST(PosixTerminalCursor, TakesTheColourOfTheTypedTextWhereTheTerminalCanSetIt) {
    PtySession::Options options;
    options.term = "xterm-256color";  // declares Cs and Cr
    auto session = runOnTerminal(entryScript, options);
    ASSERT_NE(session, nullptr);
    ASSERT_TRUE(session->waitForOutput("\033]12;#ffff55\a", kPatience)) << session->output();
    std::size_t mark = session->output().size();
    session->send("x");
    ASSERT_TRUE(session->waitForOutput("after", kPatience, mark));
    EXPECT_TRUE(session->waitForOutput("\033]112\a", kPatience, mark)) << "the terminal's colour is not back";
    mark = session->output().size();
    session->send("y");
    ASSERT_TRUE(session->waitForOutput("\033]12;#000000\a", kPatience, mark));
    mark = session->output().size();
    session->send("z");
    ASSERT_TRUE(session->waitForExit(kPatience));
    // Searched from the mark, as the frame with "after" has already sent the same sequence once.
    EXPECT_NE(session->output().find("\033]112\a", mark), std::string::npos) << "not given back at the end";
    EXPECT_EQ(reportOf(*session), "k120 k121 k122");
}

TEST(PosixTerminalCursor, SendsNothingWhereTheDescriptionLacksTheCapability) {
    PtySession::Options options;
    options.term = "linux";
    auto session = runOnTerminal(entryScript, options);
    ASSERT_NE(session, nullptr);
    ASSERT_TRUE(session->waitForOutput("first", kPatience));
    session->send("x");
    ASSERT_TRUE(session->waitForOutput("after", kPatience));
    session->send("yz");
    ASSERT_TRUE(session->waitForExit(kPatience));
    EXPECT_EQ(reportOf(*session), "k120 k121 k122");
    // Both the colour sequence, 12, and its reset, 112, begin like this, so one search rules out
    // both.
    EXPECT_EQ(session->output().find("\033]1"), std::string::npos);
}

TEST(PosixTerminalPause, KeysInATooSmallWindowAreDroppedWhileTheClockGoesOn) {
    PtySession::Options small;
    small.rows = 20;
    small.columns = 60;
    auto session = runOnTerminal(
        [](PosixTerminal& terminal) {
            ScreenBuffer screen;
            put(screen, 1, 1, "menu");
            terminal.present(screen, {});
            std::string seen = describe(terminal.readInput(300ms));  // a pause still ends
            for (;;) {
                const std::string key = describe(terminal.readInput(std::nullopt));
                seen += " " + key;
                // A hang-up ends the loop as well; otherwise a lost terminal would keep the child
                // here.
                if (key == "k120" || key == "hangup") return seen;
            }
        },
        small);
    ASSERT_NE(session, nullptr);
    ASSERT_TRUE(session->waitForOutput(PosixTerminal::kTooSmallNotice, kPatience));
    std::size_t mark = session->output().size();
    session->send("ab");
    ASSERT_TRUE(session->waitForOutput("\a", kPatience, mark));
    const auto firstBell = session->output().find('\a', mark);
    // Starting one past the first bell keeps that byte from being counted twice.
    EXPECT_TRUE(session->waitForOutput("\a", kPatience, firstBell + 1)) << "one bell for each key";
    // Outlasts the child's 300 ms wait, which must end as "none" while the window is still small.
    session->drain(500ms);
    mark = session->output().size();
    session->resize(24, 80);
    ASSERT_TRUE(session->waitForOutput("menu", kPatience, mark));
    session->send("x");
    ASSERT_TRUE(session->waitForExit(kPatience));
    EXPECT_EQ(reportOf(*session), "none k120");
}

}  // namespace
}  // namespace kofferix
