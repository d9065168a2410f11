// SPDX-License-Identifier: MIT
// The frame renderer on its own: what it writes for a change, on a plain ANSI terminal described
// here, with the glyphs of an ASCII terminal (where many code page 437 bytes share a look-alike).
#include "terminal/frame_renderer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/iconv_charset.h"

namespace kofferix {
namespace {

TerminalCodes plainAnsi() {
    TerminalCodes codes;
    codes.cursorAddress = "\033[%i%p1%d;%p2%dH";
    codes.clearScreen = "\033[H\033[2J";
    codes.resetAttributes = "\033[m";
    codes.clearToLineEnd = "\033[K";
    codes.autoMargins = true;
    codes.newlineGlitch = true;
    return codes;
}

TEST(FrameRenderer, ABytePutInPlaceOfOneWithTheSameGlyphWritesNothing) {
    struct Case {
        std::uint8_t before;
        std::uint8_t after;
        bool written;
    };
    const Case cases[] = {
        {0xC9, 0xBB, false},                      // two corners, both "+"
        {0xDA, 0xC5, false},                      // a corner and a crossing, both "+"
        {0xB0, 0xDB, false},                      // a shade and a block, both "#"
        {'A', 'A', false},   {0xC9, 0xCD, true},  // "+" and "="
        {'+', 0xC9, false},                       // the look-alike and the byte itself
        {0xB3, '-', true},                        // "|" and "-"
    };
    for (const Case& c : cases) {
        FrameRenderer renderer(plainAnsi(), glyphTableFor("ANSI_X3.4-1968", ""), ColorMode::none);
        const CursorState hidden;
        ScreenBuffer screen;
        screen.at(3, 10).code = c.before;
        std::string out;
        renderer.render(screen, hidden, ScreenBuffer::kRows, ScreenBuffer::kRows, out);
        out.clear();
        screen.at(3, 10).code = c.after;
        renderer.render(screen, hidden, ScreenBuffer::kRows, ScreenBuffer::kRows, out);
        EXPECT_EQ(!out.empty(), c.written)
            << static_cast<int>(c.before) << " to " << static_cast<int>(c.after) << ": " << out;
    }
}

void put(ScreenBuffer& screen, int row, int column, std::string_view text) {
    for (const char c : text)
        screen.at(row, column++).code = static_cast<std::uint8_t>(c);
}

TEST(FrameRenderer, AnEraseBeginsWhereTheCursorAlreadyStandsAmongTheBlanksBeforeIt) {
    FrameRenderer renderer(plainAnsi(), glyphTableFor("ANSI_X3.4-1968", ""), ColorMode::none);
    const CursorState hidden;
    ScreenBuffer screen;
    put(screen, 3, 1, "Hello");
    put(screen, 3, 60, "World");
    std::string out;
    renderer.render(screen, hidden, ScreenBuffer::kRows, ScreenBuffer::kRows, out);

    ScreenBuffer next;
    put(next, 3, 1, "Help!");
    out.clear();
    renderer.render(next, hidden, ScreenBuffer::kRows, ScreenBuffer::kRows, out);
    // Columns 6 to 59 already show blanks: the erase of "World" begins right after "p!".
    EXPECT_EQ(out, "\033[3;4Hp!\033[K");
}

}  // namespace
}  // namespace kofferix
