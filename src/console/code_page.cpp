// SPDX-License-Identifier: MIT
#include "console/code_page.h"

#include <algorithm>
#include <array>
#include <utility>

#include "console/utf8.h"

namespace kofferix {
namespace {

// The glyph of every byte. Code 0 shows as a blank; the control codes 1 to 31 and 127 show as the
// pictures the PC character generator draws for them.
// clang-format off
constexpr std::array<char32_t, 256> kGlyphs = {
    U' ',      U'\u263A', U'\u263B', U'\u2665', U'\u2666', U'\u2663', U'\u2660', U'\u2022',  // 0x00-0x07
    U'\u25D8', U'\u25CB', U'\u25D9', U'\u2642', U'\u2640', U'\u266A', U'\u266B', U'\u263C',  // 0x08-0x0F
    U'\u25BA', U'\u25C4', U'\u2195', U'\u203C', U'\u00B6', U'\u00A7', U'\u25AC', U'\u21A8',  // 0x10-0x17
    U'\u2191', U'\u2193', U'\u2192', U'\u2190', U'\u221F', U'\u2194', U'\u25B2', U'\u25BC',  // 0x18-0x1F
    U' ',      U'!',      U'"',      U'#',      U'$',      U'%',      U'&',      U'\'',      // 0x20-0x27
    U'(',      U')',      U'*',      U'+',      U',',      U'-',      U'.',      U'/',       // 0x28-0x2F
    U'0',      U'1',      U'2',      U'3',      U'4',      U'5',      U'6',      U'7',       // 0x30-0x37
    U'8',      U'9',      U':',      U';',      U'<',      U'=',      U'>',      U'?',       // 0x38-0x3F
    U'@',      U'A',      U'B',      U'C',      U'D',      U'E',      U'F',      U'G',       // 0x40-0x47
    U'H',      U'I',      U'J',      U'K',      U'L',      U'M',      U'N',      U'O',       // 0x48-0x4F
    U'P',      U'Q',      U'R',      U'S',      U'T',      U'U',      U'V',      U'W',       // 0x50-0x57
    U'X',      U'Y',      U'Z',      U'[',      U'\\',     U']',      U'^',      U'_',       // 0x58-0x5F
    U'`',      U'a',      U'b',      U'c',      U'd',      U'e',      U'f',      U'g',       // 0x60-0x67
    U'h',      U'i',      U'j',      U'k',      U'l',      U'm',      U'n',      U'o',       // 0x68-0x6F
    U'p',      U'q',      U'r',      U's',      U't',      U'u',      U'v',      U'w',       // 0x70-0x77
    U'x',      U'y',      U'z',      U'{',      U'|',      U'}',      U'~',      U'\u2302',  // 0x78-0x7F
    U'\u00C7', U'\u00FC', U'\u00E9', U'\u00E2', U'\u00E4', U'\u00E0', U'\u00E5', U'\u00E7',  // 0x80-0x87
    U'\u00EA', U'\u00EB', U'\u00E8', U'\u00EF', U'\u00EE', U'\u00EC', U'\u00C4', U'\u00C5',  // 0x88-0x8F
    U'\u00C9', U'\u00E6', U'\u00C6', U'\u00F4', U'\u00F6', U'\u00F2', U'\u00FB', U'\u00F9',  // 0x90-0x97
    U'\u00FF', U'\u00D6', U'\u00DC', U'\u00A2', U'\u00A3', U'\u00A5', U'\u20A7', U'\u0192',  // 0x98-0x9F
    U'\u00E1', U'\u00ED', U'\u00F3', U'\u00FA', U'\u00F1', U'\u00D1', U'\u00AA', U'\u00BA',  // 0xA0-0xA7
    U'\u00BF', U'\u2310', U'\u00AC', U'\u00BD', U'\u00BC', U'\u00A1', U'\u00AB', U'\u00BB',  // 0xA8-0xAF
    U'\u2591', U'\u2592', U'\u2593', U'\u2502', U'\u2524', U'\u2561', U'\u2562', U'\u2556',  // 0xB0-0xB7
    U'\u2555', U'\u2563', U'\u2551', U'\u2557', U'\u255D', U'\u255C', U'\u255B', U'\u2510',  // 0xB8-0xBF
    U'\u2514', U'\u2534', U'\u252C', U'\u251C', U'\u2500', U'\u253C', U'\u255E', U'\u255F',  // 0xC0-0xC7
    U'\u255A', U'\u2554', U'\u2569', U'\u2566', U'\u2560', U'\u2550', U'\u256C', U'\u2567',  // 0xC8-0xCF
    U'\u2568', U'\u2564', U'\u2565', U'\u2559', U'\u2558', U'\u2552', U'\u2553', U'\u256B',  // 0xD0-0xD7
    U'\u256A', U'\u2518', U'\u250C', U'\u2588', U'\u2584', U'\u258C', U'\u2590', U'\u2580',  // 0xD8-0xDF
    U'\u03B1', U'\u00DF', U'\u0393', U'\u03C0', U'\u03A3', U'\u03C3', U'\u00B5', U'\u03C4',  // 0xE0-0xE7
    U'\u03A6', U'\u0398', U'\u03A9', U'\u03B4', U'\u221E', U'\u03C6', U'\u03B5', U'\u2229',  // 0xE8-0xEF
    U'\u2261', U'\u00B1', U'\u2265', U'\u2264', U'\u2320', U'\u2321', U'\u00F7', U'\u2248',  // 0xF0-0xF7
    U'\u00B0', U'\u2219', U'\u00B7', U'\u221A', U'\u207F', U'\u00B2', U'\u25A0', U'\u00A0',  // 0xF8-0xFF
};

// Look-alike characters a keyboard may type for a glyph of the table: Greek beta, Greek mu, ohm sign.
constexpr std::array<std::pair<char32_t, std::uint8_t>, 3> kAliases = {{
    {U'\u03B2', 0xE1}, {U'\u03BC', 0xE6}, {U'\u2126', 0xEA},
}};
// clang-format on

struct GlyphCode {
    char32_t glyph;
    std::uint8_t code;
};

constexpr std::size_t kReverseSize = 256 - 1 + kAliases.size();  // every code but 0, whose blank is 32's

// The table turned round and sorted by glyph, for a binary search.
constexpr std::array<GlyphCode, kReverseSize> makeReverse() {
    std::array<GlyphCode, kReverseSize> reverse{};
    std::size_t n = 0;
    for (std::size_t code = 1; code < 256; ++code)
        reverse[n++] = {kGlyphs[code], static_cast<std::uint8_t>(code)};
    for (const auto& [glyph, code] : kAliases)
        reverse[n++] = {glyph, code};
    std::sort(reverse.begin(), reverse.end(),
              [](const GlyphCode& a, const GlyphCode& b) { return a.glyph < b.glyph; });
    return reverse;
}

constexpr std::array<GlyphCode, kReverseSize> kReverse = makeReverse();

constexpr bool glyphsAreUnique() {
    for (std::size_t i = 1; i < kReverse.size(); ++i)
        if (kReverse[i - 1].glyph == kReverse[i].glyph) return false;
    return true;
}
static_assert(glyphsAreUnique(), "two codes share a glyph");

}  // namespace

char32_t glyphOf(std::uint8_t code) {
    return kGlyphs[code];
}

std::optional<std::uint8_t> codeOfGlyph(char32_t glyph) {
    if (glyph >= U' ' && glyph <= U'~') return static_cast<std::uint8_t>(glyph);
    const auto found = std::lower_bound(kReverse.begin(), kReverse.end(), glyph,
                                        [](const GlyphCode& entry, char32_t g) { return entry.glyph < g; });
    if (found == kReverse.end() || found->glyph != glyph) return std::nullopt;
    return found->code;
}

std::string utf8Of(std::uint8_t code) {
    return utf8OfCodePoint(kGlyphs[code]);
}

}  // namespace kofferix
