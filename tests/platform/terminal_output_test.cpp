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

#include "console/code_page.h"
#include "platform/posix_terminal.h"
#include "support/emulated_terminal.h"
#include "support/pty_session.h"
#include "support/test_app.h"

namespace kofferix {
namespace {

using namespace std::chrono_literals;
using testing::EmulatedTerminal;
using Presentation = testing::FakeTerminal::Presentation;
constexpr auto kPatience = 20s;  // generous: the machine may be slow and busy

// Written by the child after each frame, and cut out of the stream before the emulator sees it.
constexpr std::string_view kFrameEnd = "\033]frame-end\007";

// A terminal type and how many colours it shows: 16, 8 (bright foregrounds bold) or none.
struct TerminalType {
    const char* term;
    int colors;
};
constexpr std::array<TerminalType, 5> kTerminalTypes = {{
    {"xterm-256color", 16},
    {"screen-256color", 16},
    {"linux", 8},
    {"xterm", 8},
    {"vt220", 0},
}};

// The ANSI colour number of each palette colour: red and blue change places, brown is yellow.
constexpr std::array<int, 16> kAnsiOfPalette = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};

// The first cell where the emulator's screen differs from the model, described, or empty. The
// terminal's own colours count as light grey on black; a blank shows its background only.
std::string firstDifference(const EmulatedTerminal& shown, const ScreenBuffer& model, int colors) {
    for (int row = 1; row <= ScreenBuffer::kRows; ++row) {
        for (int column = 1; column <= ScreenBuffer::kColumns; ++column) {
            const Cell& cell = model.at(row, column);
            const EmulatedTerminal::Cell on = shown.at(row, column);
            const char32_t glyph = glyphOf(cell.code);
            const bool blank = glyph == U' ';
            const int foreground = kAnsiOfPalette[cell.attr & 15];
            const int background = kAnsiOfPalette[(cell.attr >> 4) & 7];
            const bool blink = (cell.attr & 0x80) != 0;
            int shownForeground = on.foreground == -1 ? 7 : on.foreground;
            const int shownBackground = on.background == -1 ? 0 : on.background;
            bool same = on.glyph == glyph;
            if (colors == 0) {
                const bool reversed = background != 0;
                same = same && on.foreground == -1 && on.background == -1 && on.reverse == reversed;
                if (!blank || reversed) same = same && on.bold == (foreground >= 8);
                if (!blank) same = same && on.blink == blink;
            } else {
                if (colors == 8 && on.bold && shownForeground < 8) shownForeground += 8;
                same = same && shownBackground == background && !on.reverse;
                if (!blank) same = same && shownForeground == foreground && on.blink == blink;
                if (colors == 16 && !blank) same = same && !on.bold;
            }
            if (!same) {
                return "row " + std::to_string(row) + " column " + std::to_string(column) + ": model code " +
                       std::to_string(cell.code) + " attr " + std::to_string(cell.attr) + ", shown U+" +
                       std::to_string(static_cast<unsigned>(on.glyph)) + " fg " +
                       std::to_string(on.foreground) + " bg " + std::to_string(on.background) +
                       (on.bold ? " bold" : "") + (on.blink ? " blink" : "") + (on.reverse ? " reverse" : "");
            }
        }
    }
    return {};
}

// Whether the emulator's cursor shows where and as the model says.
std::string cursorDifference(const EmulatedTerminal& shown, const CursorState& cursor) {
    if (cursor.shape == CursorShape::hidden) return shown.cursorVisible() ? "the cursor shows" : "";
    if (!shown.cursorVisible()) return "the cursor is hidden";
    const int column = std::min(cursor.column, ScreenBuffer::kColumns);
    if (shown.cursorRow() != cursor.row || shown.cursorColumn() != column)
        return "the cursor is at " + std::to_string(shown.cursorRow()) + "," +
               std::to_string(shown.cursorColumn()) + " instead of " + std::to_string(cursor.row) + "," +
               std::to_string(column);
    return {};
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
                             bool namedByTopRow) {
    for (std::size_t i = 0; i < screens.size(); ++i) {
        emulator.feed(frames[i]);
        const std::string topRow = namedByTopRow ? " (" + screens[i].screen.rowText(1) + ")" : "";
        EXPECT_EQ(firstDifference(emulator, screens[i].screen, type.colors), "")
            << type.term << ", screen " << i << topRow;
        EXPECT_EQ(cursorDifference(emulator, screens[i].cursor), "") << type.term << ", screen " << i;
    }
}

TEST(TerminalOutput, EveryScreenShowsAsTheModelSaysOnEveryTerminalType) {
    const std::vector<Presentation> screens = programScreens();
    ASSERT_GE(screens.size(), 10u);
    for (const TerminalType& type : kTerminalTypes) {
        const std::vector<std::string> frames = framesOnTerminal(screens, type.term);
        ASSERT_EQ(frames.size(), screens.size() + 1) << type.term;
        EmulatedTerminal emulator(ScreenBuffer::kRows, ScreenBuffer::kColumns);
        expectFramesShowScreens(emulator, frames, screens, type, true);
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
        EmulatedTerminal emulator(ScreenBuffer::kRows, ScreenBuffer::kColumns);
        expectFramesShowScreens(emulator, frames, screens, type, false);
    }
}

}  // namespace
}  // namespace kofferix
