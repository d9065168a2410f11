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

}  // namespace
}  // namespace kofferix
