// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// UTF-8, as files written by today's editors and terminals speak it: one character read from the
// start of some bytes, and one character written.
namespace kofferix {

struct Utf8Character {
    // A whole character of `length` bytes; bytes that begin one and end too soon; or a first byte that
    // begins no character (`length` 1: the bytes after it are read afresh).
    enum class Kind { character, incomplete, invalid };
    Kind kind = Kind::invalid;
    char32_t character = 0;
    std::size_t length = 0;
    friend bool operator==(const Utf8Character&, const Utf8Character&) = default;
};

// The character at the start of `bytes` (which are not empty). Overlong forms, surrogates and code
// points past U+10FFFF are no characters.
Utf8Character firstUtf8Character(std::string_view bytes);

// The UTF-8 encoding of a code point (at most U+10FFFF).
std::string utf8OfCodePoint(char32_t character);

}  // namespace kofferix
