// SPDX-License-Identifier: MIT
#include "console/code_page.h"

#include <gtest/gtest.h>

#include <set>
#include <string_view>

namespace kofferix {
namespace {

// Holds the mapping between one-byte codes and Unicode glyphs to its rules in both directions:
// codes 1 to 255 have distinct glyphs that lead back to the same code, a sample of codes gives the
// expected UTF-8, and characters outside the code page give no code.
TEST(CodePage, EveryCodeHasItsOwnGlyphAndComesBack) {
    std::set<char32_t> seen;
    for (int code = 1; code < 256; ++code) {
        const auto byte = static_cast<std::uint8_t>(code);
        const char32_t glyph = glyphOf(byte);
        EXPECT_TRUE(seen.insert(glyph).second) << "code " << code << " repeats a glyph";
        // No glyph may be a control character: the terminal must never receive one from a text.
        EXPECT_FALSE(glyph < 0x20 || (glyph >= 0x7F && glyph < 0xA0)) << "code " << code;
        EXPECT_EQ(codeOfGlyph(glyph), byte) << "code " << code;
    }
    // Code 0 shares the blank with code 32, which is why the loop starts at 1; the way back from a
    // blank has to settle on 32.
    EXPECT_EQ(glyphOf(0), U' ');
    EXPECT_EQ(codeOfGlyph(U' '), 32);
}

TEST(CodePage, GlyphsTheScreensUse) {
    struct Case {
        std::uint8_t code;
        std::string_view utf8;
    };
    const Case cases[] = {
        {201, "╔"}, {205, "═"}, {187, "╗"}, {186, "║"}, {200, "╚"},      {188, "╝"}, {219, "█"},
        {223, "▀"}, {220, "▄"}, {176, "░"}, {132, "ä"}, {1, "☺"},        {31, "▼"},  {127, "⌂"},
        {65, "A"},  {128, "Ç"}, {224, "α"}, {254, "■"}, {255, "\u00A0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(utf8Of(c.code), c.utf8) << "code " << int{c.code};
}

TEST(CodePage, CharactersOutsideTheCodePageHaveNoCode) {
    for (char32_t glyph :
         {U'\u0000', U'\u0007', U'\u001B', U'\u007F', U'\u0080', U'\u20AC', U'\u00C0', U'\U0001F600'})
        EXPECT_FALSE(codeOfGlyph(glyph).has_value()) << "U+" << std::hex << std::uint32_t{glyph};
    // A character that is not itself in the table can still have a code, through a glyph that
    // looks alike.
    EXPECT_EQ(codeOfGlyph(U'\u03B2'), 0xE1);  // a typed beta finds the sharp-s/beta glyph
}

}  // namespace
}  // namespace kofferix
