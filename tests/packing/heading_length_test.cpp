// SPDX-License-Identifier: MIT
// Joined texts longer than a text can be fail with 5, as any text operation does.
#include <gtest/gtest.h>

#include <string>

#include "console/failure.h"
#include "console/textconv.h"
#include "packing/develop.h"
#include "support/error_log.h"
#include "support/test_app.h"

namespace kofferix {
namespace {

TEST(JoinTexts, FailsPastTheLongestText) {
    EXPECT_EQ(joinTexts({"*** ", "Gear", " ***"}), "*** Gear ***");
    EXPECT_EQ(joinTexts({std::string(32763, 't'), "1234"}).size(), 32767U);
    try {
        joinTexts({"*** ", std::string(32760, 't'), " ***"});
        ADD_FAILURE() << "a text of 32768 bytes was made";
    } catch (const Failure& failure) {
        EXPECT_EQ(failure.code, error::kIllegalFunctionCall);
    }
}

TEST(JoinTexts, AHeadingTooLongIsNotPrinted) {
    testing::TestApp t;
    t.dir.write("KOFFERIX.DAT", "\"Tent\",\"G\",\" 0\"\r\n");
    t.dir.write("tripcats.dat", "G,\"" + std::string(32760, 't') + "\"\r\n");
    t.terminal.type("P7\r");
    t.run();
    EXPECT_EQ(testing::countCode(testing::logLines(t.dir), 5), 1);
    EXPECT_EQ(t.dir.read("lpt1.prn"), "") << "nothing printed";
}

}  // namespace
}  // namespace kofferix
