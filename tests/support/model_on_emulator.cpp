// SPDX-License-Identifier: MIT
#include "support/model_on_emulator.h"

#include <algorithm>
#include <array>

#include "console/code_page.h"

namespace kofferix::testing {
namespace {

// The ANSI colour number of each palette colour: red and blue change places, brown is yellow.
constexpr std::array<int, 16> kAnsiOfPalette = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};

std::string described(const EmulatedTerminal::Rgb& rgb) {
    return std::to_string(rgb.red) + "/" + std::to_string(rgb.green) + "/" + std::to_string(rgb.blue);
}

}  // namespace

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
            bool same = on.glyph == glyph;
            if (colors == 0) {
                const bool reversed = background != 0;
                same = same && on.foreground == -1 && on.background == -1 && on.reverse == reversed;
                if (!blank || reversed) same = same && on.bold == (foreground >= 8);
                if (!blank) same = same && on.blink == blink;
            } else {
                same = same && shown.shownBackground(row, column) == shown.paletteColor(background);
                if (!blank)
                    same = same && shown.shownForeground(row, column) == shown.paletteColor(foreground) &&
                           on.blink == blink;
                if (colors == 16 && !blank) same = same && !on.bold;
            }
            if (!same) {
                return "row " + std::to_string(row) + " column " + std::to_string(column) + ": model code " +
                       std::to_string(cell.code) + " attr " + std::to_string(cell.attr) + ", shown U+" +
                       std::to_string(static_cast<unsigned>(on.glyph)) + " fg " +
                       std::to_string(on.foreground) + " (" + described(shown.shownForeground(row, column)) +
                       ") bg " + std::to_string(on.background) + " (" +
                       described(shown.shownBackground(row, column)) + ")" + (on.bold ? " bold" : "") +
                       (on.blink ? " blink" : "") + (on.reverse ? " reverse" : "");
            }
        }
    }
    return {};
}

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

}  // namespace kofferix::testing
