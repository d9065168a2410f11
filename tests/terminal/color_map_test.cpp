// SPDX-License-Identifier: MIT
#include "terminal/color_map.h"

#include <gtest/gtest.h>

#include <set>

namespace kofferix {
namespace {

// Checks the path from a PC text attribute to what a terminal is told: palette indices become ANSI
// colour numbers, two of those become a pair number, and the pair with its flags becomes a cell
// style for the colour mode. The later expectations use pairNumberOf and so take ANSI numbers, not
// palette ones. The tests share no state.
TEST(ColorMap, PaletteToAnsiSwapsRedAndBlue) {
    // black blue green cyan red magenta brown grey, then the bright ones
    const int ansi[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
    // The mapping exchanges bits 0 and 2 and keeps the bright bit: 3 (011) gives 6 (110), and 11
    // gives 14.
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(ansiColorOf(i), ansi[i]) << "palette " << i;
}

TEST(ColorMap, PairsAreDistinctAndLightGreyOnBlackIsPairZero) {
    EXPECT_EQ(pairNumberOf(7, 0), 0);
    std::set<short> pairs;
    for (short fg = 0; fg < 16; ++fg)
        for (short bg = 0; bg < 8; ++bg) {
            const short pair = pairNumberOf(fg, bg);
            EXPECT_TRUE(pair >= 0 && pair < 128) << fg << " on " << bg;
            // insert reports false for a repeat, so 16 x 8 combinations within 0 to 127 must use
            // each number exactly once.
            EXPECT_TRUE(pairs.insert(pair).second) << fg << " on " << bg;
            EXPECT_EQ(colorsOfPair(pair), (PairColors{fg, bg})) << "pair " << pair;
        }
    EXPECT_EQ(colorsOfPair(kLightGreyOnBlackPair), (PairColors{7, 0}));
}

TEST(ColorMap, CellStylesPerMode) {
    struct Case {
        std::uint8_t attr;
        ColorMode mode;
        CellStyle style;
    };
    // In 0x1E the low digit 14 is the foreground and 1 the background, ANSI 11 on 4. With eight
    // colours, 14 drops to 6, ANSI 3, and bold stands for the lost brightness.
    const Case cases[] = {
        {0x07, ColorMode::sixteen, {kLightGreyOnBlackPair, false, false, false}},  // pair 0: the default
        {0x07, ColorMode::eight, {0, false, false, false}},
        {0x1E, ColorMode::sixteen, {pairNumberOf(11, 4), false, false, false}},  // yellow on blue
        {0x1E, ColorMode::eight, {pairNumberOf(3, 4), true, false, false}},      // brown, bold
        {0x0F, ColorMode::eight, {0, true, false, false}},                       // white: grey, bold
        {0x46, ColorMode::eight, {pairNumberOf(3, 1), false, false, false}},     // brown on red
        {0x8F, ColorMode::sixteen, {pairNumberOf(15, 0), false, true, false}},   // blinking white
        {0x70, ColorMode::none, {0, false, false, true}},                        // black on grey
        {0x0F, ColorMode::none, {0, true, false, false}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cellStyleOf(c.attr, c.mode), c.style) << "attr " << int{c.attr};

    // Eight-colour terminals have pairs 0 to 63 only.
    for (int attr = 0; attr < 256; ++attr)
        EXPECT_LT(cellStyleOf(static_cast<std::uint8_t>(attr), ColorMode::eight).pair, 64) << "attr " << attr;
}

// Each threshold is tried on both sides, since a count between two modes falls to the lower one:
// 15 colours are used as eight.
TEST(ColorMap, ModeFollowsWhatTheTerminalOffers) {
    EXPECT_EQ(colorModeFor(256), ColorMode::sixteen);
    EXPECT_EQ(colorModeFor(16), ColorMode::sixteen);
    EXPECT_EQ(colorModeFor(15), ColorMode::eight);
    EXPECT_EQ(colorModeFor(8), ColorMode::eight);
    EXPECT_EQ(colorModeFor(7), ColorMode::none);
    EXPECT_EQ(colorModeFor(0), ColorMode::none);
}

}  // namespace
}  // namespace kofferix
