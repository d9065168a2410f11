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

TEST(FrameRenderer, RowsThatEmptyAroundNewTextTakeOneEraseToTheScreensEnd) {
    TerminalCodes codes = plainAnsi();
    codes.clearToScreenEnd = "\033[J";
    FrameRenderer renderer(codes, glyphTableFor("ANSI_X3.4-1968", ""), ColorMode::none);
    const CursorState hidden;
    ScreenBuffer screen;
    put(screen, 1, 1, "a title that stays where it is");
    for (int row = 3; row <= 12; ++row)
        put(screen, row, 10, "a line of the old screen");
    std::string out;
    renderer.render(screen, hidden, ScreenBuffer::kRows, ScreenBuffer::kRows, out);

    ScreenBuffer next;
    put(next, 1, 1, "a title that stays where it is");
    put(next, 6, 10, "new");
    put(next, 9, 10, "text");
    out.clear();
    renderer.render(next, hidden, ScreenBuffer::kRows, ScreenBuffer::kRows, out);
    EXPECT_EQ(out, "\033[3;10H\033[J\033[6;10Hnew\033[9;10Htext");
}

TEST(FrameRenderer, ARunOfOneGlyphIsRepeatedWhereTheTerminalCanAndThatIsShorter) {
    TerminalCodes codes = plainAnsi();
    codes.repeatCharacter = "%p1%c\033[%p2%{1}%-%db";
    FrameRenderer renderer(codes, glyphTableFor("UTF-8", ""), ColorMode::none);
    const CursorState hidden;
    ScreenBuffer screen;
    for (int column = 1; column <= 30; ++column)
        screen.at(2, column).code = 0xCD;  // a double line, three bytes in UTF-8
    put(screen, 3, 1, "aab");
    std::string out;
    renderer.render(screen, hidden, ScreenBuffer::kRows, ScreenBuffer::kRows, out);
    EXPECT_NE(out.find("\xE2\x95\x90\033[29b"), std::string::npos) << out;
    EXPECT_NE(out.find("aab"), std::string::npos) << out;  // two cells: written as they are

    // A run that would leave the cursor next to the last column ends a cell early.
    ScreenBuffer edge;
    for (int column = 60; column <= 79; ++column)
        edge.at(5, column).code = 'x';
    edge.at(5, 80).code = 'y';
    out.clear();
    renderer.render(edge, hidden, ScreenBuffer::kRows, ScreenBuffer::kRows, out);
    EXPECT_NE(out.find("x\033[18bxy"), std::string::npos) << out;
}

TEST(FrameRenderer, AVeryVisibleCursorIsShownFirstWhereItWasHidden) {
    TerminalCodes codes = plainAnsi();
    codes.hideCursor = "\033[?25l";
    codes.showCursor = "\033[34h\033[?25h";
    codes.veryVisibleCursor = "\033[34l";  // leaves a hidden cursor hidden
    FrameRenderer renderer(codes, glyphTableFor("ANSI_X3.4-1968", ""), ColorMode::none);
    ScreenBuffer screen;
    std::string out;
    renderer.render(screen, CursorState{}, ScreenBuffer::kRows, ScreenBuffer::kRows, out);
    out.clear();
    renderer.render(screen, {3, 4, CursorShape::halfBlock}, ScreenBuffer::kRows, ScreenBuffer::kRows, out);
    EXPECT_EQ(out, "\033[3;4H\033[34h\033[?25h\033[34l");
    codes.veryVisibleCursor.clear();  // without the very visible form: the usual one
    FrameRenderer plain(codes, glyphTableFor("ANSI_X3.4-1968", ""), ColorMode::none);
    out.clear();
    plain.render(screen, CursorState{}, ScreenBuffer::kRows, ScreenBuffer::kRows, out);
    out.clear();
    plain.render(screen, {3, 4, CursorShape::halfBlock}, ScreenBuffer::kRows, ScreenBuffer::kRows, out);
    EXPECT_EQ(out, "\033[3;4H\033[34h\033[?25h");
}

// Once the terminal has said that its own background is black, a terminal that erases in that
// background only (no bce) gets erases for black blanks; what already shows black is not redrawn.
TEST(FrameRenderer, BlackInTheTerminalsOwnBackgroundOnceItSaysThatIsBlack) {
    TerminalCodes codes = plainAnsi();
    codes.foreground = "\033[3%p1%dm";
    codes.background = "\033[4%p1%dm";
    codes.originalColors = "\033[39;49m";
    ScreenBuffer full;
    for (int row = 1; row <= ScreenBuffer::kRows; ++row)
        put(full, row, 1, std::string(70, 'x'));
    ScreenBuffer empty;
    put(empty, 1, 1, "y");
    auto bytesOf = [&](bool toldBlack) {
        FrameRenderer renderer(codes, glyphTableFor("ANSI_X3.4-1968", ""), ColorMode::eight);
        std::string out;
        renderer.render(full, CursorState{}, ScreenBuffer::kRows, ScreenBuffer::kRows, out);
        if (toldBlack) renderer.useDefaultForBlack();
        out.clear();
        renderer.render(full, CursorState{}, ScreenBuffer::kRows, ScreenBuffer::kRows, out);
        EXPECT_EQ(out, "") << "the same frame drawn again";
        renderer.render(empty, CursorState{}, ScreenBuffer::kRows, ScreenBuffer::kRows, out);
        return out;
    };
    const std::string told = bytesOf(true);
    const std::string untold = bytesOf(false);
    auto erases = [](const std::string& out) {
        return out.find("\033[K") != std::string::npos || out.find("\033[2J") != std::string::npos;
    };
    EXPECT_FALSE(erases(untold)) << untold;
    EXPECT_TRUE(erases(told)) << told;
    EXPECT_EQ(told.find("\033[40m"), std::string::npos) << told;
    EXPECT_LT(told.size() * 10, untold.size());
}

