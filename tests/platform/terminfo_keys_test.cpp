#include "platform/terminfo_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/curses_api.h"

namespace kofferix {
namespace {

using Kind = KeySequences::Match::Kind;

// The first one a console's, the rest an xterm's keys, with one extended capability of each kind:
// a modified key the decoder knows and one it does not.
std::vector<Capability> sampleCapabilities() {
    return {
        {"kcuu1", "\033OA"},  {"kbs", "\x7F"},    {"kf1", "\033OP"},      {"kf12", "\033[24~"},
        {"kdch1", "\033[3~"}, {"kspd", "\x1A"},   {"kcbt", "\033\t"},     {"kmous", "\033[<"},
        {"kb2", "\033OE"},    {"kbeg", "\033OE"}, {"kLFT5", "\033[1;5D"}, {"kDN6", "\033[1;6B"},
    };
}
constexpr std::size_t kPredefined = 10;

TEST(TerminfoKeys, SequencesOfTheDescriptionAndTheCommonOnesGiveTheirKeyCodes) {
    const TerminalKeys keys = terminalKeys(sampleCapabilities(), kPredefined);
    struct Case {
        std::string bytes;
        int code;
    };
    const Case cases[] = {
        {"\033OA", KEY_UP},
        {"\x7F", KEY_BACKSPACE},
        {"\033OP", KEY_F(1)},
        {"\033[24~", KEY_F(12)},
        {"\033[3~", KEY_DC},
        {"\x1A", KEY_SUSPEND},
        {"\033\t", KEY_BTAB},
        {"\033[A", KEY_UP},
        {"\033[B", KEY_DOWN},
        {"\033OH", KEY_HOME},
        {"\033[6~", KEY_NPAGE},
        // one sequence for two keys: the one the decoder knows
        {"\033OE", KEY_B2},
        // sequences of no key, and only the beginning of some
        {"x", 0},
        {"\033[9~", 0},
        {"\033", -1},
        {"\033[1;5", -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(keys.sequences.defined(c.bytes), c.code) << testing::PrintToString(c.bytes);
    // Keys the decoder does not know still take their whole sequence, on a code it refuses.
    for (const char* unknown : {"\033[<", "\033[1;6B"}) {
        const int code = keys.sequences.defined(unknown);
        EXPECT_GT(code, 0) << testing::PrintToString(unknown);
        for (const auto& [modified, scan] : keys.modifiedKeyCodes)
            EXPECT_NE(modified, code) << testing::PrintToString(unknown);
    }
}

TEST(TerminfoKeys, ModifiedKeysComeFromTheDescriptionOrTheXtermForm) {
    // With the description's Ctrl-Left and the xterm form of the rest.
    const TerminalKeys named = terminalKeys(sampleCapabilities(), kPredefined);
    // With a Ctrl-Left of the description's own that is not the xterm one.
    std::vector<Capability> own = sampleCapabilities();
    own[10].value = "\033Od";
    const TerminalKeys odd = terminalKeys(own, kPredefined);
    struct Case {
        const TerminalKeys& keys;
        std::string bytes;
        std::uint8_t scanCode;
    };
    const Case cases[] = {
        {named, "\033[1;5D", 115}, {named, "\033[1;5C", 116}, {named, "\033[3;3~", 163},
        {odd, "\033Od", 115},      {odd, "\033[1;5C", 116},
    };
    for (const Case& c : cases) {
        const int code = c.keys.sequences.defined(c.bytes);
        bool found = false;
        for (const auto& [modified, scan] : c.keys.modifiedKeyCodes)
            if (modified == code) found = scan == c.scanCode;
        EXPECT_TRUE(found) << testing::PrintToString(c.bytes);
    }
    // The xterm Ctrl-Left is no key where the description names another.
    EXPECT_EQ(odd.sequences.defined("\033[1;5D"), 0);
}

TEST(TerminfoKeys, MatchTakesTheShortestBoundSequenceAndWaitsOnABeginning) {
    KeySequences sequences;
    sequences.bind("\033[A", 1);
    sequences.bind("\033[1;5A", 2);
    sequences.bind("\x7F", 3);
    sequences.bind("\033[A", 4);  // bound again: the new code
    struct Case {
        std::string input;
        KeySequences::Match match;
    };
    const Case cases[] = {
        {"\033[Axyz", {Kind::key, 4, 3}}, {"\033[1;5A", {Kind::key, 2, 6}},   {"\x7F\x7F", {Kind::key, 3, 1}},
        {"\033", {Kind::partial, 0, 0}},  {"\033[1;", {Kind::partial, 0, 0}}, {"\033[B", {Kind::none, 0, 0}},
        {"\033x", {Kind::none, 0, 0}},    {"a\033[A", {Kind::none, 0, 0}},    {"", {Kind::none, 0, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sequences.match(c.input), c.match) << testing::PrintToString(c.input);
}

}  // namespace
}  // namespace kofferix
