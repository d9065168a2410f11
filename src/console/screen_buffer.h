// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace kofferix {

// One character cell: a code-page-437 byte and its colour attribute (background, foreground, blink).
struct Cell {
    std::uint8_t code = ' ';
    std::uint8_t attr = 0x07;
    friend bool operator==(const Cell&, const Cell&) = default;
};

// The 80 x 25 text screen as a value. Rows and columns are 1-based.
class ScreenBuffer {
public:
    static constexpr int kRows = 25;
    static constexpr int kColumns = 80;

    // The cell at row 1-25, column 1-80.
    const Cell& at(int row, int column) const { return m_cells[index(row, column)]; }
    Cell& at(int row, int column) { return m_cells[index(row, column)]; }

    // The row's 80 glyphs as UTF-8, for assertions and golden screens.
    std::string rowText(int row) const;

    // The row's 80 bytes as they are stored.
    std::string rowBytes(int row) const;

    friend bool operator==(const ScreenBuffer&, const ScreenBuffer&) = default;

private:
    static std::size_t index(int row, int column) {
        return static_cast<std::size_t>(row - 1) * kColumns + static_cast<std::size_t>(column - 1);
    }
    std::array<Cell, static_cast<std::size_t>(kRows* kColumns)> m_cells{};
};

// Where the terminal shows the cursor, and how.
enum class CursorShape { hidden, underline, halfBlock };
struct CursorState {
    int row = 1;
    int column = 1;  // 1-80: the pending-wrap column 81 is shown at 80
    CursorShape shape = CursorShape::hidden;
    std::uint8_t attr = 0x07;  // the colours of the text typed at the cursor: its foreground colours it
    friend bool operator==(const CursorState&, const CursorState&) = default;
};

}  // namespace kofferix
