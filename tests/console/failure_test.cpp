// SPDX-License-Identifier: MIT
#include "console/failure.h"

#include <gtest/gtest.h>

namespace kofferix {
namespace {

// Pins the exact texts errorMessage returns for codes 5, 75 and 76, and the catch-all text it
// returns for 200.
TEST(ErrorMessage, KnownAndUnknownCodes) {
    EXPECT_EQ(errorMessage(5), "Illegal function call");
    EXPECT_EQ(errorMessage(75), "Path/File access error");
    EXPECT_EQ(errorMessage(76), "Path not found");
    EXPECT_EQ(errorMessage(200), "Unprintable error");
}

}  // namespace
}  // namespace kofferix
