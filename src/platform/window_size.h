// SPDX-License-Identifier: MIT
#pragma once

#include <string_view>

#include "console/screen_buffer.h"

// The terminal window's size, and the pause while it is too small for the screen.
namespace kofferix {

// The notice a terminal too small for the screen shows instead.
inline constexpr std::string_view kTooSmallWindowNotice = "KOFFERIX needs a terminal of at least 80 x 24";

struct WindowSize {
    static constexpr int kMinimumRows = 24;
    static constexpr int kMinimumColumns = ScreenBuffer::kColumns;

    int rows = 0;
    int columns = 0;

    // Takes the window's size from the terminal on `fd`, where it tells one; else keeps the last.
    void takeFrom(int fd);
    // Takes the rows from the LINES variable's value and the columns from COLUMNS's (null where one
    // is not set), each where it is a whole number above zero; else keeps the last.
    void takeFromVariables(const char* linesVariable, const char* columnsVariable);

    // Whether the window is too small for the screen: its notice stands, and the program is paused.
    bool tooSmall() const { return rows < kMinimumRows || columns < kMinimumColumns; }
};

}  // namespace kofferix
