// SPDX-License-Identifier: MIT
#include "terminal/input_decoder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "console/utf8.h"

namespace kofferix {
namespace {

// A colour report as text: "report 11 rgb:0000/0000/0000", each component in four digits.
std::string reportText(const ColorReport& report) {
    char text[40];
    std::snprintf(text, sizeof text, "report %d rgb:%04x/%04x/%04x", report.slot, report.red, report.green,
                  report.blue);
    return text;
}

// Decoded results as text: each key as its byte values ("0,72"), a refusal as "bell", a colour
// report as reportText has it.
std::string asText(const std::vector<Decoded>& results) {
    std::string text;
    for (const Decoded& r : results) {
        if (!text.empty()) text += ' ';
        if (const ColorReport* report = std::get_if<ColorReport>(&r)) {
            text += reportText(*report);
            continue;
        }
        const Key* key = std::get_if<Key>(&r);
        if (key == nullptr) {
            text += "bell";
            continue;
        }
        if (key->isPaste()) {
            text += "paste[" + key->text + "]";
            continue;
        }
        for (std::size_t i = 0; i < key->text.size(); ++i)
            text += (i ? "," : "") + std::to_string(static_cast<unsigned char>(key->text[i]));
    }
    return text;
}

// The results of `bursts` of bytes, each burst ended by the decoder's idle(), as text.
std::string decode(InputDecoder& decoder, const std::vector<std::string_view>& bursts) {
    std::vector<Decoded> results;
    for (const std::string_view burst : bursts) {
        for (Decoded& r : decoder.feed(burst))
            results.push_back(r);
        for (Decoded& r : decoder.idle())
            results.push_back(r);
    }
    EXPECT_TRUE(decoder.ground());
    return asText(results);
}

// The same for a decoder of UTF-8 input without key sequences.
std::string decode(const std::vector<std::string_view>& bursts) {
    InputDecoder decoder;
    return decode(decoder, bursts);
}

TEST(InputDecoder, OrdinaryCharacters) {
    struct Case {
        char32_t character;
        std::string text;
    };
    const Case cases[] = {
        {'a', "97"},   {'A', "65"},   {13, "13"},     {9, "9"},       {3, "3"},
        {26, "26"},    {127, "8"},    {10, "10"},     {0, "0,3"},     {U'ä', "132"},
        {U'░', "176"}, {U'ß', "225"}, {U'€', "bell"}, {0x80, "bell"}, {U'\U0001F600', "bell"},
    };
    for (const auto& c : cases) {
        const std::string bytes = c.character == 0 ? std::string(1, '\0') : utf8OfCodePoint(c.character);
        EXPECT_EQ(decode({bytes}), c.text) << "character " << static_cast<std::uint32_t>(c.character);
    }
}

TEST(InputDecoder, KeySequencesGiveTheirKeys) {
    // Each capability alone in a table, on a sequence that would be other keys without it.
    struct Case {
        const char* capability;
        std::string text;
    };
    // clang-format off
    const Case cases[] = {
        {"kf1", "0,59"},   {"kf10", "0,68"},  {"kf11", "0,133"}, {"kf12", "0,134"}, {"kcuu1", "0,72"},
        {"kcud1", "0,80"}, {"kcub1", "0,75"}, {"kcuf1", "0,77"}, {"khome", "0,71"}, {"kend", "0,79"},
        {"kpp", "0,73"},   {"knp", "0,81"},   {"kich1", "0,82"}, {"kdch1", "0,83"}, {"kbs", "8"},
        {"kent", "13"},    {"kf13", "0,84"},  {"kf24", "0,136"}, {"kf25", "0,94"},  {"kf49", "0,104"},
        {"kf37", "bell"},  {"kmous", "bell"}, {"kLFT", "0,75"},  {"kspd", "26"},
        {"kLFT5", "0,115"},  // an extended capability: Ctrl-Left
    };
    // clang-format on
    for (const auto& c : cases) {
        const bool extended = std::string_view(c.capability) == "kLFT5";
        InputDecoder decoder(terminalKeys({{c.capability, "\033#z"}}, extended ? 0 : 1));
        EXPECT_EQ(decode(decoder, {"\033#z"}), c.text) << c.capability;
    }
    EXPECT_EQ(decode({"\033#z"}), "27 35 122") << "without the table";
}

TEST(InputDecoder, EscapeAloneWithLettersAndWithSequences) {
    struct Case {
        std::string_view bytes;
        std::string text;
    };
    const Case cases[] = {
        {"\033", "27"},
        {"\033q", "0,16"},
        {"\033P", "0,25"},
        {"\033a", "0,30"},
        {"\033l", "0,38"},
        {"\033z", "0,44"},
        {"\033m", "0,50"},
        {"\033\033", "27 27"},
        {"\033\033x", "27 0,45"},
        {"\033!", "27 33"},
        {"\033\033OA", "27 0,72"},
        // Sequences the table does not have are swallowed whole, never shown as their bytes.
        {"\033[99;9Xx", "bell 120"},
        {"\033[1", "bell"},
        {"\033[1\033", "bell 27"},
        {"\033OP", "bell"},
        {"\033O", "0,24"},
        {"a\033b", "97 0,48"},
    };
    for (const auto& c : cases) {
        InputDecoder decoder(terminalKeys({{"kcuu1", "\033OA"}}, 1));
        EXPECT_EQ(decode(decoder, {c.bytes}), c.text) << testing::PrintToString(std::string(c.bytes));
    }
}

TEST(InputDecoder, InputBegunWaitsForItsRestUntilTheBurstEnds) {
    struct Case {
        std::vector<std::string_view> reads;  // bytes read one after the other within one burst
        std::string text;
    };
    const Case cases[] = {
        {{"\033", "OA"}, "0,72"},      // a key sequence in two reads
        {{"\033[1;", "5D"}, "0,115"},  // a modified key
        {{"\xC3", "\xA4"}, "132"},     // a character
        {{"\033", "q"}, "0,16"},       // Esc and a letter
        {{"\033", "\033", "OB"}, "27 0,80"},
        {{"\033[99", ";9X"}, "bell"},  // a sequence the table does not have
    };
    for (const Case& c : cases) {
        InputDecoder decoder(terminalKeys({}, 0));
        std::vector<Decoded> results;
        for (const std::string_view read : c.reads) {
            EXPECT_TRUE(results.empty()) << c.text << ": decided before its rest came";
            for (Decoded& r : decoder.feed(read))
                results.push_back(r);
        }
        EXPECT_TRUE(decoder.ground()) << c.text;
        EXPECT_TRUE(decoder.idle().empty()) << c.text;
        EXPECT_EQ(asText(results), c.text);
    }
    // Until the burst ends, input begun is pending; the end of the burst decides it.
    InputDecoder decoder(terminalKeys({}, 0));
    for (const std::string_view begun : {"\033", "\033[", "\xC3", "\033]11;rgb:0"}) {
        EXPECT_TRUE(decoder.feed(begun).empty()) << testing::PrintToString(std::string(begun));
        EXPECT_FALSE(decoder.ground()) << testing::PrintToString(std::string(begun));
        decoder.reset();
        EXPECT_TRUE(decoder.ground());
    }
    EXPECT_EQ(asText(decoder.feed("x")), "120");
    EXPECT_TRUE(decoder.ground());
}

TEST(InputDecoder, AltScanCodesFollowTheKeyboardRows) {
    const std::string rows[] = {"qwertyuiop", "asdfghjkl", "zxcvbnm", "1234567890"};
    const int firsts[] = {16, 30, 44, 120};
    for (int r = 0; r < 4; ++r)
        for (std::size_t i = 0; i < rows[r].size(); ++i)
            EXPECT_EQ(altScanCodeOf(static_cast<char32_t>(rows[r][i])), firsts[r] + static_cast<int>(i))
                << "key " << rows[r][i];
    EXPECT_EQ(altScanCodeOf(U'['), 0);
}

TEST(InputDecoder, TheTerminalsAnswersAreDroppedWithoutABell) {
    struct Case {
        std::vector<std::string_view> bursts;
        std::string text;
    };
    const Case cases[] = {
        {{"\033[?1;2c"}, ""},                                // device attributes
        {{"\033[>0;276;0cx"}, "120"},                        // secondary device attributes, then a key
        {{"\033[24;1R"}, ""},                                // cursor position
        {{"\033[?6;1;1R"}, ""},                              // cursor position with the page
        {{"\033[0n\033[8;25;80t\033[?1;2$y"}, ""},           // status, window size, mode
        {{"\033]4;0;rgb:0000/0000/0000\033\\a"}, "97"},      // a palette colour, ended by ST
        {{"\033]2;title\a"}, ""},                            // a window title, ended by BEL
        {{"\033P1$r0m\033\\", "\033_Gi=1;OK\033\\"}, ""},    // device control and application strings
        {{"\033]4;1;rgb:00", "00/0000/0000\ab"}, "98"},      // an answer split between two bursts
        {{"\u009B?1;2c\u009D4;1;rgb:0/0/0\u009Cz"}, "122"},  // 8-bit control codes
        {{"\033[99;9X", "\033[1"}, "bell bell"},             // unknown keys are still refused
        {{"\033]"}, "27 93"},                                // Esc and ] typed
        {{"\033P"}, "0,25"},                                 // Alt-P
        {{"\033]0;title", "\033"}, "27"},                    // Esc ends a string that never ends
        {{"\033]Q", "ab", "cd"}, "99 100"},                  // a string goes on across one quiet gap only
    };
    for (const Case& c : cases) {
        std::string shown;
        for (const auto burst : c.bursts)
            shown += std::string(burst) + " | ";
        EXPECT_EQ(decode(c.bursts), c.text) << "input " << shown;
    }
}

// Latin-1: every byte is the code point of its value.
std::unique_ptr<ByteCharset> latin1() {
    SingleByteCharset::Characters characters;
    for (std::size_t byte = 0; byte < characters.size(); ++byte)
        characters[byte] = static_cast<char32_t>(byte);
    return std::make_unique<SingleByteCharset>(characters);
}

// A set of two bytes to a character: 0xA4 and any byte from 0xA1 on is hiragana a (not in the code
// page); any other byte after 0xA4 makes no character.
class TwoByteCharset final : public ByteCharset {
public:
    CharsetResult decode(std::string_view bytes) override {
        const auto first = static_cast<unsigned char>(bytes[0]);
        if (first != 0xA4) return {CharsetResult::Kind::invalid, 0};
        if (bytes.size() == 1) return {CharsetResult::Kind::pending, 0};
        if (static_cast<unsigned char>(bytes[1]) < 0xA1) return {CharsetResult::Kind::invalid, 0};
        return {CharsetResult::Kind::character, U'\u3042'};
    }
};

// The answers to colour queries are handed on as what they say, never as keys, however they come;
// anything else in their place is dropped as any other answer is.
TEST(InputDecoder, ColourReportsAreHandedOnAndNeverKeys) {
    struct Case {
        std::vector<std::string_view> bursts;
        std::string text;
    };
    const std::string tooLong = "\033]11;rgb:" + std::string(40, '0') + "/0/0\a";
    const Case cases[] = {
        // Ended by BEL or by ST, in the three slots, with one to four digits a component.
        {{"\033]11;rgb:0000/0000/0000\a"}, "report 11 rgb:0000/0000/0000"},
        {{"\033]11;rgb:ffff/FFFF/8000\033\\x"}, "report 11 rgb:ffff/ffff/8000 120"},
        {{"\033]10;rgb:f/80/123\a"}, "report 10 rgb:ffff/8080/1231"},
        {{"\033]12;rgb:cdcd/0000/0000\a"}, "report 12 rgb:cdcd/0000/0000"},
        // Split across reads of one burst, and across two bursts (once).
        {{"\033]11;rgb:00", "00/0000/0000\a"}, "report 11 rgb:0000/0000/0000"},
        {{"\033]11;rgb:0000/0000/0000\033", "\\"}, "report 11 rgb:0000/0000/0000"},
        // 8-bit control codes: the introducer and the string terminator.
        {{"\u009D11;rgb:0/0/0\u009C"}, "report 11 rgb:0000/0000/0000"},
        {{"\u009D11;rgb:0/0/0\a"}, "report 11 rgb:0000/0000/0000"},
        // Keys around a report are keys.
        {{"a\033]11;rgb:0/0/0\ab"}, "97 report 11 rgb:0000/0000/0000 98"},
        // Garbage, other forms and other commands report nothing, and give no key either.
        {{"\033]11;rgb:0000/0000\a"}, ""},
        {{"\033]11;rgb:0/0/0/0\a"}, ""},
        {{"\033]11;rgb:00000/0/0\a"}, ""},
        {{"\033]11;rgb:0g/0/0\a"}, ""},
        {{"\033]11;rgb:/0/0\a"}, ""},
        {{"\033]11;rgba:0/0/0/0\a"}, ""},
        {{"\033]11;?\a"}, ""},
        {{"\033]11;black\a"}, ""},
        {{"\033]13;rgb:0/0/0\a"}, ""},
        {{"\033]111;rgb:0/0/0\a"}, ""},
        {{"\033]4;0;rgb:0/0/0\a"}, ""},
        {{"\033]11;rgb:0/0/0\u00e9\a"}, ""},
        {{tooLong}, ""},
        {{"\033P11;rgb:0/0/0\033\\"}, ""},  // a device control string says the same: no report
        {{"\033_11;rgb:0/0/0\033\\"}, ""},
        // A report cut short is none: by an Esc that begins something else, or by two quiet gaps.
        {{"\033]11;rgb:0/0/0\033[?1;2c"}, ""},
        {{"\033]11;rgb:0/0/0\033x"}, "0,45"},
        {{"\033]11;rgb:0/0/0", "", "\a"}, "7"},
    };
    for (const Case& c : cases) {
        std::string shown;
        for (const auto burst : c.bursts)
            shown += std::string(burst) + " | ";
        EXPECT_EQ(decode(c.bursts), c.text) << "input " << testing::PrintToString(shown);
    }
    // With a set of one byte a character, the 8-bit codes are the bytes themselves.
    InputDecoder latin(terminalKeys({}, 0), latin1());
    EXPECT_EQ(decode(latin, {"\x9D"
                             "11;rgb:ffff/ffff/ffff\x9C"
                             "z"}),
              "report 11 rgb:ffff/ffff/ffff 122");
}

TEST(InputDecoder, BracketedPasteIsOneKey) {
    struct Case {
        const char* what;
        std::vector<std::string_view> bursts;
        std::string keys;
    };
    const std::string many(3000, 'x');
    const std::string manyPasted = "\x1b[200~" + many + "\x1b[201~";
    const Case cases[] = {
        {"a paste", {"\x1b[200~Hello, world\x1b[201~"}, "paste[Hello, world]"},
        {"keys around it", {"a\x1b[200~pq\x1b[201~b"}, "97 paste[pq] 98"},
        {"line ends and tabs are kept for the reader", {"\x1b[200~a\r\n\tb\x1b[201~"}, "paste[a\r\n\tb]"},
        {"accents in code page 437, what it lacks left out",
         {"\x1b[200~\xC3\xA9\xE2\x82\xAC!\x1b[201~"},
         "paste[\x82!]"},
        {"what looks like the end marker but is not, without its Esc",
         {"\x1b[200~\x1b[20x\x1b[201~"},
         "paste[[20x]"},
        {"split across bursts", {"\x1b[200~ab", "cd\x1b[2", "01~"}, "paste[abcd]"},
        {"an end whose start went by", {"\x1b[201~z"}, "122"},
        {"a start whose end never comes ends after two quiet gaps",
         {"\x1b[200~ab", "", "z"},
         "paste[ab] 122"},
        {"a paste longer than the limit keeps its beginning",
         {manyPasted},
         "paste[" + many.substr(0, InputDecoder::kPasteLimit) + "]"},
    };
    for (const Case& c : cases) {
        InputDecoder decoder;
        EXPECT_EQ(decode(decoder, c.bursts), c.keys) << c.what;
    }
    // A key sequence of the table among pasted text is no typing either.
    InputDecoder decoder(terminalKeys({{"kcuu1", "\033[A"}}, 1));
    EXPECT_EQ(decode(decoder, {"\x1b[200~a\x1b[Ab\x1b[201~"}), "paste[ab]");
}

TEST(InputDecoder, KeysInOtherCharacterSets) {
    struct Case {
        bool latin1;
        std::vector<std::string_view> bursts;
        std::string text;
    };
    const Case cases[] = {
        {true, {"a\xE9\xE4\xDF"}, "97 130 132 225"},  // e acute, a umlaut, sharp s
        {true, {"\xA4\xB5"}, "bell 230"},             // the currency sign is not in the code page
        {true, {"\x9B?1;2cx"}, "120"},                // an 8-bit answer, then a key
        {true, {"\033OA\xE9"}, "0,72 130"},           // a key sequence, then a letter
        {false,
         {"\xA4\xA2"
          "a"},
         "bell 97"},                        // one character of two bytes
        {false, {"\xA4", "a"}, "bell 97"},  // a character cut short by the burst's end
        {false,
         {"\xA4"
          "a"},
         "bell 97"},  // a character cut short by an ASCII key
        {false, {"\xA4", "\xA2", "\xE9"}, "bell bell bell"},
    };
    for (const Case& c : cases) {
        InputDecoder decoder(terminalKeys({}, 0), c.latin1 ? latin1() : std::make_unique<TwoByteCharset>());
        EXPECT_EQ(decode(decoder, c.bursts), c.text) << testing::PrintToString(std::string(c.bursts.front()));
    }
    // A character of two bytes read in two parts within one burst is one character.
    InputDecoder decoder(terminalKeys({}, 0), std::make_unique<TwoByteCharset>());
    EXPECT_TRUE(decoder.feed("\xA4").empty());
    EXPECT_FALSE(decoder.ground());
    EXPECT_EQ(asText(decoder.feed("\xA2")), "bell");
    EXPECT_TRUE(decoder.ground());
}

}  // namespace
}  // namespace kofferix
