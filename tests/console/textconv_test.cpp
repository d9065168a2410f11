// SPDX-License-Identifier: MIT
#include "console/textconv.h"

#include <gtest/gtest.h>

#include <compare>
#include <string>
#include <string_view>

#include "console/failure.h"
#include "support/failure_code.h"

namespace kofferix {
namespace {

using namespace std::literals;

using testing::failureCode;

// Checks text functions that work on single bytes: changing case, trimming, cutting, searching,
// comparing, measuring and repeating. Bytes above 127 and zero bytes count as ordinary bytes, so
// literals with a zero inside carry a suffix that keeps their full length. Positions count from 1,
// with 0 for not found. Arguments out of range must fail with kIllegalFunctionCall, which
// failureCode returns for comparison.
TEST(UpperCase, ChangesOnlyTheLettersAToZ) {
    for (int code = 0; code < 256; ++code) {
        const std::string byte(1, static_cast<char>(code));
        // Small letters lie 32 above their capitals, so 97 becomes 65. The accented letter 84 hex
        // is left alone.
        const int expected = code >= 'a' && code <= 'z' ? code - 32 : code;
        EXPECT_EQ(upperCase(byte), std::string(1, static_cast<char>(expected))) << "byte " << code;
    }
    EXPECT_EQ(upperCase("Socks, x2 \x84"), "SOCKS, X2 \x84");
}

TEST(TrimLeft, RemovesLeadingBlanksOnly) {
    EXPECT_EQ(trimLeft(" 5 Day Trip"), "5 Day Trip");
    // Only the blank is removed; a leading tab stays and would also shield blanks behind it.
    EXPECT_EQ(trimLeft("\t5"), "\t5");
    EXPECT_EQ(trimLeft("   "), "");
    EXPECT_EQ(trimLeft(""), "");
    EXPECT_EQ(trimLeft("a  "), "a  ");
}

TEST(LeftAndRightPart, TakeAtMostTheWholeText) {
    struct Case {
        std::string_view text;
        int count;
        std::string_view left, right;
    };
    // A count beyond the length gives the whole text, and 0 gives an empty one. Only a negative
    // count is an error.
    const Case cases[] = {
        {"abc", 2, "ab", "bc"}, {"abc", 3, "abc", "abc"}, {"abc", 40000, "abc", "abc"},
        {"abc", 0, "", ""},     {"", 1, "", ""},          {"trip2", 1, "t", "2"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(leftPart(c.text, c.count), c.left) << "\"" << c.text << "\" " << c.count;
        EXPECT_EQ(rightPart(c.text, c.count), c.right) << "\"" << c.text << "\" " << c.count;
    }
    EXPECT_EQ(failureCode([] { leftPart("abc", -1); }), error::kIllegalFunctionCall);
    EXPECT_EQ(failureCode([] { rightPart("abc", -1); }), error::kIllegalFunctionCall);
}

TEST(FindText, PositionFromOne) {
    struct Case {
        std::string_view text, pattern;
        int position;
    };
    // An empty pattern is found at position 1, but in an empty text the answer is 0 even then.
    const Case cases[] = {
        {" will be needed every  _ days", "_", 24},
        {"abcabc", "bc", 2},
        {"abc", "c", 3},
        {"abc", "abcd", 0},
        {"abc", "x", 0},
        {"abc", "", 1},
        {"", "", 0},
        {"", "a", 0},
        {"a\0b"sv, "b", 3},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(findText(c.text, c.pattern), c.position) << "\"" << c.text << "\" \"" << c.pattern << "\"";
    }
}

TEST(CompareText, UnsignedBytesAndShorterFirst) {
    struct Case {
        std::string_view a, b;
        std::strong_ordering order;
    };
    // The first differing byte decides by its unsigned value, so "abc" comes after "ABD" because
    // 97 is above 65. With signed bytes, 84 hex would be negative and sort before ASCII. If one
    // text is the start of the other, the shorter comes first, even when the extra byte is zero.
    const Case cases[] = {
        {"ABC", "ABCD", std::strong_ordering::less},
        {"abc", "ABD", std::strong_ordering::greater},
        {"B", "a", std::strong_ordering::less},
        {"Z", "a", std::strong_ordering::less},
        {"9", "A", std::strong_ordering::less},
        {"", "a", std::strong_ordering::less},
        {"", "", std::strong_ordering::equal},
        {"Socks", "Socks", std::strong_ordering::equal},
        {"x\x84", "x\x7f", std::strong_ordering::greater},  // bytes above 127 sort after ASCII
        {"\xff", "a", std::strong_ordering::greater},
        {"a\0b"sv, "a\0c"sv, std::strong_ordering::less},
        {"a", "a\0"sv, std::strong_ordering::less},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(compareText(c.a, c.b) == c.order) << "\"" << c.a << "\" vs \"" << c.b << "\"";
        // Swapping the two texts must turn the order round and leave equal texts equal, as sorting
        // relies on.
        const auto reversed = std::is_lt(c.order)   ? std::strong_ordering::greater
                              : std::is_gt(c.order) ? std::strong_ordering::less
                                                    : std::strong_ordering::equal;
        EXPECT_TRUE(compareText(c.b, c.a) == reversed) << "\"" << c.b << "\" vs \"" << c.a << "\"";
    }
}

TEST(TextLength, CountsEveryByte) {
    EXPECT_EQ(textLength(""), 0);
    EXPECT_EQ(textLength("a\0b"s), 3);
    // The limit itself is still a valid length.
    EXPECT_EQ(textLength(std::string(kMaxTextLength, 'x')), kMaxTextLength);
}

TEST(RepeatAndCharOfCode, MakeBytesFromCodes) {
    EXPECT_EQ(repeatChar(79, 32), std::string(79, ' '));
    EXPECT_EQ(repeatChar(0, 32), "");
    // The suffix on the expected text matters: without it, the literal would end at its first zero
    // byte and be empty.
    EXPECT_EQ(repeatChar(2, 0), "\0\0"s);
    EXPECT_EQ(repeatChar(2, 255), "\xff\xff");
    EXPECT_EQ(repeatChar(kMaxTextLength, 196).size(), static_cast<std::size_t>(kMaxTextLength));
    EXPECT_EQ(charOfCode(0), "\0"s);
    EXPECT_EQ(charOfCode(219), "\xdb");
    struct Case {
        int count, code;
    };
    // Each row breaks one bound: a count below 0, a code above 255, a code below 0, and a count
    // one past the limit that was accepted above.
    const Case bad[] = {{-1, 32}, {1, 256}, {1, -1}, {kMaxTextLength + 1, 32}};
    for (const auto& c : bad) {
        EXPECT_EQ(failureCode([&] { repeatChar(c.count, c.code); }), error::kIllegalFunctionCall)
            << c.count << " of " << c.code;
    }
    EXPECT_EQ(failureCode([] { charOfCode(-1); }), error::kIllegalFunctionCall);
    EXPECT_EQ(failureCode([] { charOfCode(256); }), error::kIllegalFunctionCall);
}

}  // namespace
}  // namespace kofferix
