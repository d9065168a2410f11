// SPDX-License-Identifier: MIT
// The renderer's store of expanded sequences: the bytes are those of a fresh expansion every time.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "terminal/terminal_codes.h"

namespace kofferix {
namespace {

TEST(ExpansionCache, GivesTheBytesOfAFreshExpansionEvenForSequencesWithVariables) {
    ExpansionCache cache;
    const std::string cursorAddress = "\033[%i%p1%d;%p2%dH";
    EXPECT_EQ(cache.of(cursorAddress, 4, 9), "\033[5;10H");
    EXPECT_EQ(cache.of(cursorAddress, 0, 0), "\033[1;1H");
    EXPECT_EQ(cache.of(cursorAddress, 4, 9), "\033[5;10H");

    // Shows the number the last expansion stored, then stores its own: the same parameter gives
    // other bytes each time, as terminfo's variables do.
    const std::string remembering = "%gA%d%p1%PA";
    cache.of(remembering, 5);  // shows whatever was stored before
    EXPECT_EQ(cache.of(remembering, 7), "5");
    EXPECT_EQ(cache.of(remembering, 5), "7");
    EXPECT_EQ(cache.of(remembering, 5), "5");

    EXPECT_EQ(cache.of(std::string(), 3), "");
}

TEST(ExpansionCache, ACopyKnowsNothingOfTheSequencesOfTheOriginal) {
    auto original = std::make_unique<std::string>("\033[%p1%dG");
    ExpansionCache cache;
    EXPECT_EQ(cache.of(*original, 3), "\033[3G");
    ExpansionCache copy = cache;
    original = std::make_unique<std::string>("\033[%p1%dd");  // may reuse the same address
    EXPECT_EQ(copy.of(*original, 3), "\033[3d");
}

}  // namespace
}  // namespace kofferix
