// SPDX-License-Identifier: MIT
#include "terminal/charset_glyphs.h"

#include <gtest/gtest.h>

#include <string>

#include "console/code_page.h"

namespace kofferix {
namespace {

// The alternate character sets of three terminal descriptions, as the terminfo library gives them.
constexpr std::string_view kXtermAcsc = "``aaffggiijjkkllmmnnooppqqrrssttuuvvwwxxyyzz{{||}}~~";
constexpr std::string_view kLinuxAcsc = "++,,--..00``aaffgghhiijjkkllmmnnooppqqrrssttuuvvwwxxyyzz{{||}}~~";

// How a set whose bytes are the first code points up to `last` writes the glyphs: Latin-1 (0xFF) or
// ASCII (0x7F).
GlyphsInCharset glyphsUpTo(char32_t last) {
    GlyphsInCharset inCharset;
    for (int code = 0; code < 256; ++code) {
        const char32_t glyph = glyphOf(static_cast<std::uint8_t>(code));
        if (glyph <= last)
            inCharset[static_cast<std::size_t>(code)] = std::string(1, static_cast<char>(glyph));
    }
    return inCharset;
}

struct Case {
    std::uint8_t code;
    std::string_view bytes;
    bool lineDrawing;
};

void expectGlyphs(const GlyphTable& table, std::initializer_list<Case> cases, std::string_view what) {
    for (const Case& c : cases) {
        EXPECT_EQ(table[c.code].bytes, c.bytes) << what << ", code " << int{c.code};
        EXPECT_EQ(table[c.code].lineDrawing, c.lineDrawing) << what << ", code " << int{c.code};
    }
}

TEST(CharsetGlyphs, Latin1TakesItsOwnLettersThenLineDrawingThenLookAlikes) {
    expectGlyphs(charsetGlyphTable(glyphsUpTo(0xFF), kXtermAcsc),
                 {
                     {'A', "A", false},     {0x82, "\xE9", false},  // e acute
                     {0x9A, "\xDC", false},  // U umlaut: the byte that asks a terminal for its identity
                     {0xE1, "\xDF", false}, {0xF8, "\xB0", false},  // sharp s, degree: the set's own
                     {0x14, "\xB6", false}, {0xFF, "\xA0", false},  // pilcrow, no-break space
                     {0xC9, "l", true},     {0xCD, "q", true},     {0xBA, "x", true},   // double box
                     {0xDA, "l", true},     {0xC5, "n", true},     {0xB1, "a", true},   // lines, shade
                     {0xDB, "a", true},     {0xE3, "{", true},     {0xF3, "y", true},   // block, pi, <=
                     {0x9E, "P", false},    {0xEC, "8", false},    {0x01, "o", false},  // look-alikes
                     {0x00, " ", false},    {0x7F, "^", false},
                 },
                 "Latin-1 xterm");
}

TEST(CharsetGlyphs, AsciiWithoutLineDrawingIsAllLookAlikes) {
    expectGlyphs(charsetGlyphTable(glyphsUpTo(0x7F), ""),
                 {
                     {0xC9, "+", false},
                     {0xCD, "=", false},
                     {0xBA, "|", false},
                     {0xC4, "-", false},
                     {0xB3, "|", false},
                     {0xC5, "+", false},
                     {0xB0, "#", false},
                     {0xDB, "#", false},
                     {0x82, "e", false},
                     {0x8E, "A", false},
                     {0xF8, "o", false},
                     {0xF1, "+", false},
                     {0x1A, ">", false},
                     {0xAE, "<", false},
                     {'~', "~", false},
                 },
                 "ASCII");
    expectGlyphs(
        charsetGlyphTable(glyphsUpTo(0x7F), kLinuxAcsc),
        {{0xDB, "0", true}, {0xDF, "0", true}, {0x18, "-", true}, {0x1A, "+", true}, {0xF8, "f", true}},
        "ASCII linux");
}

TEST(CharsetGlyphs, LineDrawingIsTakenOnlyAsPrintableAscii) {
    // The double lines' own letters where the description has them; control bytes are not trusted.
    expectGlyphs(charsetGlyphTable(glyphsUpTo(0x7F), "CAlBq\xC4x\x0E"),
                 {{0xC9, "A", true}, {0xDA, "B", true}, {0xC4, "-", false}, {0xB3, "|", false}}, "odd acsc");
}

TEST(CharsetGlyphs, NoTableEverGivesAControlByteOrAWideCharacter) {
    // A set that writes glyphs as control bytes (C0, DEL, the C1 codes of 8-bit sets), as several
    // bytes, or not at all; any other byte is its own.
    const std::string hostile[] = {"\x1B", "\x7F", "\x85", "\x9B", "\xC3\xA9", "", "ab", "\xE9"};
    GlyphsInCharset inCharset;
    for (std::size_t code = 0; code < inCharset.size(); ++code)
        inCharset[code] = hostile[code % std::size(hostile)];
    for (const std::string_view acsc :
         {kXtermAcsc, kLinuxAcsc, std::string_view{}, std::string_view{"q\x0Ex\x9B"}}) {
        const GlyphTable table = charsetGlyphTable(inCharset, acsc);
        for (int code = 0; code < 256; ++code) {
            const GlyphBytes& glyph = table[static_cast<std::uint8_t>(code)];
            ASSERT_EQ(glyph.bytes.size(), 1u) << "code " << code;
            const auto byte = static_cast<unsigned char>(glyph.bytes[0]);
            EXPECT_TRUE((byte >= 0x20 && byte < 0x7F) || byte >= 0xA0)
                << "code " << code << " gives byte " << int{byte};
            if (glyph.lineDrawing) {
                EXPECT_TRUE(byte > 0x20 && byte < 0x7F) << "code " << code;
            }
        }
    }
    EXPECT_EQ(charsetGlyphTable(inCharset, "")[7].bytes, "\xE9");  // the one shown byte is taken
}

TEST(CharsetGlyphs, UnicodeNames) {
    for (const char* name : {"UTF-8", "utf8", "Utf_8"})
        EXPECT_TRUE(isUtf8Charset(name)) << name;
    for (const char* name : {"UTF-16", "ISO-8859-1", "", "UTF-88"})
        EXPECT_FALSE(isUtf8Charset(name)) << name;
}

}  // namespace
}  // namespace kofferix
