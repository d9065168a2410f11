// SPDX-License-Identifier: MIT
#include "console/utf8.h"

#include <cstdint>

namespace kofferix {

// Reads and writes single characters in UTF-8. The reading half sorts the first byte into a
// sequence length and an allowed range for the second byte, then gathers six payload bits from
// each byte that follows; the writing half picks the shortest of four byte patterns by the size of
// the code point. Neither keeps any state, so a caller moves through its bytes by the length each
// result reports.
Utf8Character firstUtf8Character(std::string_view bytes) {
    const auto byteAt = [&](std::size_t i) { return static_cast<std::uint8_t>(bytes[i]); };
    const std::uint8_t lead = byteAt(0);
    if (lead < 0x80) return {Utf8Character::Kind::character, lead, 1};
    // The length a lead byte announces, its payload bits and the range its second byte must lie in
    // (narrower than 80-BF where a shorter form or a surrogate would result).
    std::size_t length = 0;
    char32_t value = 0;
    std::uint8_t low = 0x80;
    std::uint8_t high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        value = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        value = lead & 0x0F;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        value = lead & 0x07;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return {Utf8Character::Kind::invalid, 0, 1};
    }
    for (std::size_t i = 1; i < length; ++i) {
        // Bytes at hand are checked before the end is noticed, so E0 80 is invalid at once, while
        // E2 82 is incomplete with length 0: nothing is consumed.
        if (i >= bytes.size()) return {Utf8Character::Kind::incomplete, 0, 0};
        const std::uint8_t next = byteAt(i);
        if (next < (i == 1 ? low : 0x80) || next > (i == 1 ? high : 0xBF))
            return {Utf8Character::Kind::invalid, 0, 1};
        // E2 82 AC starts as 2, becomes 0x82 and ends as 0x20AC.
        value = (value << 6) | (next & 0x3F);
    }
    return {Utf8Character::Kind::character, value, length};
}

std::string utf8OfCodePoint(char32_t character) {
    std::string out;
    if (character < 0x80) {
        out += static_cast<char>(character);
    } else if (character < 0x800) {
        // U+00E9 gives C3 (0xC0 with the upper bits, 3) and A9 (0x80 with the lower six, 0x29).
        out += static_cast<char>(0xC0 | (character >> 6));
        out += static_cast<char>(0x80 | (character & 0x3F));
    } else if (character < 0x10000) {
        out += static_cast<char>(0xE0 | (character >> 12));
        out += static_cast<char>(0x80 | ((character >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (character & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (character >> 18));
        out += static_cast<char>(0x80 | ((character >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((character >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (character & 0x3F));
    }
    return out;
}

}  // namespace kofferix
