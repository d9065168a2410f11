// SPDX-License-Identifier: MIT
#include "terminal/terminfo_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kofferix {
namespace {

using Kind = KeySequences::Match::Kind;

// The first one a console's, the rest an xterm's keys, with one extended capability of each kind:
// a modified key the program knows and one it does not.
std::vector<Capability> sampleCapabilities() {
    return {
        {"kcuu1", "\033OA"},  {"kbs", "\x7F"},    {"kf1", "\033OP"},      {"kf12", "\033[24~"},
        {"kdch1", "\033[3~"}, {"kspd", "\x1A"},   {"kcbt", "\033\t"},     {"kmous", "\033[<"},
        {"kb2", "\033OE"},    {"kbeg", "\033OE"}, {"kLFT5", "\033[1;5D"}, {"kDN6", "\033[1;6B"},
    };
}
constexpr std::size_t kPredefined = 10;

// What `bytes` stand for in `keys`: a key as its byte values ("0,72"), a refused key as "bell", the
// beginning of a longer sequence as "partial", no sequence as "none".
std::string standsFor(const KeySequences& keys, std::string_view bytes) {
    const KeySequences::Match match = keys.lookUp(bytes);
    if (match.kind == Kind::none) return "none";
    if (match.kind == Kind::partial) return "partial";
    const Key* key = std::get_if<Key>(&match.key);
    if (key == nullptr) return "bell";
    std::string text;
    for (std::size_t i = 0; i < key->text.size(); ++i)
        text += (i ? "," : "") + std::to_string(static_cast<unsigned char>(key->text[i]));
    return text;
}

TEST(TerminfoKeys, SequencesOfTheDescriptionAndTheCommonOnesGiveTheirKeys) {
    const KeySequences keys = terminalKeys(sampleCapabilities(), kPredefined);
    struct Case {
        std::string bytes;
        std::string key;
    };
    const Case cases[] = {
        {"\033OA", "0,72"},     // Up
        {"\x7F", "8"},          // Backspace
        {"\033OP", "0,59"},     // F1
        {"\033[24~", "0,134"},  // F12
        {"\033[3~", "0,83"},    // Delete
        {"\x1A", "26"},         // the suspend key
        {"\033\t", "0,15"},     // Shift-Tab
        {"\033[A", "0,72"},
        {"\033[B", "0,80"},
        {"\033OH", "0,71"},
        {"\033[6~", "0,81"},
        // one sequence for two keys: the one the program knows (keypad 5)
        {"\033OE", "0,76"},
        // sequences of no key, and only the beginning of some
        {"x", "none"},
        {"\033[9~", "none"},
        {"\033", "partial"},
        {"\033[1;5", "partial"},
        // keys the program does not know still take their whole sequence, refused
        {"\033[<", "bell"},
        {"\033[1;6B", "bell"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(standsFor(keys, c.bytes), c.key) << testing::PrintToString(c.bytes);
}

TEST(TerminfoKeys, ModifiedKeysComeFromTheDescriptionOrTheXtermForm) {
    // With the description's Ctrl-Left and the xterm form of the rest.
    const KeySequences named = terminalKeys(sampleCapabilities(), kPredefined);
    // With a Ctrl-Left of the description's own that is not the xterm one.
    std::vector<Capability> own = sampleCapabilities();
    own[10].value = "\033Od";
    const KeySequences odd = terminalKeys(own, kPredefined);
    struct Case {
        const KeySequences& keys;
        std::string bytes;
        std::string key;
    };
    const Case cases[] = {
        {named, "\033[1;5D", "0,115"},
        {named, "\033[1;5C", "0,116"},
        {named, "\033[3;3~", "0,163"},
        {odd, "\033Od", "0,115"},
        {odd, "\033[1;5C", "0,116"},
        // The xterm Ctrl-Left is no key where the description names another.
        {odd, "\033[1;5D", "none"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(standsFor(c.keys, c.bytes), c.key) << testing::PrintToString(c.bytes);
}

TEST(TerminfoKeys, MatchTakesTheShortestBoundSequenceAndWaitsOnABeginning) {
    const Decoded one = Key::typed("1");
    const Decoded two = Key::typed("2");
    const Decoded three = Key::typed("3");
    const Decoded four = Key::typed("4");
    KeySequences sequences;
    sequences.bind("\033[A", one);
    sequences.bind("\033[1;5A", two);
    sequences.bind("\x7F", three);
    sequences.bind("\033[A", four);  // bound again: the new key
    struct Case {
        std::string input;
        KeySequences::Match match;
    };
    const Case cases[] = {
        {"\033[Axyz", {Kind::key, four, 3}},        {"\033[1;5A", {Kind::key, two, 6}},
        {"\x7F\x7F", {Kind::key, three, 1}},        {"\033", {Kind::partial, Refusal{}, 0}},
        {"\033[1;", {Kind::partial, Refusal{}, 0}}, {"\033[B", {Kind::none, Refusal{}, 0}},
        {"\033x", {Kind::none, Refusal{}, 0}},      {"a\033[A", {Kind::none, Refusal{}, 0}},
        {"", {Kind::none, Refusal{}, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sequences.match(c.input), c.match) << testing::PrintToString(c.input);
}

}  // namespace
}  // namespace kofferix
