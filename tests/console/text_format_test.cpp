// SPDX-License-Identifier: MIT
#include "console/text_format.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace kofferix {
namespace {

using namespace std::string_literals;

// Checks how a file's bytes are judged, decoded and written back. Detection finds an encoding and
// a kind of line end, and decoding turns the bytes into code page 437 text, listing the characters
// that were lost. Writing goes the other way: formatForWriting settles the format first, then the
// prefix and the encoded text are joined. The rule that ties both ways together is that the
// written bytes alone must lead detection back to the same text, since nothing else records the
// format.
constexpr TextFormat kCp437CrLf{TextEncoding::codePage437, LineEnds::crLf};

TEST(TextFormat, DetectedFromTheBytes) {
    struct Case {
        const char* what;
        std::string bytes;
        TextFormat format;
    };
    // A mark at the start decides for UTF-8 even when bad bytes follow. Without it, accents that
    // are valid UTF-8 throughout mean UTF-8 whatever the line ends, and one stray byte rules that
    // out for the whole file. Plain ASCII is settled by carriage returns: with one it is code page
    // 437, without one UTF-8, except that an empty file stays code page 437. A carriage return on
    // its own counts as CR LF.
    const Case cases[] = {
        {"the program's own file", "\"Socks\",\"C\",\" 1\"\r\n", kCp437CrLf},
        {"an empty file, as the program writes an empty table",
         "",
         {TextEncoding::codePage437, LineEnds::none}},
        {"ASCII on one line without a line end", "a,b,c", {TextEncoding::utf8, LineEnds::none}},
        {"ASCII with line feeds alone", "a,b\nc,d\n", {TextEncoding::utf8, LineEnds::lineFeed}},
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
        {"ASCII with CR LF", "abc\r\n", kCp437CrLf},
        {"ASCII with CR LF and a line feed alone", "a\r\nb\n", {TextEncoding::codePage437, LineEnds::mixed}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(detectTextFormat(c.bytes), c.format) << c.what;
}

// The single-byte files people's tools write, and which set each is read in.
TEST(TextFormat, SingleByteSetsFoundFromTheirBytes) {
    struct Case {
        const char* what;
        std::string bytes;
        TextEncoding encoding;
        // Tells which kind of evidence settled the encoding. Accented letters are named ahead of
        // punctuation when a file has both.
        EncodingBasis basis;
        // Set when the bytes favour Windows-1252 but the file is still read as code page 437. It
        // stays false when Windows-1252 was in fact chosen.
        bool looksLikeWindows1252;
    };
    // The byte E8 is an e with grave in Windows-1252 but a Greek capital phi in code page 437,
    // which is odd inside a word. That tips a file with line feeds to Windows-1252. With CR LF the
    // same word stays code page 437 and only the flag is raised. The byte E1 is a letter in both
    // sets, so it proves nothing and code page 437 stands.
    const Case cases[] = {
        {"Latin-1 accents, line feeds", "Cr\xE8me solaire\nM\xFCsli\n", TextEncoding::windows1252,
         EncodingBasis::accentedLetters, false},
        {"Windows-1252 curly quotes and accents",
         "\x93"
         "Cr\xE8me\x94 solaire\nKid\x92s shoes\n",
         TextEncoding::windows1252, EncodingBasis::accentedLetters, false},
        {"Windows-1252 curly quotes alone", "Kid\x92s shoes\n\x93Hat\x94\n", TextEncoding::windows1252,
         EncodingBasis::punctuation, false},
        {"code page 437 accents, line feeds",
         "Caf\x82\nM\x81sli\n\x8E"
         "pfel\n",
         TextEncoding::codePage437, EncodingBasis::rules, false},
        {"a letter in both sets stays code page 437",
         "Stra\xE1"
         "e\n",
         TextEncoding::codePage437, EncodingBasis::rules, false},
        {"box drawing between blanks stays code page 437", "\xC4\xC4\xC4 x \xCD\xCD\n",
         TextEncoding::codePage437, EncodingBasis::rules, false},
        {"Latin-1 accents with CR LF are code page 437, said to look otherwise", "Cr\xE8me\r\n",
         TextEncoding::codePage437, EncodingBasis::rules, true},
        {"the program's own accents with CR LF", "\"Caf\x82\",\"C\",\" 1\"\r\n", TextEncoding::codePage437,
         EncodingBasis::rules, false},
        {"ASCII without carriage returns", "Socks,C,1\n", TextEncoding::utf8, EncodingBasis::asciiWithoutCr,
         false},
    };
    for (const Case& c : cases) {
        const FormatFinding found = findTextFormat(c.bytes);
        EXPECT_EQ(found.format.encoding, c.encoding) << c.what;
        EXPECT_EQ(found.basis, c.basis) << c.what;
        EXPECT_EQ(found.looksLikeWindows1252, c.looksLikeWindows1252) << c.what;
    }
}

TEST(TextFormat, AnEncodingSetForEveryFileStandsInPlaceOfTheBytes) {
    struct Case {
        const char* name;
        std::optional<TextEncoding> encoding;
    };
    // Names match whatever the case of their letters, and the Latin-1 names lead to Windows-1252.
    // An unknown or empty name gives no encoding rather than a default.
    const Case names[] = {
        {"cp437", TextEncoding::codePage437},
        {"IBM437", TextEncoding::codePage437},
        {"utf-8", TextEncoding::utf8},
        {"UTF8", TextEncoding::utf8},
        {"Windows-1252", TextEncoding::windows1252},
        {"latin1", TextEncoding::windows1252},
        {"ISO-8859-1", TextEncoding::windows1252},
        {"ebcdic", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : names)
        EXPECT_EQ(textEncodingNamed(c.name), c.encoding) << c.name;

    // Without the given encoding, the carriage return would make this file code page 437. Only the
    // encoding is overridden; the line ends are still taken from the bytes.
    const FormatFinding crLf = findTextFormat("Cr\xE8me\r\n", TextEncoding::windows1252);
    EXPECT_EQ(crLf.format, (TextFormat{TextEncoding::windows1252, LineEnds::crLf}));
    EXPECT_EQ(describeFinding(crLf), "Windows-1252 (as KOFFERIX_FILE_CHARSET says), CR LF line ends");
    // The e with grave moves from E8 in Windows-1252 to 8A in code page 437.
    EXPECT_EQ(decodeText("Cr\xE8me\r\n", crLf.format).bytes, "Cr\x8Ame\r\n");
    // A mark in the file refines a given UTF-8 to UTF-8 with mark, so the format still records
    // that the file has one.
    EXPECT_EQ(findTextFormat("\xEF\xBB\xBFx\n", TextEncoding::utf8).format.encoding,
              TextEncoding::utf8WithMark);
    // These bytes are valid UTF-8, but the given encoding wins, so C3 and A9 count as two separate
    // characters.
    EXPECT_EQ(findTextFormat("Caf\xC3\xA9\n", TextEncoding::codePage437).format.encoding,
              TextEncoding::codePage437);
}

TEST(TextFormat, DescribedAsTheCheckNamesIt) {
    // The words in brackets follow from the basis of the finding. Code page 437 found by the plain
    // rules has no such words, as the last case shows.
    EXPECT_EQ(describeFinding(findTextFormat("Cr\xE8me\n")),
              "Windows-1252 (from its accented letters), LF line ends");
    EXPECT_EQ(describeFinding(findTextFormat("Kid\x92s\n")),
              "Windows-1252 (from its quotation marks and dashes), LF line ends");
    EXPECT_EQ(describeFinding(findTextFormat("a\n")), "UTF-8 (plain ASCII so far), LF line ends");
    EXPECT_EQ(describeFinding(findTextFormat("a\r\n")), "code page 437, CR LF line ends");
}

TEST(TextFormat, DecodedForTheReader) {
    struct Case {
        const char* what;
        std::string bytes;
        std::string decoded;
        // One entry for each lost character, not for each line, counting lines from 1. Three lost
        // quotation marks on the second line give 2, 2, 2.
        std::vector<int> lostLines;
    };
    // Lone line feeds become CR LF only where the whole file uses them; a mixed file keeps its
    // bytes. What code page 437 lacks turns into a question mark, and after a mark so does each
    // bad byte. The note and the arrow are glyphs of the codes 0D and 1A, so writing them as bytes
    // would put a carriage return and a Ctrl-Z into the text. After a Ctrl-Z, bad bytes are still
    // replaced but no longer listed.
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
        {"Windows-1252 letters to the code page",
         "Cr\xE8me \xC4pfel\nM\xFCsli\n",
         "Cr\x8Ame \x8Epfel\r\nM\x81sli\r\n",
         {}},
        {"Windows-1252 quotation marks the code page lacks",
         "Cr\xE8me\n\x93Kid\x92s\x94\n",
         "Cr\x8Ame\r\n?Kid?s?\r\n",
         {2, 2, 2}},
    };
    for (const Case& c : cases) {
        // Decoding takes its format from detection, so a change in detection can make these rows
        // fail too.
        const DecodedText decoded = decodeText(c.bytes, detectTextFormat(c.bytes));
        EXPECT_EQ(decoded.bytes, c.decoded) << c.what;
        std::vector<int> lines;
        for (const LostCharacter& lost : decoded.lost)
            lines.push_back(lost.line);
        EXPECT_EQ(lines, c.lostLines) << c.what;
        // The count is kept beside the list, and in these rows both must agree.
        EXPECT_EQ(decoded.lostCount, c.lostLines.size()) << c.what;
    }
    const DecodedText euro = decodeText("\xE2\x82\xAC", {TextEncoding::utf8, LineEnds::none});
    // Has to stop the test when the list is empty, because the next check reads its first element.
    ASSERT_EQ(euro.lost.size(), 1U);
    EXPECT_EQ(euro.lost[0].character, U'\u20AC');
}

TEST(TextFormat, EveryCodePageByteSurvivesUtf8) {
    std::string all;
    // Starts at 20 hex because glyphs of control codes do not survive decoding. It also keeps CR
    // and LF out of the text, so no line end is converted and the bytes can be compared directly.
    for (int code = 0x20; code <= 0xFF; ++code)
        all += static_cast<char>(code);
    const TextFormat utf8{TextEncoding::utf8, LineEnds::crLf};
    const std::string encoded = encodeText(all, utf8);
    // The encoded bytes must also be recognised without help, or a file written this way would be
    // read in another set later.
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
    // A format without line ends, or with mixed ones, is written with CR LF. The wanted encoding
    // is kept only if the result would be detected as that encoding again and can hold every
    // character; otherwise the text becomes UTF-8. So a Windows-1252 file that gains a box drawing
    // line, C4 in code page 437, changes to UTF-8 as a whole.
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
        {"ASCII with line feeds gaining an accent: UTF-8",
         "Caf\x82\r\n",
         {TextEncoding::utf8, LineEnds::lineFeed},
         "Caf\xC3\xA9\n"},
        {"ASCII with CR LF gaining an accent: code page 437", "Caf\x82\r\n", kCp437CrLf, "Caf\x82\r\n"},
        {"Windows-1252 written back in it",
         "Cr\x8Ame\r\n",
         {TextEncoding::windows1252, LineEnds::lineFeed},
         "Cr\xE8me\n"},
        {"a sign Windows-1252 lacks makes it UTF-8",
         "Cr\x8Ame \xC4\r\n",
         {TextEncoding::windows1252, LineEnds::lineFeed},
         "Cr\xC3\xA8me \xE2\x94\x80\n"},
        // Alone, Windows-1252's a with acute is code page 437's ß: the file would be taken for code
        // page 437 again.
        {"Windows-1252 that would no longer read so makes it UTF-8",
         "Stra\xA0"
         "e\r\n",
         {TextEncoding::windows1252, LineEnds::lineFeed},
         "Stra\xC3\xA1"
         "e\n"},
        // The one letter would be read as Windows-1252's e with grave, an odd sign in code page 437.
        {"code page 437 with line feeds that would read as Windows-1252",
         "Stra\xE8"
         "e\r\n",
         {TextEncoding::codePage437, LineEnds::lineFeed},
         "Stra\xCE\xA6"
         "e\n"},
    };
    for (const Case& c : cases) {
        // May differ from the format asked for, so the prefix and the encoding below must both use
        // this result and not c.format.
        const TextFormat written = formatForWriting(c.text, c.format);
        // encodeText does not write the mark. A caller that leaves out textPrefix would lose it.
        const std::string bytes = std::string(textPrefix(written)) + encodeText(c.text, written);
        EXPECT_EQ(bytes, c.bytes) << c.what;
        // Reads the bytes back with nothing but detection, as a later run would, and expects the
        // starting text exactly.
        EXPECT_EQ(decodeText(bytes, detectTextFormat(bytes)).bytes, c.text) << c.what;
    }
}

}  // namespace
}  // namespace kofferix
