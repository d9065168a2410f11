// SPDX-License-Identifier: MIT
#include "console/text_format.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kofferix {
namespace {

using namespace std::string_literals;

constexpr TextFormat kCp437CrLf{TextEncoding::codePage437, LineEnds::crLf};

TEST(TextFormat, DetectedFromTheBytes) {
    struct Case {
        const char* what;
        std::string bytes;
        TextFormat format;
    };
    const Case cases[] = {
        {"the program's own file", "\"Socks\",\"C\",\" 1\"\r\n", kCp437CrLf},
        {"an empty file", "", {TextEncoding::codePage437, LineEnds::none}},
        {"one line without a line end", "a,b,c", {TextEncoding::codePage437, LineEnds::none}},
        {"line feeds alone", "a,b\nc,d\n", {TextEncoding::codePage437, LineEnds::lineFeed}},
        {"CR LF and a line feed alone", "a,b\r\nc,d\n", {TextEncoding::codePage437, LineEnds::mixed}},
        {"a carriage return alone", "a,b\rc,d", kCp437CrLf},
        {"a mark alone", "\xEF\xBB\xBF", {TextEncoding::utf8WithMark, LineEnds::none}},
        {"a mark and line feeds",
         "\xEF\xBB\xBF"
         "a\n",
         {TextEncoding::utf8WithMark, LineEnds::lineFeed}},
        {"a mark and bytes that are not UTF-8",
         "\xEF\xBB\xBF\x82\r\n",
         {TextEncoding::utf8WithMark, LineEnds::crLf}},
        {"UTF-8 accents", "Caf\xC3\xA9\r\n", {TextEncoding::utf8, LineEnds::crLf}},
        {"code page 437 accents", "Caf\x82\r\n", kCp437CrLf},
        {"UTF-8 and one stray byte", "Caf\xC3\xA9 \x82\r\n", kCp437CrLf},
        {"an overlong form", "\xC0\xAF\r\n", kCp437CrLf},
        {"a surrogate", "\xED\xA0\x80\r\n", kCp437CrLf},
        {"a cut sequence at the end", "Caf\xC3", {TextEncoding::codePage437, LineEnds::none}},
        {"ASCII only", "abc\r\n", kCp437CrLf},
    };
    for (const Case& c : cases)
        EXPECT_EQ(detectTextFormat(c.bytes), c.format) << c.what;
}

TEST(TextFormat, DecodedForTheReader) {
    struct Case {
        const char* what;
        std::string bytes;
        std::string decoded;
        std::vector<int> lostLines;
    };
    const Case cases[] = {
        {"CR LF kept byte for byte", "a\r\nb\nc\rd\x82", "a\r\nb\nc\rd\x82", {}},
        {"line feeds alone become CR LF", "a\nb\n\n", "a\r\nb\r\n\r\n", {}},
        {"the mark dropped",
         "\xEF\xBB\xBF"
         "a\r\n",
         "a\r\n",
         {}},
        {"a mark alone", "\xEF\xBB\xBF", "", {}},
        {"accents to the code page",
         "Caf\xC3\xA9 \xC3\x84pfel \xE2\x96\x91",
         "Caf\x82 \x8E"
         "pfel \xB0",
         {}},
        {"a character the code page lacks", "a\n\xE2\x82\xAC\nb", "a\r\n?\r\nb", {2}},
        {"a glyph of a control code",
         "\xE2\x99\xAA\xE2\x86\x92"
         "x\xC3\xA9",
         "??x\x82",
         {1, 1}},
        {"bad bytes after a mark",
         "\xEF\xBB\xBF"
         "a\xFF\xC3\r\nb\x80",
         "a??\r\nb?",
         {1, 1, 2}},
        {"nothing after a Ctrl-Z is listed", "\xEF\xBB\xBF\x1A\xFF", "\x1A?", {}},
    };
    for (const Case& c : cases) {
        const DecodedText decoded = decodeText(c.bytes, detectTextFormat(c.bytes));
        EXPECT_EQ(decoded.bytes, c.decoded) << c.what;
        std::vector<int> lines;
        for (const LostCharacter& lost : decoded.lost)
            lines.push_back(lost.line);
        EXPECT_EQ(lines, c.lostLines) << c.what;
        EXPECT_EQ(decoded.lostCount, c.lostLines.size()) << c.what;
    }
    const DecodedText euro = decodeText("\xE2\x82\xAC", {TextEncoding::utf8, LineEnds::none});
    ASSERT_EQ(euro.lost.size(), 1U);
    EXPECT_EQ(euro.lost[0].character, U'\u20AC');
}

TEST(TextFormat, EveryCodePageByteSurvivesUtf8) {
    std::string all;
    for (int code = 0x20; code <= 0xFF; ++code)
        all += static_cast<char>(code);
    const TextFormat utf8{TextEncoding::utf8, LineEnds::crLf};
    const std::string encoded = encodeText(all, utf8);
    EXPECT_EQ(detectTextFormat(encoded).encoding, TextEncoding::utf8);
    const DecodedText back = decodeText(encoded, utf8);
    EXPECT_EQ(back.bytes, all);
    EXPECT_EQ(back.lostCount, 0U);
}

TEST(TextFormat, WrittenSoThatItReadsBack) {
    struct Case {
        const char* what;
        std::string text;  // code page 437 with CR LF, as the writer lays records out
        TextFormat format;
        std::string bytes;
    };
    const Case cases[] = {
        {"code page 437 as it stands", "\"\x82\"\r\n", kCp437CrLf, "\"\x82\"\r\n"},
        {"a file without line ends gets CR LF",
         "a\r\n",
         {TextEncoding::codePage437, LineEnds::none},
         "a\r\n"},
        {"a mixed file gets CR LF", "a\r\n", {TextEncoding::codePage437, LineEnds::mixed}, "a\r\n"},
        {"line feeds alone", "a\r\nb\r\n", {TextEncoding::codePage437, LineEnds::lineFeed}, "a\nb\n"},
        {"UTF-8", "\x82\r\n", {TextEncoding::utf8, LineEnds::crLf}, "\xC3\xA9\r\n"},
        {"UTF-8 with its mark",
         "\x82\r\n",
         {TextEncoding::utf8WithMark, LineEnds::lineFeed},
         "\xEF\xBB\xBF\xC3\xA9\n"},
        // Box drawing and an accent that together are UTF-8 for an e with acute: kept as what they show.
        {"code page bytes that would read as UTF-8", "\xC3\xA9\r\n", kCp437CrLf,
         "\xE2\x94\x9C\xE2\x8C\x90\r\n"},
    };
    for (const Case& c : cases) {
        const TextFormat written = formatForWriting(c.text, c.format);
        const std::string bytes = std::string(textPrefix(written)) + encodeText(c.text, written);
        EXPECT_EQ(bytes, c.bytes) << c.what;
        EXPECT_EQ(decodeText(bytes, detectTextFormat(bytes)).bytes, c.text) << c.what;
    }
}

}  // namespace
}  // namespace kofferix
