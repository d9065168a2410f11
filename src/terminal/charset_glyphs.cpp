// SPDX-License-Identifier: MIT
#include "terminal/charset_glyphs.h"

#include <array>
#include <cctype>
#include <optional>

namespace kofferix {
namespace {

// The ASCII look-alikes of the codes 0x00-0x1F and 0x80-0xFF; 0x7F, the house, is "^".
// clang-format off
constexpr std::string_view kLowLookAlikes =
    " oo*****#o#oodd*"   // 0x00-0x0F: blank, faces, card suits, bullets, circles, signs, notes, sun
    "><|!PS-|^v><L-^v";  // 0x10-0x1F: pointers, arrows, double bang, pilcrow, section sign, bar
constexpr std::string_view kHighLookAlikes =
    "CueaaaaceeeiiiAA"   // 0x80-0x8F: accented letters
    "EaAooouuyOUcLYPf"   // 0x90-0x9F: accented letters, cent, pound, yen, peseta, florin
    "aiounNao?--//!<>"   // 0xA0-0xAF: accented letters, ordinals, signs, halves, quarters, guillemets
    "###|++++++|+++++"   // 0xB0-0xBF: shades, lines, tees and corners
    "++++-++++++++=++"   // 0xC0-0xCF: lines, tees, corners, crossings
    "+++++++++++#####"   // 0xD0-0xDF: tees, corners, crossings, blocks
    "aBGpSsutFOOd8fen"   // 0xE0-0xEF: Greek letters, infinity, intersection
    "=+><||/~o..vn2# ";  // 0xF0-0xFF: maths signs, degree, dots, root, powers, square, no-break space
// clang-format on

static_assert(kLowLookAlikes.size() == 32 && kHighLookAlikes.size() == 128);

// The VT100 line-drawing letters (the keys of `acsc`) that draw a code page 437 glyph, best first:
// the double lines' own letters where a terminal has them, then the single line of the same shape.
struct LineDrawing {
    std::uint8_t code;
    std::string_view letters;
};
// clang-format off
constexpr std::array<LineDrawing, 62> kLineDrawings = {{
    {0xB3, "x"},  {0xC4, "q"},  {0xDA, "l"},  {0xBF, "k"},  {0xC0, "m"},  {0xD9, "j"},  // single lines
    {0xC3, "t"},  {0xB4, "u"},  {0xC2, "w"},  {0xC1, "v"},  {0xC5, "n"},                // single tees, cross
    {0xBA, "Yx"}, {0xCD, "Rq"}, {0xC9, "Cl"}, {0xBB, "Bk"}, {0xC8, "Dm"}, {0xBC, "Aj"}, // double lines
    {0xCC, "Ft"}, {0xB9, "Gu"}, {0xCB, "Iw"}, {0xCA, "Hv"}, {0xCE, "En"},               // double tees, cross
    {0xD5, "l"},  {0xD6, "l"},  {0xB8, "k"},  {0xB7, "k"},  {0xD4, "m"},  {0xD3, "m"},  // mixed corners
    {0xBE, "j"},  {0xBD, "j"},  {0xC6, "t"},  {0xC7, "t"},  {0xB5, "u"},  {0xB6, "u"},  // mixed corners, tees
    {0xD1, "w"},  {0xD2, "w"},  {0xCF, "v"},  {0xD0, "v"},  {0xD8, "n"},  {0xD7, "n"},  // mixed tees, crosses
    {0xB0, "a"},  {0xB1, "a"},  {0xB2, "a"},  {0xDB, "0a"}, {0xDC, "0a"}, {0xDD, "0a"},  // shades, blocks
    {0xDE, "0a"}, {0xDF, "0a"},  {0xF8, "f"},  {0xF1, "g"},  {0xFA, "~"},  {0xF9, "~"},  // blocks, signs
    {0x07, "~"},  {0xF3, "y"},  {0xF2, "z"},  {0xE3, "{"},  {0x9C, "}"},  {0x04, "`"},  // signs, diamond
    {0x18, "-"},  {0x19, "."},  {0x1B, ","},  {0x1A, "+"},                              // arrows
}};
// clang-format on

// A byte that is sure to be shown, never acted on: printable ASCII or 0xA0-0xFF.
bool isShownByte(unsigned char byte) {
    return (byte >= 0x20 && byte < 0x7F) || byte >= 0xA0;
}

// The terminal's byte for line-drawing letter `letter`, if `acsc` maps it to a printable ASCII byte.
// Other bytes are not trusted: a control byte would act on the terminal, not draw.
std::optional<char> acscByteOf(std::string_view acsc, char letter) {
    for (std::size_t i = 0; i + 1 < acsc.size(); i += 2) {
        if (acsc[i] != letter) continue;
        const auto byte = static_cast<unsigned char>(acsc[i + 1]);
        if (byte > 0x20 && byte < 0x7F) return acsc[i + 1];
        return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace

bool isUtf8Charset(std::string_view name) {
    std::string folded;
    for (const char c : name)
        if (c != '-' && c != '_') folded += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return folded == "UTF8";
}

char asciiLookAlikeOf(std::uint8_t code) {
    if (code < 0x20) return kLowLookAlikes[code];
    if (code == 0x7F) return '^';
    if (code >= 0x80) return kHighLookAlikes[code - 0x80];
    return static_cast<char>(code);
}

GlyphTable charsetGlyphTable(const GlyphsInCharset& inCharset, std::string_view acsc) {
    GlyphTable table;
    for (int code = 0; code < 256; ++code)
        table.glyphs[static_cast<std::size_t>(code)].bytes =
            std::string(1, asciiLookAlikeOf(static_cast<std::uint8_t>(code)));
    for (const LineDrawing& drawing : kLineDrawings) {
        for (const char letter : drawing.letters) {
            if (const auto byte = acscByteOf(acsc, letter)) {
                table.glyphs[drawing.code] = {std::string(1, *byte), true};
                break;
            }
        }
    }
    for (int code = 0; code < 256; ++code) {
        const auto byte = static_cast<std::uint8_t>(code);
        if (byte >= 0x20 && byte < 0x7F) continue;  // printable ASCII is itself in every set
        // A character of several bytes might take two cells, and a control byte would act.
        const std::string& same = inCharset[byte];
        if (same.size() == 1 && isShownByte(static_cast<unsigned char>(same[0])))
            table.glyphs[byte] = {same, false};
    }
    return table;
}

}  // namespace kofferix
