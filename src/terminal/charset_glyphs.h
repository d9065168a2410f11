// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "terminal/glyph_table.h"

// The glyphs of a terminal whose character set is not UTF-8. Each code page 437 glyph is sent as the
// same character in the terminal's set where the set has it as one byte, else as the terminal's own
// line-drawing character for it (the alternate set that the terminfo `acsc` capability lists), else
// as an ASCII look-alike. No glyph is ever a control byte: nothing from 0x00 to 0x1F, 0x7F or 0x80 to
// 0x9F. Pure: how the set writes each glyph comes in as a table.
namespace kofferix {

// Whether `name` names UTF-8 ("UTF-8", "utf8", "UTF_8").
bool isUtf8Charset(std::string_view name);

// How a character set writes each code page 437 glyph: the bytes of exactly that character, or
// nothing where the set lacks it.
using GlyphsInCharset = std::array<std::string, 256>;

// The table for a terminal whose character set writes the glyphs as `inCharset` says and whose
// alternate character set is described by `acsc` (pairs of a VT100 line-drawing letter and the byte
// the terminal takes for it; empty when it has none). Only a glyph the set writes as one byte that
// is shown, never acted on, is taken from the set.
GlyphTable charsetGlyphTable(const GlyphsInCharset& inCharset, std::string_view acsc);

// The printable ASCII character that stands in for code page 437 byte `code` where the terminal has
// nothing better: the byte itself for printable ASCII, "+" for a corner or a crossing, "-" and "|"
// for lines, "=" for a double horizontal line, "#" for shades and blocks, the bare letter for an
// accented one.
char asciiLookAlikeOf(std::uint8_t code);

}  // namespace kofferix
