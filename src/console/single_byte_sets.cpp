// SPDX-License-Identifier: MIT
#include "console/single_byte_sets.h"

#include <array>

#include "console/utf8.h"

namespace kofferix {
namespace {

// The characters Windows-1252 puts in 0x80 to 0x9F; an unassigned byte holds its own value.
// clang-format off
constexpr std::array<char32_t, 32> kWindows1252High = {
    U'\u20AC', U'\u0081', U'\u201A', U'\u0192', U'\u201E', U'\u2026', U'\u2020', U'\u2021',  // 0x80-0x87
    U'\u02C6', U'\u2030', U'\u0160', U'\u2039', U'\u0152', U'\u008D', U'\u017D', U'\u008F',  // 0x88-0x8F
    U'\u0090', U'\u2018', U'\u2019', U'\u201C', U'\u201D', U'\u2022', U'\u2013', U'\u2014',  // 0x90-0x97
    U'\u02DC', U'\u2122', U'\u0161', U'\u203A', U'\u0153', U'\u009D', U'\u017E', U'\u0178',  // 0x98-0x9F
};
// clang-format on

// What a character beyond ASCII is, for the judgement of where it stands.
enum Kind : std::uint8_t {
    C,  // a capital letter: odd right after a small letter
    L,  // a small letter: odd right before a capital
    O,  // an opening mark: odd right after a letter or digit
    E,  // a closing mark: odd right before a letter or digit
    N,  // a character that may stand anywhere: an apostrophe, a dash, a space, a currency sign
    S,  // a sign: odd beside a letter
    X,  // a byte the set leaves unassigned: always odd
};

// The kind of each byte from 0x80 on in code page 437.
// clang-format off
constexpr std::array<Kind, 128> kCodePage437Kinds = {
    C, L, L, L, L, L, L, L,  // 0x80-0x87 Ç ü é â ä à å ç
    L, L, L, L, L, L, C, C,  // 0x88-0x8F ê ë è ï î ì Ä Å
    C, L, C, L, L, L, L, L,  // 0x90-0x97 É æ Æ ô ö ò û ù
    L, C, C, S, S, S, S, S,  // 0x98-0x9F ÿ Ö Ü ¢ £ ¥ ₧ ƒ
    L, L, L, L, L, C, S, S,  // 0xA0-0xA7 á í ó ú ñ Ñ ª º
    O, S, S, S, S, O, O, E,  // 0xA8-0xAF ¿ ⌐ ¬ ½ ¼ ¡ « »
    S, S, S, S, S, S, S, S,  // 0xB0-0xB7 shades and lines
    S, S, S, S, S, S, S, S,  // 0xB8-0xBF lines
    S, S, S, S, S, S, S, S,  // 0xC0-0xC7 lines
    S, S, S, S, S, S, S, S,  // 0xC8-0xCF lines
    S, S, S, S, S, S, S, S,  // 0xD0-0xD7 lines
    S, S, S, S, S, S, S, S,  // 0xD8-0xDF lines and blocks
    S, L, S, S, S, S, S, S,  // 0xE0-0xE7 α ß Γ π Σ σ µ τ
    S, S, S, S, S, S, S, S,  // 0xE8-0xEF Φ Θ Ω δ ∞ φ ε ∩
    S, S, S, S, S, S, S, S,  // 0xF0-0xF7 ≡ ± ≥ ≤ ⌠ ⌡ ÷ ≈
    S, S, S, S, S, S, S, N,  // 0xF8-0xFF ° ∙ · √ ⁿ ² ■ no-break space
};

// The kind of each byte from 0x80 on in Windows-1252.
constexpr std::array<Kind, 128> kWindows1252Kinds = {
    N, X, O, L, O, N, S, S,  // 0x80-0x87 € - ‚ ƒ „ … † ‡
    S, S, C, O, C, X, C, X,  // 0x88-0x8F ˆ ‰ Š ‹ Œ - Ž -
    X, O, N, O, E, N, N, N,  // 0x90-0x97 - ‘ ’ “ ” • – —
    S, N, L, E, L, X, L, C,  // 0x98-0x9F ˜ ™ š › œ - ž Ÿ
    N, O, S, S, S, S, S, S,  // 0xA0-0xA7 no-break space ¡ ¢ £ ¤ ¥ ¦ §
    S, S, S, O, S, S, S, S,  // 0xA8-0xAF ¨ © ª « ¬ soft hyphen ® ¯
    S, S, S, S, S, S, S, S,  // 0xB0-0xB7 ° ± ² ³ ´ µ ¶ ·
    S, S, S, E, S, S, S, O,  // 0xB8-0xBF ¸ ¹ º » ¼ ½ ¾ ¿
    C, C, C, C, C, C, C, C,  // 0xC0-0xC7 À Á Â Ã Ä Å Æ Ç
    C, C, C, C, C, C, C, C,  // 0xC8-0xCF È É Ê Ë Ì Í Î Ï
    C, C, C, C, C, C, C, S,  // 0xD0-0xD7 Ð Ñ Ò Ó Ô Õ Ö ×
    C, C, C, C, C, C, C, L,  // 0xD8-0xDF Ø Ù Ú Û Ü Ý Þ ß
    L, L, L, L, L, L, L, L,  // 0xE0-0xE7 à á â ã ä å æ ç
    L, L, L, L, L, L, L, L,  // 0xE8-0xEF è é ê ë ì í î ï
    L, L, L, L, L, L, L, S,  // 0xF0-0xF7 ð ñ ò ó ô õ ö ÷
    L, L, L, L, L, L, L, L,  // 0xF8-0xFF ø ù ú û ü ý þ ÿ
};
// clang-format on

// What stands beside a character: nothing that counts, a small or capital letter, or a digit.
enum class Neighbour { other, small, capital, digit };

Neighbour neighbourAt(std::string_view bytes, std::size_t at, const std::array<Kind, 128>& kinds) {
    if (at >= bytes.size()) return Neighbour::other;
    const auto byte = static_cast<unsigned char>(bytes[at]);
    if (byte >= 'a' && byte <= 'z') return Neighbour::small;
    if (byte >= 'A' && byte <= 'Z') return Neighbour::capital;
    if (byte >= '0' && byte <= '9') return Neighbour::digit;
    if (byte < 0x80) return Neighbour::other;
    const Kind kind = kinds[byte - 0x80];
    return kind == L ? Neighbour::small : kind == C ? Neighbour::capital : Neighbour::other;
}

bool isLetter(Neighbour n) {
    return n == Neighbour::small || n == Neighbour::capital;
}

// Whether the byte at `at` (beyond ASCII) stands oddly in the set of `kinds`.
bool oddAt(std::string_view bytes, std::size_t at, const std::array<Kind, 128>& kinds) {
    const Kind kind = kinds[static_cast<unsigned char>(bytes[at]) - 0x80];
    const Neighbour before = at == 0 ? Neighbour::other : neighbourAt(bytes, at - 1, kinds);
    const Neighbour after = neighbourAt(bytes, at + 1, kinds);
    switch (kind) {
        case C:
            return before == Neighbour::small;
        case L:
            return after == Neighbour::capital;
        case O:
            return isLetter(before) || before == Neighbour::digit;
        case E:
            return isLetter(after) || after == Neighbour::digit;
        case N:
            return false;
        case S:
            return isLetter(before) || isLetter(after);
        case X:
            return true;
    }
    return false;
}

}  // namespace

char32_t windows1252Character(std::uint8_t byte) {
    if (byte >= 0x80 && byte < 0xA0) return kWindows1252High[byte - 0x80];
    return byte;
}

std::optional<std::uint8_t> windows1252ByteOf(char32_t character) {
    if (character < 0x80 || (character >= 0xA0 && character <= 0xFF))
        return static_cast<std::uint8_t>(character);
    for (std::size_t i = 0; i < kWindows1252High.size(); ++i)
        if (kWindows1252High[i] == character) return static_cast<std::uint8_t>(0x80 + i);
    return std::nullopt;
}

std::string windows1252AsUtf8(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size() + bytes.size() / 8);
    for (const char byte : bytes) {
        const auto code = static_cast<unsigned char>(byte);
        if (code < 0x80) {
            text += byte;
        } else {
            text += utf8OfCodePoint(windows1252Character(code));
        }
    }
    return text;
}

SingleByteReading judgeSingleByteSets(std::string_view bytes) {
    SingleByteReading reading;
    for (std::size_t at = 0; at < bytes.size(); ++at) {
        const auto byte = static_cast<unsigned char>(bytes[at]);
        if (byte < 0x80) continue;
        const bool oddIn437 = oddAt(bytes, at, kCodePage437Kinds);
        const bool oddIn1252 = oddAt(bytes, at, kWindows1252Kinds);
        if (oddIn437) ++reading.oddInCodePage437;
        if (oddIn1252) ++reading.oddInWindows1252;
        const Kind kind = kWindows1252Kinds[byte - 0x80];
        if (oddIn437 && !oddIn1252 && (kind == C || kind == L)) reading.lettersDecide = true;
    }
    return reading;
}

}  // namespace kofferix
