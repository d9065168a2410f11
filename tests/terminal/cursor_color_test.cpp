// SPDX-License-Identifier: MIT
#include "terminal/cursor_color.h"

#include <gtest/gtest.h>

namespace kofferix {
namespace {

// Checks the bytes that set and reset the cursor's colour: a pair of terminfo strings goes into a
// CursorColor, and its output is compared with literal escape sequences, or with nothing when
// either string is empty.
constexpr const char* kXtermSet = "\033]12;%p1%s\007";
constexpr const char* kXtermReset = "\033]112\007";

TEST(CursorColor, PaletteColoursInTheTerminalsFormat) {
    const CursorColor color(kXtermSet, kXtermReset);
    ASSERT_TRUE(color.available());
    struct Case {
        int palette;
        std::string_view bytes;
    };
    // Numbers follow the PC's colour order, not ANSI's: 1 is blue, and 6 is brown, #aa5500 with
    // its green halved, not #aaaa00.
    const Case cases[] = {
        {0, "\033]12;#000000\007"}, {1, "\033]12;#0000aa\007"},  {6, "\033]12;#aa5500\007"},
        {7, "\033]12;#aaaaaa\007"}, {14, "\033]12;#ffff55\007"}, {15, "\033]12;#ffffff\007"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(color.set(c.palette), c.bytes) << "palette " << c.palette;
    EXPECT_EQ(color.reset(), kXtermReset);
}

TEST(CursorColor, NothingWithoutBothCapabilities) {
    // One capability alone counts as none, so a colour that could not be reset is never set.
    for (const CursorColor& color :
         {CursorColor(), CursorColor(kXtermSet, ""), CursorColor("", kXtermReset)}) {
        EXPECT_FALSE(color.available());
        EXPECT_EQ(color.set(14), "");
        EXPECT_EQ(color.reset(), "");
    }
}

}  // namespace
}  // namespace kofferix
