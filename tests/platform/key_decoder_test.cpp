#include "platform/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/curses_api.h"

namespace kofferix {
namespace {

CursesInput ch(std::uint32_t value) {
    return {CursesInput::Kind::character, value};
}
CursesInput code(int value) {
    return {CursesInput::Kind::keyCode, static_cast<std::uint32_t>(value)};
}

constexpr int kCtrlLeftCode = 0x6000;

// Decoded results as text: each key as its byte values ("0,72"), a refusal as "bell".
std::string asText(const std::vector<Decoded>& results) {
    std::string text;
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
    return text;
}

// The results of a burst of input as text: each key as its byte values ("0,72"), a refusal as "bell".
std::string decode(const std::vector<CursesInput>& inputs) {
    KeyDecoder decoder({{kCtrlLeftCode, 115}});
    std::vector<Decoded> results;
    for (const CursesInput& input : inputs)
        for (Decoded& r : decoder.feed(input))
            results.push_back(r);
    for (Decoded& r : decoder.idle())
        results.push_back(r);
    EXPECT_TRUE(decoder.ground());
    return asText(results);
}

TEST(KeyDecoder, OrdinaryCharacters) {
    struct Case {
        std::uint32_t character;
        std::string text;
    };
    const Case cases[] = {
        {'a', "97"},   {'A', "65"},   {13, "13"},     {9, "9"},       {3, "3"},
        {26, "26"},    {127, "8"},    {10, "10"},     {0, "0,3"},     {U'ä', "132"},
        {U'░', "176"}, {U'ß', "225"}, {U'€', "bell"}, {0x80, "bell"}, {U'\U0001F600', "bell"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(decode({ch(c.character)}), c.text) << "character " << c.character;
}

TEST(KeyDecoder, ExtendedKeysGiveScanCodes) {
    struct Case {
        int keyCode;
        std::string text;
    };
    const Case cases[] = {
        {KEY_F(1), "0,59"},  {KEY_F(10), "0,68"},  {KEY_F(11), "0,133"}, {KEY_F(12), "0,134"},
        {KEY_UP, "0,72"},    {KEY_DOWN, "0,80"},   {KEY_LEFT, "0,75"},   {KEY_RIGHT, "0,77"},
        {KEY_HOME, "0,71"},  {KEY_END, "0,79"},    {KEY_PPAGE, "0,73"},  {KEY_NPAGE, "0,81"},
        {KEY_IC, "0,82"},    {KEY_DC, "0,83"},     {KEY_BACKSPACE, "8"}, {KEY_ENTER, "13"},
        {KEY_F(13), "0,84"}, {KEY_F(24), "0,136"}, {KEY_F(25), "0,94"},  {KEY_F(49), "0,104"},
        {KEY_F(37), "bell"}, {KEY_MOUSE, "bell"},  {KEY_SLEFT, "0,75"},  {kCtrlLeftCode, "0,115"},
        {KEY_SUSPEND, "26"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(decode({code(c.keyCode)}), c.text) << "key code " << c.keyCode;
}

TEST(KeyDecoder, EscapeAloneWithLettersAndWithSequences) {
    struct Case {
        std::vector<CursesInput> inputs;
        std::string text;
    };
    const Case cases[] = {
        {{ch(27)}, "27"},
        {{ch(27), ch('q')}, "0,16"},
        {{ch(27), ch('P')}, "0,25"},
        {{ch(27), ch('a')}, "0,30"},
        {{ch(27), ch('l')}, "0,38"},
        {{ch(27), ch('z')}, "0,44"},
        {{ch(27), ch('m')}, "0,50"},
        {{ch(27), ch(27)}, "27 27"},
        {{ch(27), ch(27), ch('x')}, "27 0,45"},
        {{ch(27), ch('!')}, "27 33"},
        {{ch(27), code(KEY_UP)}, "27 0,72"},
        // Sequences the library did not know are swallowed whole, never shown as their bytes.
        {{ch(27), ch('['), ch('9'), ch('9'), ch(';'), ch('9'), ch('X'), ch('x')}, "bell 120"},
        {{ch(27), ch('['), ch('1')}, "bell"},
        {{ch(27), ch('['), ch('1'), ch(27)}, "bell 27"},
        {{ch(27), ch('O'), ch('P')}, "bell"},
        {{ch(27), ch('O')}, "0,24"},
        {{ch('a'), ch(27), ch('b')}, "97 0,48"},
    };
    for (const auto& c : cases) {
        std::string shown;
        for (const auto& input : c.inputs)
            shown += std::to_string(input.value) + " ";
        EXPECT_EQ(decode(c.inputs), c.text) << "inputs " << shown;
    }
}

TEST(KeyDecoder, AltScanCodesFollowTheKeyboardRows) {
    const std::string rows[] = {"qwertyuiop", "asdfghjkl", "zxcvbnm", "1234567890"};
    const int firsts[] = {16, 30, 44, 120};
    for (int r = 0; r < 4; ++r)
        for (std::size_t i = 0; i < rows[r].size(); ++i)
            EXPECT_EQ(altScanCodeOf(static_cast<char32_t>(rows[r][i])), firsts[r] + static_cast<int>(i))
                << "key " << rows[r][i];
    EXPECT_EQ(altScanCodeOf(U'['), 0);
}

// The results of `bursts` of characters, each burst ended by the decoder's idle(): keys as their byte
// values, refusals as "bell"; with `charset`, the characters are bytes in that set.
std::string decodeText(const std::vector<std::string_view>& bursts, const char* charset = nullptr) {
    KeyDecoder decoder;
    if (charset != nullptr) decoder.useCharset(CharsetDecoder(charset));
    std::vector<Decoded> results;
    for (const std::string_view burst : bursts) {
        if (charset != nullptr) {
            for (const char c : burst)
                for (Decoded& r : decoder.feed({CursesInput::Kind::byte, static_cast<unsigned char>(c)}))
                    results.push_back(r);
        } else {
            // The burst is UTF-8, decoded as the library would.
            std::u32string characters;
            for (std::size_t i = 0; i < burst.size();) {
                const auto lead = static_cast<unsigned char>(burst[i]);
                const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
                char32_t c = length == 1 ? lead : static_cast<char32_t>(lead & (0x3F >> (length - 1)));
                for (int k = 1; k < length; ++k)
                    c = (c << 6) |
                        (static_cast<unsigned char>(burst[i + static_cast<std::size_t>(k)]) & 0x3F);
                characters += c;
                i += static_cast<std::size_t>(length);
            }
            for (const char32_t c : characters)
                for (Decoded& r : decoder.feed(ch(c)))
                    results.push_back(r);
        }
        for (Decoded& r : decoder.idle())
            results.push_back(r);
    }
    EXPECT_TRUE(decoder.ground());
    return asText(results);
}

TEST(KeyDecoder, TheTerminalsAnswersAreDroppedWithoutABell) {
    struct Case {
        std::vector<std::string_view> bursts;
        std::string text;
    };
    const Case cases[] = {
        {{"\033[?1;2c"}, ""},                               // device attributes
        {{"\033[>0;276;0cx"}, "120"},                       // secondary device attributes, then a key
        {{"\033[24;1R"}, ""},                               // cursor position
        {{"\033[?6;1;1R"}, ""},                             // cursor position with the page
        {{"\033[0n\033[8;25;80t\033[?1;2$y"}, ""},          // status, window size, mode
        {{"\033]11;rgb:0000/0000/0000\033\\a"}, "97"},      // background colour, ended by ST
        {{"\033]10;rgb:ffff/ffff/ffff\a"}, ""},             // foreground colour, ended by BEL
        {{"\033P1$r0m\033\\", "\033_Gi=1;OK\033\\"}, ""},   // device control and application strings
        {{"\033]11;rgb:00", "00/0000/0000\ab"}, "98"},      // an answer split between two bursts
        {{"\u009B?1;2c\u009D11;rgb:0/0/0\u009Cz"}, "122"},  // 8-bit control codes
        {{"\033[99;9X", "\033[1"}, "bell bell"},            // unknown keys are still refused
        {{"\033]"}, "27 93"},                               // Esc and ] typed
        {{"\033P"}, "0,25"},                                // Alt-P
        {{"\033]0;title", "\033"}, "27"},                   // Esc ends a string that never ends
        {{"\033]Q", "ab", "cd"}, "99 100"},                 // a string goes on across one quiet gap only
    };
    for (const Case& c : cases) {
        std::string shown;
        for (const auto burst : c.bursts)
            shown += std::string(burst) + " | ";
        EXPECT_EQ(decodeText(c.bursts), c.text) << "input " << shown;
    }
}

TEST(KeyDecoder, KeysInOtherCharacterSets) {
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
    };
    for (const Case& c : cases)
        EXPECT_EQ(decodeText(c.bursts, c.charset), c.text) << c.charset << " " << c.bursts.front();
}

}  // namespace
}  // namespace kofferix
