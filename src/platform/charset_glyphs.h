#pragma once

#include <cstdint>
#include <string_view>

#include "terminal/glyph_table.h"

// The glyphs of a terminal whose character set is not UTF-8. Each code page 437 glyph is sent as the
// same character in the terminal's set where the set has it, else as the terminal's own line-drawing
// character for it (the alternate set that the terminfo `acsc` capability lists), else as an ASCII
// look-alike. No glyph is ever a control byte: nothing from 0x00 to 0x1F, 0x7F or 0x80 to 0x9F.
namespace kofferix {

// Whether `name` names UTF-8 ("UTF-8", "utf8", "UTF_8").
bool isUtf8Charset(std::string_view name);

// The table for a terminal of character set `charset` (a name iconv knows) whose alternate
// character set is described by `acsc` (pairs of a VT100 line-drawing letter and the byte the
// terminal takes for it; empty when it has none). A UTF-8 set gives utf8GlyphTable().
GlyphTable glyphTableFor(std::string_view charset, std::string_view acsc);

// The printable ASCII character that stands in for code page 437 byte `code` where the terminal has
// nothing better: the byte itself for printable ASCII, "+" for a corner or a crossing, "-" and "|"
// for lines, "=" for a double horizontal line, "#" for shades and blocks, the bare letter for an
// accented one.
char asciiLookAlikeOf(std::uint8_t code);

}  // namespace kofferix
