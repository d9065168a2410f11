// SPDX-License-Identifier: MIT
// What the real terminal asks the terminal it runs on, and what it makes of the answers: the terminal
// runs in a child on a pseudo-terminal, this side answers as the terminal would (or does not), and
// the frames are replayed into libvterm.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/posix_terminal.h"
#include "support/emulated_terminal.h"
#include "support/model_on_emulator.h"
#include "support/pty_session.h"
#include "support/terminal_script_text.h"
#include "terminal/color_report.h"

namespace kofferix {
namespace {

using namespace std::chrono_literals;
using testing::EmulatedTerminal;
using testing::firstDifference;
constexpr auto kPatience = 20s;  // generous: the machine may be slow and busy

// Written by the child after each frame, and cut out of the stream before the emulator sees it.
constexpr std::string_view kFrameEnd = "@frame-end@";

// A full screen of text in light grey on black, then the same screen with most of its text gone.
ScreenBuffer fullScreen() {
    ScreenBuffer screen;
    for (int row = 1; row <= ScreenBuffer::kRows; ++row)
        testing::put(screen, row, 1, std::string(70, static_cast<char>('a' + row % 26)));
    testing::put(screen, 2, 10, " Title ", 0x1F);
    return screen;
}
ScreenBuffer mostlyEmptyScreen() {
    ScreenBuffer screen;
    testing::put(screen, 2, 10, " Title ", 0x1F);
    testing::put(screen, 12, 30, "Hello");
    return screen;
}

// What the child wrote: its frames, and the key it read between the two.
struct ChildRun {
    std::vector<std::string> frames;  // the first frame, the second, the exit
    std::string key;
};

// Shows the full screen on a terminal of type `term`, then, once `answer` has been sent as the
// terminal's answer followed by the key x, the mostly empty screen, and gives the terminal back.
ChildRun runWithAnswer(const char* term, std::string_view answer) {
    PtySession::Options options;
    options.rows = ScreenBuffer::kRows;
    options.term = term;
    auto session = PtySession::run(
        [] {
            auto opened = PosixTerminal::open();
            if (!opened.terminal) return 3;
            auto mark = [] { return write(STDOUT_FILENO, kFrameEnd.data(), kFrameEnd.size()) > 0; };
            opened.terminal->present(fullScreen(), {});
            if (!mark()) return 4;
            const std::string key = testing::describe(opened.terminal->readInput(std::nullopt));
            opened.terminal->present(mostlyEmptyScreen(), {});
            if (!mark()) return 4;
            opened.terminal.reset();
            return mark() && write(STDOUT_FILENO, key.data(), key.size()) > 0 ? 0 : 4;
        },
        options);
    ChildRun run;
    if (!session || !session->waitForOutput(kFrameEnd, kPatience)) return run;
    session->send(std::string(answer) + "x");
    if (!session->waitForExit(kPatience)) return run;
    std::string_view rest = session->output();
    for (std::size_t end = rest.find(kFrameEnd); end != std::string_view::npos; end = rest.find(kFrameEnd)) {
        run.frames.emplace_back(rest.substr(0, end));
        rest.remove_prefix(end + kFrameEnd.size());
    }
    run.key = rest;
    return run;
}

bool erases(std::string_view frame) {
    return frame.find("\033[K") != std::string_view::npos || frame.find("\033[J") != std::string_view::npos;
}

// A terminal that erases in its own background only (screen, tmux) is asked for it with the first
// frame, which does not wait: black goes out as such until the answer says black, and erases make it
// from then on. No answer, or another colour, leaves black as it is sent. The answer is no key.
TEST(TerminalQueries, AnAnswerOfBlackTurnsErasesOnWhereTheyLeaveTheTerminalsOwnBackground) {
    struct Case {
        std::string_view answer;
        bool erasesAfter;
        EmulatedTerminal::Scheme scheme;  // a scheme the answer holds for
    };
    const Case cases[] = {
        {"\033]11;rgb:0000/0000/0000\a", true, EmulatedTerminal::kDarkScheme},
        {"\033]11;rgb:00/00/00\033\\", true, EmulatedTerminal::kDarkScheme},
        {"", false, EmulatedTerminal::kLightScheme},
        {"\033]11;rgb:fafa/fafa/f2f2\a", false, EmulatedTerminal::kLightScheme},
        {"\033]10;rgb:0000/0000/0000\a", false, EmulatedTerminal::kLightScheme},  // the foreground
    };
    std::size_t explicitBytes = 0;
    std::size_t erasingBytes = 0;
    for (const Case& c : cases) {
        const std::string what = ::testing::PrintToString(std::string(c.answer));
        const ChildRun run = runWithAnswer("screen-256color", c.answer);
        ASSERT_EQ(run.frames.size(), 3u) << what;
        EXPECT_EQ(run.key, "k120") << what << ": the answer was taken as a key";
        const std::string& first = run.frames[0];
        EXPECT_NE(first.find(kBackgroundQuery), std::string::npos) << what;
        EXPECT_LT(first.find(kBackgroundQuery), first.find("aaaa")) << "the query waits for the frame";
        EXPECT_EQ(erases(run.frames[1]), c.erasesAfter) << what;
        (c.erasesAfter ? erasingBytes : explicitBytes) = run.frames[1].size();
        // Before the answer, black is sent as such: the frame is right on a light background too.
        EmulatedTerminal light(ScreenBuffer::kRows, ScreenBuffer::kColumns,
                               EmulatedTerminal::Screens::withAlternate, EmulatedTerminal::kLightScheme);
        light.feed(first);
        EXPECT_EQ(firstDifference(light, fullScreen(), 16), "") << what;
        EmulatedTerminal emulator(ScreenBuffer::kRows, ScreenBuffer::kColumns,
                                  EmulatedTerminal::Screens::withAlternate, c.scheme);
        emulator.feed(first);
        emulator.feed(run.frames[1]);
        EXPECT_EQ(firstDifference(emulator, mostlyEmptyScreen(), 16), "") << what;
    }
    EXPECT_LT(erasingBytes * 4, explicitBytes) << "the erases save little";
}

// Terminals whose erases already leave black (bce), and those that might show the query as text
// or take it for something else (the Linux console, terminals without colours), are asked nothing.
TEST(TerminalQueries, NothingIsAskedWhereTheAnswerChangesNothingOrTheTerminalMightShowIt) {
    for (const char* term : {"xterm-256color", "xterm", "rxvt-unicode-256color", "linux", "vt100", "vt220"}) {
        const ChildRun run = runWithAnswer(term, "\033]11;rgb:0000/0000/0000\a");
        ASSERT_EQ(run.frames.size(), 3u) << term;
        EXPECT_EQ(run.key, "k120") << term;
        for (const std::string& frame : run.frames) {
            EXPECT_EQ(frame.find("\033]"), std::string::npos) << term;
            EXPECT_EQ(frame.find("\u009D"), std::string::npos) << term;
        }
    }
}

}  // namespace
}  // namespace kofferix
