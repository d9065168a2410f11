// SPDX-License-Identifier: MIT
// Joined texts longer than a text can be fail with 5, as any text operation does; a heading that
// cannot be made leaves its lines empty and the list is printed all the same.
#include <gtest/gtest.h>

#include <string>

#include "console/failure.h"
#include "console/textconv.h"
#include "packing/develop.h"
#include "packing/printed.h"
#include "support/error_log.h"
#include "support/test_app.h"

namespace kofferix {
namespace {

using testing::printedReport;
using testing::printedRow;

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

// The printer's bytes of `text` written from column 1: cut into lines of 80 bytes, each with its line
// end; the last part has none.
std::string wrapped(const std::string& text) {
    std::string out;
    std::size_t at = 0;
    for (; text.size() - at > 80; at += 80)
        out += text.substr(at, 80) + "\r\n";
    return out + text.substr(at);
}

TEST(LongHeading, OneByteTooLongIsLoggedAndPrintedAsBareBoxesTheLongestPrintsWhole) {
    struct Case {
        std::size_t titleLength;
        int loggedFives;
    };
    for (const Case c : {Case{32760, 1}, Case{32759, 0}}) {
        testing::TestApp t;
        const std::string title(c.titleLength, 't');
        // The first heading, and a later one with the same title after an item of another category.
        t.dir.write("KOFFERIX.DAT",
                    "\"Tent\",\"G\",\" 0\"\r\n\"Map\",\"X\",\" 0\"\r\n\"Pegs\",\"G\",\" 2\"\r\n");
        t.dir.write("tripcats.dat", "G,\"" + title + "\"\r\n");
        t.terminal.type("P7\r");
        t.run();
        EXPECT_EQ(testing::countCode(testing::logLines(t.dir), 5), 2 * c.loggedFives) << c.titleLength;
        EXPECT_EQ(testing::logLines(t.dir).size(), 2 * static_cast<std::size_t>(c.loggedFives))
            << c.titleLength;
        // Lines: heading, spacer, Tent, spacer, spacer, UNKNOWN, spacer, Map, spacer, spacer, heading,
        // spacer, Pegs: 13, 14 with the filler; row k pairs line k with line 7 + k.
        const std::string unknownRow = printedRow("*** UNKNOWN CATEGORY ***", "[ ]  Pegs - 14");
        std::string expected;
        if (c.loggedFives != 0) {
            expected = printedReport(
                "7 Day Trip", 35,
                {printedRow("[ ]  ", "[ ]  Map"), printedRow("[ ]  ", " "), printedRow("[ ]  Tent", " "),
                 printedRow(" ", "[ ]  "), printedRow(" ", " "), unknownRow, printedRow(" ", "[ ]  ")});
        } else {
            const std::string heading = "*** " + title + " ***";
            ASSERT_EQ(heading.size(), 32767U);
            // Row 1: the first heading on the left, from the line after its tab, cut into lines of
            // 80; the right entry, its column passed, on a line of its own.
            const std::string row1 =
                "    \r\n" + wrapped(heading) + "\r\n" + testing::PrintedLine().at(45, "[ ]  Map").bytes();
            // Row 4: a spacer on the left; the later heading does not fit after column 45 and starts
            // on the next line.
            const std::string row4 = printedRow(" ", "") + "\r\n" + wrapped(heading);
            expected = printedReport("7 Day Trip", 35,
                                     {row1, printedRow(" ", " "), printedRow("[ ]  Tent", " "), row4,
                                      printedRow(" ", " "), unknownRow, printedRow(" ", "[ ]  ")});
        }
        EXPECT_EQ(t.dir.read("lpt1.prn"), expected) << c.titleLength;
    }
}

}  // namespace
}  // namespace kofferix
