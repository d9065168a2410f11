// SPDX-License-Identifier: MIT
// The window's size from the LINES and COLUMNS variables: each where it is a whole number above
// zero, the size before kept otherwise.
#include "platform/window_size.h"

#include <gtest/gtest.h>

namespace kofferix {
namespace {

TEST(WindowSize, TheVariablesGiveTheSizeWhereTheyHoldOne) {
    struct Case {
        const char* lines;
        const char* columns;
        int rows;
        int columnsTaken;
    };
    const Case cases[] = {
        {"30", "100", 30, 100},  {nullptr, nullptr, 24, 80},      {"", "", 24, 80},
        {"0", "-5", 24, 80},     {"30x", " 90", 24, 80},          {"+30", "90", 24, 90},
        {"40", nullptr, 40, 80}, {"99999999999", "132", 24, 132},  // out of range
    };
    for (const Case& c : cases) {
        WindowSize window{24, 80};
        window.takeFromVariables(c.lines, c.columns);
        EXPECT_EQ(window.rows, c.rows) << (c.lines ? c.lines : "-");
        EXPECT_EQ(window.columns, c.columnsTaken) << (c.columns ? c.columns : "-");
    }
}

}  // namespace
}  // namespace kofferix