// A cursor drawn in its cell: the terminal's own is hidden, the cell under an underline cursor is
// underlined in the colour of the text typed there, under a half block filled with it; a move of the
// cursor draws the two cells again and nothing else.
TEST(FrameRenderer, ACursorDrawnInItsCell) {
    TerminalCodes codes = plainAnsi();
    codes.foreground = "\033[3%p1%dm";
    codes.background = "\033[4%p1%dm";
    codes.underline = "\033[4m";
    codes.bold = "\033[1m";
    codes.hideCursor = "\033[?25l";
    codes.showCursor = "\033[?25h";
    codes.backColorErase = true;
    FrameRenderer renderer(codes, glyphTableFor("ANSI_X3.4-1968", ""), ColorMode::eight);
    renderer.drawCursorInCell();
    ScreenBuffer screen;
    put(screen, 3, 1, "ab");
    std::string out;
    renderer.render(screen, {3, 3, CursorShape::underline, 0x0E}, ScreenBuffer::kRows, ScreenBuffer::kRows,
                    out);
    EXPECT_EQ(out.find("\033[?25h"), std::string::npos) << out;
    EXPECT_NE(out.find("\033[?25l"), std::string::npos) << out;
    EXPECT_NE(out.find("\033[1;4;33m "), std::string::npos) << out;  // bright yellow: bold yellow
    // The text written, without the control sequences.
    auto glyphs = [](std::string_view bytes) {
        std::string text;
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            if (bytes[i] != '\033') {
                text += bytes[i];
                continue;
            }
            while (++i < bytes.size() && !(bytes[i] >= '@' && bytes[i] <= '~' && bytes[i] != '['))
                ;
        }
        return text;
    };
    out.clear();
    renderer.render(screen, {3, 2, CursorShape::underline, 0x0E}, ScreenBuffer::kRows, ScreenBuffer::kRows,
                    out);
    EXPECT_EQ(glyphs(out), "b ") << "the cursor moved one cell left: " << out;
    EXPECT_NE(out.find("\033[1;4mb"), std::string::npos) << out;
    out.clear();
    renderer.render(screen, {3, 2, CursorShape::halfBlock, 0x0E}, ScreenBuffer::kRows, ScreenBuffer::kRows,
                    out);
    EXPECT_EQ(out, "\033[3;2H\033[30;43mb") << "a block in the text's colour, the glyph in black";
    out.clear();
    renderer.finish(out);
    EXPECT_NE(out.find("\033[?25h"), std::string::npos) << "the terminal's cursor is given back";
}

// What the entry says about attributes: whether the cursor may move with them on (msgr), which are
// not shown beside colours (ncv) and whether they take a cell (xmc).
TEST(FrameRenderer, AttributesAsTheEntryAllowsThem) {
    struct Case {
        const char* name;
        bool moveInStandout;
        int noColorVideo;
        int magicCookieCells;
        ColorMode mode;
        const char* expected;
    };
    // Bright white "ab" at 1,1 and 1,10 with blanks between, then light grey "c" at 2,1.
    const Case cases[] = {
        {"moves with bold on", true, 0, 0, ColorMode::eight,
         "\033[0;40m\033[H\033[2J\033[1;37mab\033[1;10Hab\033[2;1H\033[0;37;40mc"},
        {"bold ends before a move", false, 0, 0, ColorMode::eight,
         "\033[0;40m\033[H\033[2J\033[1;37mab\033[0;37;40m\033[1;10H\033[1mab\033[0;37;40m\033[2;1Hc"},
        {"bold not beside colours", true, 32, 0, ColorMode::eight,
         "\033[0;40m\033[H\033[2J\033[37mab\033[1;10Hab\033[2;1Hc"},
        {"attributes take cells", true, 0, 1, ColorMode::none, "\033[m\033[H\033[2Jab\033[1;10Hab\033[2;1Hc"},
    };
    for (const Case& c : cases) {
        TerminalCodes codes = plainAnsi();
        codes.bold = "\033[1m";
        codes.foreground = "\033[3%p1%dm";
        codes.background = "\033[4%p1%dm";
        codes.backColorErase = true;
        codes.moveInStandout = c.moveInStandout;
        codes.noColorVideo = c.noColorVideo;
        codes.magicCookieCells = c.magicCookieCells;
        FrameRenderer renderer(codes, glyphTableFor("ANSI_X3.4-1968", ""), c.mode);
        ScreenBuffer screen;
        for (const int column : {1, 10}) {
            screen.at(1, column) = {'a', 0x0F};
            screen.at(1, column + 1) = {'b', 0x0F};
        }
        screen.at(2, 1) = {'c', 0x07};
        std::string out;
        renderer.render(screen, CursorState{}, ScreenBuffer::kRows, ScreenBuffer::kRows, out);
        EXPECT_EQ(out, c.expected) << c.name;
    }
}

}  // namespace
}  // namespace kofferix
