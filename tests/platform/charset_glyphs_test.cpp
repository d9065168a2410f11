/*
 * Checks the tables that turn each of the 256 PC character codes into the bytes a terminal is
 * sent, with a flag for those meant for its line-drawing set. A table is built from a charset name
 * and the terminal's acsc string, and for one-byte sets an entry comes from the set itself if it
 * has the character, else from line drawing, else from an ASCII look-alike. Most tests sample
 * entries through expectGlyphs; one sweeps whole tables for bytes that could upset a terminal, and
 * the last covers the names of UTF-8.
 */
#include "platform/charset_glyphs.h"

#include <gtest/gtest.h>

#include <string>

namespace kofferix {
namespace {

// The alternate character sets of three terminal descriptions, as the terminfo library gives them.
constexpr std::string_view kXtermAcsc = "``aaffggiijjkkllmmnnooppqqrrssttuuvvwwxxyyzz{{||}}~~";
// The string is read in pairs: the letter that names a shape, then the byte that draws it. This
// one has more shapes than the xterm string, among them arrows and, under 0, the solid block.
constexpr std::string_view kLinuxAcsc = "++,,--..00``aaffgghhiijjkkllmmnnooppqqrrssttuuvvwwxxyyzz{{||}}~~";

struct Case {
    std::uint8_t code;
    std::string_view bytes;
    bool lineDrawing;
};

// The code is printed as an int because a uint8_t would come out as a character.
void expectGlyphs(const GlyphTable& table, std::initializer_list<Case> cases, std::string_view what) {
    for (const Case& c : cases) {
        EXPECT_EQ(table[c.code].bytes, c.bytes) << what << ", code " << int{c.code};
        EXPECT_EQ(table[c.code].lineDrawing, c.lineDrawing) << what << ", code " << int{c.code};
    }
}

// The xterm string names no solid block and no double lines, so the block 0xDB falls back to the
// shade "a" and double corners take the letters of the single ones.
TEST(CharsetGlyphs, Latin1TakesItsOwnLettersThenLineDrawingThenLookAlikes) {
    expectGlyphs(glyphTableFor("ISO-8859-1", kXtermAcsc),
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
    expectGlyphs(glyphTableFor("ANSI_X3.4-1968", ""),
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
    // With line drawing on offer the same codes change: the block goes from "#" to "0". An arrow
    // may give "+" or "-", which only the flag tells apart from the plain characters.
    expectGlyphs(
        glyphTableFor("ANSI_X3.4-1968", kLinuxAcsc),
        {{0xDB, "0", true}, {0xDF, "0", true}, {0x18, "-", true}, {0x1A, "+", true}, {0xF8, "f", true}},
        "ASCII linux");
}

// The pairs are C to A, l to B, q to 0xC4 and x to 0x0E. The double corner takes A through its own
// letter C and the single one takes B; the last two bytes are not printable ASCII, so those lines
// get look-alikes.
TEST(CharsetGlyphs, LineDrawingIsTakenOnlyAsPrintableAscii) {
    // The double lines' own letters where the description has them; control bytes are not trusted.
    expectGlyphs(glyphTableFor("ANSI_X3.4-1968", "CAlBq\xC4x\x0E"),
                 {{0xC9, "A", true}, {0xDA, "B", true}, {0xC4, "-", false}, {0xB3, "|", false}}, "odd acsc");
}

TEST(CharsetGlyphs, NoSetEverGetsAControlByteOrAWideCharacter) {
    // KOI8-R has its box drawing at 0x80-0x9F and windows-1252 its florin at 0x83; EUC-JP and
    // GB18030 have every glyph, in several bytes.
    for (const char* charset : {"ISO-8859-1", "ISO-8859-15", "ANSI_X3.4-1968", "KOI8-R", "CP1252", "CP850",
                                "EUC-JP", "GB18030", "NO-SUCH-SET"}) {
        // The empty string stands for a terminal without line drawing, where an entry can come
        // only from the set or a look-alike.
        for (const std::string_view acsc : {kXtermAcsc, kLinuxAcsc, std::string_view{}}) {
            const GlyphTable table = glyphTableFor(charset, acsc);
            for (int code = 0; code < 256; ++code) {
                const GlyphBytes& glyph = table[static_cast<std::uint8_t>(code)];
                // An assertion that ends the test, since the next line reads the first byte.
                ASSERT_EQ(glyph.bytes.size(), 1u) << charset << ", code " << code;
                const auto byte = static_cast<unsigned char>(glyph.bytes[0]);
                // Bytes below 0x20, 0x7F and 0x80 to 0x9F are control codes to a terminal, even
                // where a charset puts a visible character there.
                EXPECT_TRUE((byte >= 0x20 && byte < 0x7F) || byte >= 0xA0)
                    << charset << ", code " << code << " gives byte " << int{byte};
                if (glyph.lineDrawing) {
                    EXPECT_TRUE(byte > 0x20 && byte < 0x7F) << charset << ", code " << code;
                }
            }
        }
    }
    // Both sets have the character, but at a byte from 0x80 to 0x9F, so the look-alike is used.
    // CP850 has its corner at 0xC9, above that range, and keeps it.
    EXPECT_EQ(glyphTableFor("KOI8-R", "")[0xC4].bytes, "-");
    EXPECT_EQ(glyphTableFor("CP1252", "")[0x9F].bytes, "f");
    EXPECT_EQ(glyphTableFor("CP850", "")[0xC9].bytes, "\xC9");  // the PC's own box corner
}

// Case, hyphen and underscore do not matter in the name, but all of it has to match, as "UTF-88"
// shows. The box corner then comes as its own character of several bytes, although the xterm
// string offers line drawing.
TEST(CharsetGlyphs, UnicodeNamesGiveTheUtf8Table) {
    for (const char* name : {"UTF-8", "utf8", "Utf_8"}) {
        EXPECT_TRUE(isUtf8Charset(name)) << name;
        const GlyphTable table = glyphTableFor(name, kXtermAcsc);
        EXPECT_EQ(table[0xC9].bytes, "\u2554") << name;
        EXPECT_FALSE(table[0xC9].lineDrawing) << name;
    }
    for (const char* name : {"UTF-16", "ISO-8859-1", "", "UTF-88"})
        EXPECT_FALSE(isUtf8Charset(name)) << name;
}

}  // namespace
}  // namespace kofferix
