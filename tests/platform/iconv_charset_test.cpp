// SPDX-License-Identifier: MIT
#include "platform/iconv_charset.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "terminal/input_decoder.h"

namespace kofferix {
namespace {

// The keys of `bursts` of bytes in `charset`, each burst ended by the decoder's idle(): keys as their
// byte values, refusals as "bell".
std::string decodeIn(const char* charset, const std::vector<std::string_view>& bursts) {
    InputDecoder decoder({}, keyCharsetFor(charset));
    std::string text;
    const auto add = [&](const std::vector<Decoded>& results) {
        for (const Decoded& r : results) {
            if (!text.empty()) text += ' ';
            const Key* key = std::get_if<Key>(&r);
            if (key == nullptr) {
                text += "bell";
                continue;
            }
            for (std::size_t i = 0; i < key->text.size(); ++i)
                text += (i ? "," : "") + std::to_string(static_cast<unsigned char>(key->text[i]));
        }
    };
    for (const std::string_view burst : bursts) {
        add(decoder.feed(burst));
        add(decoder.idle());
    }
    EXPECT_TRUE(decoder.ground());
    return text;
}

TEST(IconvCharset, KeysInTheSetsOfTheSystem) {
    struct Case {
        const char* charset;
        std::vector<std::string_view> bursts;
        std::string text;
    };
    const Case cases[] = {
        {"ISO-8859-1", {"a\xE9\xE4\xDF"}, "97 130 132 225"},  // e acute, a umlaut, sharp s
        {"ISO-8859-1", {"\xA4\xB5"}, "bell 230"},             // the currency sign is not in the code page
        {"ISO-8859-1", {"\x9B?1;2cx"}, "120"},                // an 8-bit answer, then a key
        {"ISO-8859-15", {"\xA4"}, "bell"},                    // the euro sign
        {"ANSI_X3.4-1968", {"\xE9x"}, "bell 120"},
        {"EUC-JP",
         {"\xA4\xA2"
          "a"},
         "bell 97"},                                // one character of two bytes
        {"EUC-JP", {"\xA4", "a"}, "bell 97"},       // a character cut short
        {"GB18030", {"\x81\x30\x81\x30"}, "bell"},  // four bytes, two of them digits
        {"GB18030", {"\xA8\xA6"}, "130"},           // e acute
        {"NO-SUCH-SET", {"\xE9x"}, "bell 120"},     // only ASCII
    };
    for (const Case& c : cases)
        EXPECT_EQ(decodeIn(c.charset, c.bursts), c.text) << c.charset << " " << c.bursts.front();
}

TEST(IconvCharset, NoSetEverGetsAControlByteOrAWideCharacter) {
    // KOI8-R has its box drawing at 0x80-0x9F and windows-1252 its florin at 0x83; EUC-JP and
    // GB18030 have every glyph, in several bytes.
    constexpr std::string_view kXtermAcsc = "``aaffggiijjkkllmmnnooppqqrrssttuuvvwwxxyyzz{{||}}~~";
    constexpr std::string_view kLinuxAcsc =
        "++,,--..00``aaffgghhiijjkkllmmnnooppqqrrssttuuvvwwxxyyzz{{||}}~~";
    for (const char* charset : {"ISO-8859-1", "ISO-8859-15", "ANSI_X3.4-1968", "KOI8-R", "CP1252", "CP850",
                                "EUC-JP", "GB18030", "NO-SUCH-SET"}) {
        for (const std::string_view acsc : {kXtermAcsc, kLinuxAcsc, std::string_view{}}) {
            const GlyphTable table = glyphTableFor(charset, acsc);
            for (int code = 0; code < 256; ++code) {
                const GlyphBytes& glyph = table[static_cast<std::uint8_t>(code)];
                ASSERT_EQ(glyph.bytes.size(), 1u) << charset << ", code " << code;
                const auto byte = static_cast<unsigned char>(glyph.bytes[0]);
                EXPECT_TRUE((byte >= 0x20 && byte < 0x7F) || byte >= 0xA0)
                    << charset << ", code " << code << " gives byte " << int{byte};
                if (glyph.lineDrawing) {
                    EXPECT_TRUE(byte > 0x20 && byte < 0x7F) << charset << ", code " << code;
                }
            }
        }
    }
    EXPECT_EQ(glyphTableFor("KOI8-R", "")[0xC4].bytes, "-");
    EXPECT_EQ(glyphTableFor("CP1252", "")[0x9F].bytes, "f");
    EXPECT_EQ(glyphTableFor("CP850", "")[0xC9].bytes, "\xC9");               // the PC's own box corner
    EXPECT_EQ(glyphTableFor("ISO-8859-1", kXtermAcsc)[0x82].bytes, "\xE9");  // e acute, the set's own
    EXPECT_EQ(glyphTableFor("ISO-8859-1", kXtermAcsc)[0xC9].bytes, "l");     // the terminal's line drawing
}

TEST(IconvCharset, UnicodeNamesGiveTheUtf8Table) {
    for (const char* name : {"UTF-8", "utf8", "Utf_8"}) {
        const GlyphTable table = glyphTableFor(name, "``aaffggiijjkkllmmnnooppqqrrssttuuvvwwxxyyzz{{||}}~~");
        EXPECT_EQ(table[0xC9].bytes, "\u2554") << name;
        EXPECT_FALSE(table[0xC9].lineDrawing) << name;
    }
}

}  // namespace
}  // namespace kofferix
