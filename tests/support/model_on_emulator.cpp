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

// The column a shown cursor stands in.
int cursorColumnOf(const CursorState& cursor) {
    // Columns outside the screen are pulled to its nearest edge: 0 becomes 1, and anything past
    // `kColumns` becomes `kColumns`.
    return std::clamp(cursor.column, 1, ScreenBuffer::kColumns);
}

}  // namespace

// Scans row by row from the top left and stops at the first mismatch, so the text describes one
// cell even if many differ.
std::string firstDifference(const EmulatedTerminal& shown, const ScreenBuffer& model, int colors,
                            const CursorState* drawnCursor) {
    // A hidden cursor draws nothing in its cell, so that cell is compared like the others.
    const bool skipCursor = drawnCursor != nullptr && drawnCursor->shape != CursorShape::hidden;
    for (int row = 1; row <= ScreenBuffer::kRows; ++row) {
        for (int column = 1; column <= ScreenBuffer::kColumns; ++column) {
            if (skipCursor && row == drawnCursor->row && column == cursorColumnOf(*drawnCursor)) continue;
            const Cell& cell = model.at(row, column);
            const EmulatedTerminal::Cell on = shown.at(row, column);
            const char32_t glyph = glyphOf(cell.code);
            const bool blank = glyph == U' ';
            // The low four bits of the attribute are the foreground, the next three the background
            // and the top bit blink. For 0x9E that gives palette 14, which is ANSI 11, on palette
            // 1, which is ANSI 4, blinking.
            const int foreground = kAnsiOfPalette[cell.attr & 15];
            const int background = kAnsiOfPalette[(cell.attr >> 4) & 7];
            const bool blink = (cell.attr & 0x80) != 0;
            bool same = on.glyph == glyph;
            if (colors == 0) {
                // Without colours, -1 is expected for both colour numbers, and any background but
                // black must appear as reverse video. Attribute 0x70 thus needs reverse without
                // bold, and 0x0F bold without reverse.
                const bool reversed = background != 0;
                same = same && on.foreground == -1 && on.background == -1 && on.reverse == reversed;
                // A blank that is not reversed shows no foreground, so its bold flag is ignored;
                // in reverse video the foreground fills the cell, and bold counts.
                if (!blank || reversed) same = same && on.bold == (foreground >= 8);
                if (!blank) same = same && on.blink == blink;
            } else {
                // Compares the colours as displayed, not their numbers, so different ways of
                // reaching the same shown colour are accepted.
                same = same && shown.shownBackground(row, column) == shown.paletteColor(background);
                if (!blank)
                    same = same && shown.shownForeground(row, column) == shown.paletteColor(foreground) &&
                           on.blink == blink;
                // With 16 colours a bright foreground has its own number, so bold on a visible
                // glyph is a mismatch even if the colour is right.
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

// Checks visibility before position, and compares no position for a hidden cursor. Of the shape,
// only hidden or not matters here.
std::string cursorDifference(const EmulatedTerminal& shown, const CursorState& cursor) {
    if (cursor.shape == CursorShape::hidden) return shown.cursorVisible() ? "the cursor shows" : "";
    if (!shown.cursorVisible()) return "the cursor is hidden";
    // A model column past the right edge is expected at the last column, where the terminal's
    // cursor stays.
    const int column = std::min(cursor.column, ScreenBuffer::kColumns);
    if (shown.cursorRow() != cursor.row || shown.cursorColumn() != column)
        return "the cursor is at " + std::to_string(shown.cursorRow()) + "," +
               std::to_string(shown.cursorColumn()) + " instead of " + std::to_string(cursor.row) + "," +
               std::to_string(column);
    return {};
}

// Checks the one cell that `firstDifference` leaves out when given the same cursor; both find its
// column through `cursorColumnOf`. The faults found in the cell are collected into one message.
std::string drawnCursorDifference(const EmulatedTerminal& shown, const ScreenBuffer& model,
                                  const CursorState& cursor, int colors) {
    if (shown.cursorVisible()) return "the terminal's own cursor shows";
    if (cursor.shape == CursorShape::hidden) return {};
    const int column = cursorColumnOf(cursor);
    const Cell& cell = model.at(cursor.row, column);
    const EmulatedTerminal::Cell on = shown.at(cursor.row, column);
    // The cursor's colour comes from its own attribute, while the background comes from the cell
    // beneath; the two can differ.
    const int text = kAnsiOfPalette[cursor.attr & 15];
    const EmulatedTerminal::Rgb background = shown.paletteColor(kAnsiOfPalette[(cell.attr >> 4) & 7]);
    std::string wrong;
    if (on.glyph != glyphOf(cell.code)) wrong += " glyph";
    if (cursor.shape == CursorShape::underline) {
        if (!on.underline) wrong += " not underlined";
        // The underline takes the cell's foreground colour, so the glyph above it is shown in the
        // cursor's colour too.
        if (shown.shownForeground(cursor.row, column) != shown.paletteColor(text))
            wrong += " underline colour";
        if (shown.shownBackground(cursor.row, column) != background) wrong += " background";
    } else {
        // The block is painted as a background, which has only the eight dark colours unless there
        // are 16. Text colour 11 is therefore expected as 3 on an 8-colour terminal.
        if (shown.shownBackground(cursor.row, column) != shown.paletteColor(colors == 16 ? text : text & 7))
            wrong += " block colour";
        // A blank has no visible glyph, so its foreground is not compared.
        if (on.glyph != U' ' && shown.shownForeground(cursor.row, column) != background)
            wrong += " glyph colour";
    }
    if (wrong.empty()) return {};
    return "the cursor's cell at " + std::to_string(cursor.row) + "," + std::to_string(column) + ":" + wrong +
           " (fg " + described(shown.shownForeground(cursor.row, column)) + ", bg " +
           described(shown.shownBackground(cursor.row, column)) + ")";
}

}  // namespace kofferix::testing
