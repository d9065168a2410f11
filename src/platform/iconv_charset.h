// SPDX-License-Identifier: MIT
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "terminal/charset_decoder.h"
#include "terminal/glyph_table.h"

// The character sets iconv knows, made into the tables of the terminal engine: the keys read in
// them and the glyphs written in them.
namespace kofferix {

// The set iconv knows as `name`, for reading keys: the table of its 256 bytes where it takes one
// byte per character (each byte's character found once, here), else iconv's own converter for it.
// A set iconv does not know has no character of its own: only ASCII keys are read.
std::unique_ptr<ByteCharset> keyCharsetFor(const std::string& name);

// The glyph table for a terminal of character set `charset` whose alternate character set is
// described by `acsc` (see charsetGlyphTable): a UTF-8 set gives utf8GlyphTable(); any other the
// glyphs iconv writes in it exactly, the terminal's line drawing and the look-alikes.
GlyphTable glyphTableFor(std::string_view charset, std::string_view acsc);

}  // namespace kofferix
