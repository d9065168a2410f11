// SPDX-License-Identifier: MIT
// What a terminal emulator shows from the bytes the real terminal writes: the program's screens, from
// a run on the headless terminal, are presented through the real terminal on a pseudo-terminal of
// each type; the bytes are replayed into libvterm and every cell is compared with the model.
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "platform/posix_terminal.h"
#include "support/emulated_terminal.h"
#include "support/model_on_emulator.h"
#include "support/pty_session.h"
#include "support/test_app.h"

namespace kofferix {
namespace {

using namespace std::chrono_literals;
using testing::cursorDifference;
using testing::drawnCursorDifference;
using testing::EmulatedTerminal;
using testing::firstDifference;
using Presentation = testing::FakeTerminal::Presentation;
constexpr auto kPatience = 20s;  // generous: the machine may be slow and busy

// Written by the child after each frame, and cut out of the stream before the emulator sees it.
constexpr std::string_view kFrameEnd = "\033]frame-end\007";

// A terminal type, how many colours it shows (16, 8 with bright foregrounds bold, or none), whether
// it can hide the cursor, and whether the program draws the cursor in its cell (where the terminal's
// own cursor takes the scheme's colour, which the screen's black can hide).
struct TerminalType {
    const char* term;
    int colors;
    bool hidesCursor = true;
    bool cursorInCell = false;
};
// Terminal emulators, multiplexers (without back-colour erase), the Linux console, and terminals
// without colours.
constexpr std::array<TerminalType, 8> kTerminalTypes = {{
    {"xterm-256color", 16},
    {"rxvt-unicode-256color", 16, true, true},
    {"screen-256color", 16},
    {"screen", 8},
    {"linux", 8},
    {"xterm", 8},
    {"vt220", 0},
    {"vt100", 0, false},
}};

// The emulator's schemes: its own light grey on black, and dark text on a light background.
constexpr std::array<EmulatedTerminal::Scheme, 2> kSchemes = {EmulatedTerminal::kDarkScheme,
                                                              EmulatedTerminal::kLightScheme};

std::string schemeName(const EmulatedTerminal::Scheme& scheme) {
    return scheme.background == EmulatedTerminal::kLightScheme.background ? " on a light scheme" : "";
}

// The program's screens on the headless terminal: the about box, the menu, the change-file screen,
// a name typed into its entry and cleared again with Esc, the menu again and the exit.
std::vector<Presentation> programScreens() {
    testing::TestApp app;
    // Each key is typed after the screen before it was shown.
    app.terminal.barrier();
    for (const std::string_view key : {"c", "t", "r", "i", "p", "\033", "\r", "e"})
        app.terminal.type(key).barrier();
    app.run();
    return app.terminal.presentations();
}

// The bytes the real terminal writes for each presentation, and for giving the terminal back.
std::vector<std::string> framesOnTerminal(const std::vector<Presentation>& screens, const char* term) {
    PtySession::Options options;
    options.rows = ScreenBuffer::kRows;
    options.term = term;
    options.environment = {"LC_ALL=C.UTF-8"};
    auto session = PtySession::run(
        [&screens] {
            auto opened = PosixTerminal::open();
            if (!opened.terminal) return 3;
            auto mark = [] { return write(STDOUT_FILENO, kFrameEnd.data(), kFrameEnd.size()) > 0; };
            for (const Presentation& shown : screens) {
                opened.terminal->present(shown.screen, shown.cursor);
                if (!mark()) return 4;
            }
            opened.terminal.reset();
            return mark() ? 0 : 4;
        },
        options);
    if (!session || !session->waitForExit(kPatience)) return {};
    std::vector<std::string> frames;
    std::string_view rest = session->output();
    for (std::size_t end = rest.find(kFrameEnd); end != std::string_view::npos; end = rest.find(kFrameEnd)) {
        frames.emplace_back(rest.substr(0, end));
        rest.remove_prefix(end + kFrameEnd.size());
    }
    return frames;
}

// Feeds the frame of each screen to `emulator` in turn and compares what it then shows, cells and
// cursor, with that screen; `namedByTopRow` adds the screen's top row to what a failure says.
void expectFramesShowScreens(EmulatedTerminal& emulator, const std::vector<std::string>& frames,
                             const std::vector<Presentation>& screens, const TerminalType& type,
                             const std::string& scheme, bool namedByTopRow) {
    for (std::size_t i = 0; i < screens.size(); ++i) {
        emulator.feed(frames[i]);
        const std::string topRow = namedByTopRow ? " (" + screens[i].screen.rowText(1) + ")" : "";
        const CursorState& cursor = screens[i].cursor;
        EXPECT_EQ(
            firstDifference(emulator, screens[i].screen, type.colors, type.cursorInCell ? &cursor : nullptr),
            "")
            << type.term << scheme << ", screen " << i << topRow;
        if (type.cursorInCell) {
            EXPECT_EQ(drawnCursorDifference(emulator, screens[i].screen, cursor, type.colors), "")
                << type.term << scheme << ", screen " << i;
        } else if (type.hidesCursor || cursor.shape != CursorShape::hidden) {
            EXPECT_EQ(cursorDifference(emulator, screens[i].cursor), "")
                << type.term << scheme << ", screen " << i;
        }
    }
}

// Every cell in the colours of the model, black and light grey included, whatever the terminal's own
// colours are.
TEST(TerminalOutput, EveryScreenShowsAsTheModelSaysOnEveryTerminalTypeInEveryScheme) {
    const std::vector<Presentation> screens = programScreens();
    ASSERT_GE(screens.size(), 10u);
    for (const TerminalType& type : kTerminalTypes) {
        const std::vector<std::string> frames = framesOnTerminal(screens, type.term);
        ASSERT_EQ(frames.size(), screens.size() + 1) << type.term;
        for (const EmulatedTerminal::Scheme& scheme : kSchemes) {
            EmulatedTerminal emulator(ScreenBuffer::kRows, ScreenBuffer::kColumns,
                                      EmulatedTerminal::Screens::withAlternate, scheme);
            expectFramesShowScreens(emulator, frames, screens, type, schemeName(scheme), true);
        }
        EmulatedTerminal emulator(ScreenBuffer::kRows, ScreenBuffer::kColumns);
        for (std::size_t i = 0; i < screens.size(); ++i)
            emulator.feed(frames[i]);
        // The keypad stays numeric, so that its digits, point and Enter type as they read.
        EXPECT_EQ(emulator.keypadOne(), "1") << type.term;
        emulator.feed(frames.back());
        EXPECT_TRUE(emulator.cursorVisible()) << type.term << ": the cursor is not given back";
        EXPECT_FALSE(emulator.alternateScreen()) << type.term << ": the screen was not left";
        // What the shell writes next is in the terminal's own colours.
        emulator.feed("x");
        const EmulatedTerminal::Cell typed = emulator.at(emulator.cursorRow(), emulator.cursorColumn() - 1);
        EXPECT_EQ(typed.glyph, U'x') << type.term;
        EXPECT_EQ(typed.foreground, -1) << type.term;
        EXPECT_EQ(typed.background, -1) << type.term;
        EXPECT_FALSE(typed.bold || typed.blink || typed.reverse) << type.term;
    }
}

// Without colours, the menu's hotkeys stand out from the rest of their lines as they do in colour,
// though both are bright.
TEST(TerminalOutput, HotkeysStandOutWithoutColours) {
    const std::vector<Presentation> screens = programScreens();
    std::size_t menu = 0;
    while (menu < screens.size() && screens[menu].screen.rowText(8).find("dd New Items") == std::string::npos)
        ++menu;
    ASSERT_LT(menu, screens.size()) << "no menu among the screens";
    for (const char* term : {"vt100", "vt220"}) {
        const std::vector<std::string> frames = framesOnTerminal(screens, term);
        ASSERT_EQ(frames.size(), screens.size() + 1) << term;
        EmulatedTerminal emulator(ScreenBuffer::kRows, ScreenBuffer::kColumns);
        for (std::size_t i = 0; i <= menu; ++i)
            emulator.feed(frames[i]);
        auto looks = [&emulator](int row, int column) {
            const EmulatedTerminal::Cell cell = emulator.at(row, column);
            return std::array<bool, 4>{cell.bold, cell.underline, cell.reverse, cell.blink};
        };
        for (const int row : {8, 10, 12, 14}) {
            EXPECT_NE(looks(row, 26), looks(row, 27)) << term << ": the hotkey of row " << row;
            EXPECT_EQ(looks(row, 27), looks(row, 28)) << term << ": the rest of row " << row;
        }
    }
}

// Colours and attributes that differ from cell to cell, blanks among them, and the line-drawing and
// picture glyphs, drawn over a screen that held something else.
TEST(TerminalOutput, MixedColoursAndChangesShowAsTheModelSays) {
    std::vector<Presentation> screens(3);
    for (int row = 1; row <= ScreenBuffer::kRows; ++row)
        for (int column = 1; column <= ScreenBuffer::kColumns; ++column) {
            Cell& cell = screens[0].screen.at(row, column);
            cell.code = static_cast<std::uint8_t>((row * 80 + column) % 256);
            cell.attr = static_cast<std::uint8_t>((row * 7 + column * 13) % 256);
        }
    screens[1] = screens[0];
    for (int column = 10; column <= 70; ++column) {
        screens[1].screen.at(12, column) = {' ', 0x1F};
        screens[1].screen.at(13, column) = {static_cast<std::uint8_t>('A' + column % 26), 0x70};
    }
    for (int column = 30; column <= ScreenBuffer::kColumns; ++column)
        screens[1].screen.at(25, column) = {' ', 0x07};
    screens[1].cursor = {12, 20, CursorShape::underline};
    for (int row = 1; row <= ScreenBuffer::kRows; ++row)
        screens[2].screen.at(row, row) = {0xDB, 0x4E};
    screens[2].cursor = {25, 80, CursorShape::halfBlock};
    for (const TerminalType& type : kTerminalTypes) {
        const std::vector<std::string> frames = framesOnTerminal(screens, type.term);
        ASSERT_EQ(frames.size(), screens.size() + 1) << type.term;
        for (const EmulatedTerminal::Scheme& scheme : kSchemes) {
            EmulatedTerminal emulator(ScreenBuffer::kRows, ScreenBuffer::kColumns,
                                      EmulatedTerminal::Screens::withAlternate, scheme);
            expectFramesShowScreens(emulator, frames, screens, type, schemeName(scheme), false);
        }
    }
}

}  // namespace
}  // namespace kofferix
