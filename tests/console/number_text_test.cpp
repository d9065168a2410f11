// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>
#include <string_view>

#include "console/failure.h"
#include "console/textconv.h"
#include "support/failure_code.h"

namespace kofferix {
namespace {

using testing::failureCode;

// Checks the conversions between numbers and their text, the rounding of numbers to narrower
// types, number formatting with a pattern, and date and time texts. Tables of inputs and exact
// expected results go through one conversion at a time, while failing inputs go through
// failureCode, which hands back the error code to compare. oneOver supplies the reciprocals that
// several tests share. The round trip test joins the conversions: number to text, text to double,
// double to single, and to text again. The tests keep no shared state, so their order does not
// matter.
float oneOver(int n) {
    return 1.0f / static_cast<float>(n);
}

// A blank stands in the sign's place for numbers that are not negative, and no zero is written
// before the point. At most seven digits are kept, and the plain form is used only while they end
// within seven places after the point. 1/128 is .0078125, seven places, and stays plain; 1/256 is
// .00390625, eight places, and becomes 3.90625E-03.
TEST(NumberToText, WorkedExamples) {
    struct Case {
        float value;
        std::string_view text;
    };
    // The digits come from the stored single, not from the ideal fraction. 1/30 is stored as about
    // 0.033333335, so its eighth digit is 5 and the seventh goes up to 4, while 1/3 is stored as
    // about 0.33333334 and its eighth digit 4 is dropped.
    const Case cases[] = {
        {7.0f, " 7"},
        {53.0f, " 53"},
        {100.0f, " 100"},
        {-7.0f, "-7"},
        {0.5f, " .5"},
        {oneOver(3), " .3333333"},
        {oneOver(6), " .1666667"},
        {oneOver(7), " .1428571"},
        {oneOver(9), " .1111111"},
        {oneOver(10), " .1"},
        {oneOver(11), " 9.090909E-02"},
        {oneOver(12), " 8.333334E-02"},
        {oneOver(16), " .0625"},
        {oneOver(20), " .05"},
        {oneOver(25), " .04"},
        {oneOver(30), " 3.333334E-02"},
        {oneOver(128), " .0078125"},
        {oneOver(256), " 3.90625E-03"},
        {-0.25f, "-.25"},
        {2.5f, " 2.5"},
        {1234567.0f, " 1234567"},
        {12345678.0f, " 1.234568E+07"},
        {10000000.0f, " 1E+07"},
        {0.0000001f, " .0000001"},
        {0.00000001f, " 1E-08"},
        {0.0f, " 0"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(numberToText(c.value), c.text) << "value " << c.value;
    }
}

TEST(NumberToText, EighthDigitFiveRoundsUpEvenOnAnExactHalf) {
    // These values are exactly halfway at the eighth digit; rounding to even would go down for some.
    struct Case {
        float value;
        std::string_view text;
    };
    // A half moves away from zero: 4194304.5 gives 4194305 and its negative gives -4194305. For
    // 16777215 the seven digits 1677721 are followed by a 5 and become 1677722.
    const Case cases[] = {
        {12345665.0f, " 1.234567E+07"},  // even neighbour would be ...66
        {12345675.0f, " 1.234568E+07"}, {4194304.5f, " 4194305"},       {1234568.5f, " 1234569"},
        {-4194304.5f, "-4194305"},      {16777215.0f, " 1.677722E+07"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(numberToText(c.value), c.text) << "value " << c.value;
    }
}

TEST(NumberToText, FormBoundariesAndExtremes) {
    struct Case {
        float value;
        std::string_view text;
    };
    // Negative zero gets the blank, not a minus. On the large side the plain form ends with seven
    // whole digits, so 9999999 is still plain. The smallest subnormal must also yield seven digits
    // although a single holds far less precision there.
    const Case cases[] = {
        {-0.0f, " 0"},
        {0.1f, " .1"},
        {9999999.0f, " 9999999"},
        {1000000.0f, " 1000000"},
        {0.1234567f, " .1234567"},
        {0.01234567f, " 1.234567E-02"},
        {0.0000012f, " .0000012"},
        {0.00000012f, " 1.2E-07"},  // the last digit would stand eight places after the point
        {-1.0f / 11.0f, "-9.090909E-02"},
        {123456.7f, " 123456.7"},
        {FLT_MAX, " 3.402823E+38"},
        {std::numeric_limits<float>::denorm_min(), " 1.401298E-45"},
        {FLT_MIN, " 1.175494E-38"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(numberToText(c.value), c.text) << "value " << c.value;
    }
}

TEST(NumberToText, RatesOfOneToTenDaysAreFixedAndOnlySomeLongerOnesAre) {
    for (int n = 1; n <= 10; ++n) {
        EXPECT_EQ(numberToText(oneOver(n)).find('E'), std::string::npos) << "1/" << n;
    }
    std::string fixedAbove10;
    // 1/16, 1/20, 1/25, 1/32 and 1/40 end within seven places. 1/47 does not end, but its seven
    // digits round to 2.127660, and dropping the last zero leaves .0212766, which just fits.
    for (int n = 11; n <= 49; ++n) {
        if (numberToText(oneOver(n)).find('E') == std::string::npos) fixedAbove10 += std::to_string(n) + " ";
    }
    EXPECT_EQ(fixedAbove10, "16 20 25 32 40 47 ");
}

TEST(NumberToText, RateTextsReadBackToTheSameText) {
    // Seven digits do not always pick out the original single (1/3 does not come back exactly), but the
    // value read back is within a unit of the seventh digit and writes the same text again.
    for (int n = 1; n <= 100; ++n) {
        const float rate = oneOver(n);
        const std::string text = numberToText(rate);
        // The text is read as a double and then narrowed, so the result may be a neighbouring
        // single. For 1/3 the text .3333333 comes back one step below the starting value.
        const float back = toSingle(textToNumber(text));
        // The size of one step in the seventh significant digit: for 1/3 the logarithm is about
        // -0.48, its floor is -1, and the step is 10 to the power -7.
        const double unit = std::pow(10.0, std::floor(std::log10(static_cast<double>(rate))) - 6);
        EXPECT_LE(std::fabs(static_cast<double>(back) - static_cast<double>(rate)), unit)
            << "1/" << n << " " << text;
        EXPECT_EQ(numberToText(back), text) << "1/" << n;
    }
}

TEST(TextToNumber, ReadsTheLongestNumberAtTheStart) {
    struct Case {
        std::string_view text;
        double value;
    };
    // Blanks, tabs and line ends are skipped even between digits, so "1 2 . 5" is 12.5. Reading
    // stops at the first character that cannot continue the number, and text with no digits gives
    // 0 instead of failing. An exponent letter without digits is dropped, so "1E+" is 1, and D
    // works like E. Results too small for a double become 0.
    const Case cases[] = {
        {" .5", 0.5},
        {" 3.333334E-02", 0.03333334},
        {"7 days", 7},
        {"1,5", 1},
        {"abc", 0},
        {"", 0},
        {"-", 0},
        {".", 0},
        {"&H1F", 31},
        {"1e3", 1000},
        {"  12abc", 12},
        {" 1 2", 12},
        {" 1 2 . 5", 12.5},
        {"1\r\n2\t3", 123},
        {"\t\n 5", 5},
        {"- 2.5", -2.5},
        {"+3", 3},
        {"1.2.3", 1.2},
        {"1D2", 100},
        {"1d-2", 0.01},
        {"2.5e+ 1", 25},
        {"1E", 1},
        {"1E+", 1},
        {"000123.4500", 123.45},
        {".000125", 0.000125},
        {"0.1000000000000000055511151231257827", 0.1},
        {"1.7976931348623157e308", DBL_MAX},
        {"1e-400", 0},
        {"-1e-400", 0},
        {"0e999999999999999999", 0},
        {"5!", 5},
        {"5#", 5},
        {"1.5#", 1.5},
        {"12 %", 12},  // a mark is only a mark directly after the number
        {"-32768%", -32768},
        {"32767%", 32767},
        {"2147483647&", 2147483647.0},
        {"-2147483648&", -2147483648.0},
        {"-%", 0},
    };
    for (const auto& c : cases) {
        // The doubles must match exactly, with no tolerance. Negative zero equals zero here, so
        // the rows with a lone minus or -1e-400 do not pin the sign of a zero result.
        EXPECT_EQ(textToNumber(c.text), c.value) << "text \"" << c.text << "\"";
    }
}

TEST(TextToNumber, HexAndOctal) {
    struct Case {
        std::string_view text;
        double value;
    };
    // Values that fit in 16 bits are taken as signed, so &HFFFF is -1, but from &H10000 on they
    // are positive, so &HFFFFFFFF is 4294967295 and not -1. An ampersand followed directly by
    // digits means octal: &18 stops before the 8 and gives 1. Unlike in decimal numbers, a blank
    // after the H ends the reading, so "&H 1" is 0.
    const Case cases[] = {
        {"&HFFFF", -1},
        {"&hffff", -1},
        {"&H8000", -32768},
        {"&H7FFF", 32767},
        {"&H10000", 65536},
        {"&HFFFFFFFF", 4294967295.0},
        {"&O17", 15},
        {"&o17", 15},
        {"&17", 15},
        {"&18", 1},
        {"&H1G", 1},
        {"&H", 0},
        {"&", 0},
        {"&Z", 0},
        {"&H 1", 0},
        {"  &H10", 16},
        {"&H1F%", 31},
        {"&HFFFF%", -1},
        {"&H10000&", 65536},
        {"&H10000000000000000", 18446744073709551616.0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(textToNumber(c.text), c.value) << "text \"" << c.text << "\"";
    }
}

TEST(TextToNumber, FailuresOfRangeAndTypeMarks) {
    struct Case {
        // Owns its text, because some rows are built from temporary strings that a string_view
        // would outlive.
        std::string text;
        int code;
    };
    // Overflow is for values beyond the double's range, in hex too: 300 digits F come to nearly 2
    // to the power 1200. A type mismatch comes from a mark that does not suit the number: the
    // value is out of the mark's range, or it was written with a point or exponent, even when
    // whole as in "1.0%".
    const Case cases[] = {
        {"1e400", error::kOverflow},
        {"-1.8e308", error::kOverflow},
        {"1" + std::string(400, '0'), error::kOverflow},
        {"1e99999999999999999999", error::kOverflow},
        {"&H" + std::string(300, 'F'), error::kOverflow},
        {"32768%", error::kTypeMismatch},
        {"-32769%", error::kTypeMismatch},
        {"1.0%", error::kTypeMismatch},
        {"1e2%", error::kTypeMismatch},
        {"2147483648&", error::kTypeMismatch},
        {"1.5&", error::kTypeMismatch},
        {"&H10000%", error::kTypeMismatch},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(failureCode([&] { textToNumber(c.text); }), c.code) << "text \"" << c.text << "\"";
    }
}

TEST(TextToNumber, LongDigitRunsKeepTheirValue) {
    // The value is 10 to the power -401, far below the smallest subnormal, so it becomes 0 without
    // a failure.
    EXPECT_EQ(textToNumber("0." + std::string(400, '0') + "1"), 0);
    // Leading zeros must not count towards the size of the number, or a long run of them would
    // look like an overflow.
    EXPECT_EQ(textToNumber(std::string(300, '0') + "42"), 42);
    EXPECT_EQ(textToNumber("1" + std::string(300, '0')), 1e300);
    EXPECT_EQ(textToNumber("0." + std::string(100, '3')), 1.0 / 3);
}

TEST(TextToNumber, RoundsToTheNearestDoubleAsTheCLibraryDoes) {
    // Digit runs of every length up to 20 with exponents from far below to far above the double's
    // range of exact powers, subnormal results among them.
    std::mt19937_64 random(20261223);
    for (int i = 0; i < 20000; ++i) {
        const int length = 1 + static_cast<int>(random() % 20);
        std::string text;
        for (int d = 0; d < length; ++d)
            text += static_cast<char>('0' + random() % 10);
        // Every tenth text draws its exponent from -340 to 299, which reaches subnormals, zero and
        // overflow; the others stay between -30 and 29.
        const int exponent =
            i % 10 == 0 ? static_cast<int>(random() % 640) - 340 : static_cast<int>(random() % 60) - 30;
        text += "E" + std::to_string(exponent);
        const double expected = std::strtod(text.c_str(), nullptr);
        // strtod answers overflow with infinity, while textToNumber fails there, so the two cannot
        // be compared.
        if (std::isinf(expected)) continue;
        EXPECT_EQ(textToNumber(text), expected) << text;
    }
}

TEST(ToSingle, RoundsToNearestAndFailsBeyondTheSingleRange) {
    EXPECT_EQ(toSingle(0.1), 0.1f);
    EXPECT_EQ(toSingle(textToNumber(" .3333333")), 0.3333333f);
    EXPECT_EQ(toSingle(static_cast<double>(FLT_MAX)), FLT_MAX);
    // Singles just below the top of the range are 2 to the power 104 apart. Adding 2 to the power
    // 102 is a quarter of a step and rounds back.
    EXPECT_EQ(toSingle(static_cast<double>(FLT_MAX) + std::ldexp(1.0, 102)), FLT_MAX);  // rounds back down
    EXPECT_EQ(toSingle(textToNumber("3.4028235E+38")), FLT_MAX);
    EXPECT_EQ(toSingle(-1e-50), 0.0f);
    // The first value is exactly half a step above FLT_MAX. Rounding that tie to even would leave
    // the range, so it must fail. Infinity and not-a-number give the same overflow code.
    const double beyond[] = {static_cast<double>(FLT_MAX) + std::ldexp(1.0, 103), 3.5e38, -3.5e38,
                             std::numeric_limits<double>::infinity(),
                             std::numeric_limits<double>::quiet_NaN()};
    for (const double value : beyond) {
        EXPECT_EQ(failureCode([&] { toSingle(value); }), error::kOverflow) << "value " << value;
    }
}

TEST(RoundToInteger, HalvesGoToTheEvenNeighbour) {
    struct Case {
        double value;
        int whole;
    };
    // The rows from 40 give 34.5, 34 and 33.5, and all end at 34. 0.49999999999999994 is the last
    // double below a half: adding 0.5 and rounding down would wrongly give 1. -32768.5 is accepted
    // because its even neighbour is -32768.
    const Case cases[] = {
        {0.5, 0},
        {1.5, 2},
        {2.5, 2},
        {3.5, 4},
        {-2.5, -2},
        {-0.5, 0},
        {34.5, 34},
        {22.5, 22},
        {40 - 11.0 / 2, 34},
        {40 - 12.0 / 2, 34},
        {40 - 13.0 / 2, 34},
        {0.49999999999999994, 0},
        {2.5000000000000004, 3},
        {-1.7, -2},
        {32767.4, 32767},
        {-32768.4, -32768},
        {-32768.5, -32768},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(roundToInteger(c.value), c.whole) << "value " << c.value;
    }
}

TEST(RoundToInteger, FailsOutsideTheWholeNumberRange) {
    // The range applies to the rounded result: 32767.5 goes to the even 32768 and fails, though
    // 32767.4 passes.
    const double values[] = {32767.5,
                             32767.6,
                             -32768.6,
                             32768,
                             -32769,
                             1e10,
                             std::numeric_limits<double>::infinity(),
                             std::numeric_limits<double>::quiet_NaN()};
    for (const double value : values) {
        EXPECT_EQ(failureCode([&] { roundToInteger(value); }), error::kOverflow) << "value " << value;
    }
}

TEST(IntegerPart, RoundsDown) {
    EXPECT_EQ(integerPart(-2.5), -3);
    // Rounding down differs from cutting off the fraction only below zero, where cutting would
    // give 0 here.
    EXPECT_EQ(integerPart(-0.5), -1);
    EXPECT_EQ(integerPart(7.0 / 2), 3);
    // Comparing a quotient with its integer part tells whether a division came out even: 7/2
    // leaves 3.5 against 3, and 8/2 leaves 4 against 4.
    EXPECT_NE(integerPart(7.0 / 2), 7.0 / 2);
    EXPECT_EQ(integerPart(8.0 / 2), 8.0 / 2);
}

TEST(FormatUsing, WorkedExamples) {
    struct Case {
        std::string_view format;
        double value;
        std::string_view text;
    };
    // The run of # sets a minimum width, and the number stands at its right with any minus inside
    // it. A number that is too wide is written in full after a %, so -15 in two places gives %-15.
    // Halves go away from zero, unlike in roundToInteger: 2.5 gives 3. A result of zero has no
    // minus, and a format without # gets the number at its end.
    const Case cases[] = {
        {"###", 5, "  5"},         {"###", 42, " 42"},
        {"###", 123, "123"},       {"###", 0, "  0"},
        {"###", 1234, "%1234"},    {" - ##", 7, " -  7"},
        {" - ##", 12, " - 12"},    {" - ##", 0, " -  0"},
        {" - ##", -5, " - -5"},    {" - ##", 150, " - %150"},
        {" - ##", -15, " - %-15"}, {" - ##", 99, " - 99"},
        {" - ##", 100, " - %100"}, {"###", 2.5, "  3"},
        {"###", -2.5, " -3"},      {"###", -0.4, "  0"},
        {"###", 0.5, "  1"},       {"#", 123456, "%123456"},
        {"## days", 5, " 5 days"}, {"Total ", 5, "Total 5"},
        {"", -12, "-12"},          {"###", 1e20, "%100000000000000000000"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(formatUsing(c.format, c.value), c.text)
            << "format \"" << c.format << "\" value " << c.value;
    }
    EXPECT_EQ(failureCode([] { formatUsing("###", std::numeric_limits<double>::infinity()); }),
              error::kOverflow);
}

TEST(ClockTexts, DateAndRoundedTime) {
    EXPECT_EQ(dateText(ClockReading{1991, 3, 5, 0, 0, 0, 0}), "03-05-1991");
    EXPECT_EQ(dateText(ClockReading{2024, 12, 31, 23, 59, 59, 99}), "12-31-2024");
    struct Case {
        int hour, minute, second, hundredths;
        std::string_view text;
    };
    // Fifty hundredths round the second up, and the carry runs through minutes and hours. It stops
    // there: 23:59:59.50 becomes 24:00:00, not midnight of a new day, and so agrees with dateText,
    // which leaves the date unchanged.
    const Case cases[] = {
        {14, 5, 9, 0, "14:05:09"},    {14, 5, 9, 49, "14:05:09"},   {14, 5, 9, 50, "14:05:10"},
        {14, 5, 59, 50, "14:06:00"},  {14, 59, 59, 99, "15:00:00"}, {23, 59, 59, 49, "23:59:59"},
        {23, 59, 59, 50, "24:00:00"}, {0, 0, 0, 0, "00:00:00"},
    };
    for (const auto& c : cases) {
        const ClockReading reading{1991, 3, 5, c.hour, c.minute, c.second, c.hundredths};
        EXPECT_EQ(timeText(reading), c.text)
            << c.hour << ":" << c.minute << ":" << c.second << "." << c.hundredths;
    }
}

}  // namespace
}  // namespace kofferix
