// SPDX-License-Identifier: MIT
#include "console/single_byte_sets.h"

#include <gtest/gtest.h>

#include <string>

namespace kofferix {
namespace {

TEST(SingleByteSets, EveryWindows1252ByteIsWrittenBackAsItWasRead) {
    for (int byte = 0; byte <= 0xFF; ++byte) {
        const char32_t character = windows1252Character(static_cast<std::uint8_t>(byte));
        EXPECT_EQ(windows1252ByteOf(character), byte) << "byte " << byte;
    }
    EXPECT_EQ(windows1252Character(0x92), U'\u2019');
    EXPECT_EQ(windows1252Character(0xE8), U'\u00E8');
    EXPECT_EQ(windows1252ByteOf(U'\u2500'), std::nullopt);
}

// Words as people write them, in the set they were written in: each must read better there, or at
// least as well for code page 437 (the set of the program's own files).
TEST(SingleByteSets, WordsReadBetterInTheSetTheyWereWrittenIn) {
    struct Case {
        std::string word;
        bool windows1252;
    };
    const Case cases[] = {
        // Code page 437.
        {"Caf\x82", false},
        {"M\x81sli", false},
        {"\x8E"
         "pfel",
         false},
        {"Gep\x84"
         "ck",
         false},
        {"H\x93tel", false},
        {"Cr\x88pe", false},
        {"na\x8Bve", false},
        {"No\x89l", false},
        {"sch\x94n", false},
        {"\x99l", false},
        {"a\xA4o", false},
        {"s\xA1", false},
        {"\xA5"
         "and\xA3",
         false},
        {"\x90l\x8Ave", false},
        {"\xC9\xCD\xCD\xBB", false},
        {"Stra\xE1"
         "e",
         false},             // a letter in both: code page 437 stands
        {"\xE0 la", false},  // a lone letter beside blanks is no sign inside a word
        // Windows-1252 and Latin-1.
        {"Cr\xE8me", true},
        {"M\xFCsli", true},
        {"Caf\xE9", true},
        {"Stra\xDF"
         "e",
         true},
        {"\xC4pfel", true},
        {"se\xF1or", true},
        {"\xC7"
         "a va",
         true},
        {"gar\xE7on", true},
        {"Kid\x92s", true},
        {"\x93Hat\x94", true},
        {"H\xF4tel", true},
    };
    for (const Case& c : cases) {
        const SingleByteReading reading = judgeSingleByteSets(c.word);
        EXPECT_EQ(reading.favoursWindows1252(), c.windows1252)
            << c.word << ": odd in 437 " << reading.oddInCodePage437 << ", in 1252 "
            << reading.oddInWindows1252;
    }
    EXPECT_TRUE(judgeSingleByteSets("Cr\xE8me").lettersDecide);
    EXPECT_FALSE(judgeSingleByteSets("Kid\x92s").lettersDecide);
}

}  // namespace
}  // namespace kofferix
