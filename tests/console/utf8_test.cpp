// SPDX-License-Identifier: MIT
#include "console/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace kofferix {
namespace {

TEST(Utf8Input, FirstCharacterOfTheBytes) {
    using Kind = Utf8Character::Kind;
    struct Case {
        std::string bytes;
        Utf8Character first;
    };
    const Case cases[] = {
        {"a\xC3\xA4", {Kind::character, U'a', 1}},
        {"\xC3\xA4x", {Kind::character, U'ä', 2}},
        {"\xE2\x82\xAC", {Kind::character, U'€', 3}},
        {"\xF0\x9F\x98\x80", {Kind::character, U'\U0001F600', 4}},
        {"\xF4\x8F\xBF\xBF", {Kind::character, U'\U0010FFFF', 4}},
        {"\xEF\xBF\xBD", {Kind::character, U'\uFFFD', 3}},
        // begun, and cut short by the end of the bytes
        {"\xC3", {Kind::incomplete, 0, 0}},
        {"\xE2\x82", {Kind::incomplete, 0, 0}},
        {"\xF0\x9F\x98", {Kind::incomplete, 0, 0}},
        // no character: a stray continuation, overlong forms, surrogates, past U+10FFFF, a byte
        // that cuts a character short
        {"\x80", {Kind::invalid, 0, 1}},
        {"\xC0\x80", {Kind::invalid, 0, 1}},
        {"\xC1\xBF", {Kind::invalid, 0, 1}},
        {"\xE0\x9F\xBF", {Kind::invalid, 0, 1}},
        {"\xED\xA0\x80", {Kind::invalid, 0, 1}},
        {"\xF0\x8F\xBF\xBF", {Kind::invalid, 0, 1}},
        {"\xF4\x90\x80\x80", {Kind::invalid, 0, 1}},
        {"\xF5\x80\x80\x80", {Kind::invalid, 0, 1}},
        {"\xFF", {Kind::invalid, 0, 1}},
        {"\xC3q", {Kind::invalid, 0, 1}},
        {"\xE2\x82q", {Kind::invalid, 0, 1}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(firstUtf8Character(c.bytes), c.first) << testing::PrintToString(c.bytes);
}

}  // namespace
}  // namespace kofferix
