// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace kofferix {

// What the terminal is sent to show the glyph of one code page 437 byte.
struct GlyphBytes {
    std::string bytes;         // the bytes in the terminal's character set
    bool lineDrawing = false;  // sent inside the terminal's alternate (line-drawing) character set
    friend bool operator==(const GlyphBytes&, const GlyphBytes&) = default;
};

// The glyphs of all 256 code page 437 bytes as one terminal shows them; the renderer writes every
// cell through it, so the terminal's character set is decided in one place.
struct GlyphTable {
    std::array<GlyphBytes, 256> glyphs;
    const GlyphBytes& operator[](std::uint8_t code) const { return glyphs[code]; }
};

// The table of a UTF-8 terminal: every glyph as its Unicode character in UTF-8.
GlyphTable utf8GlyphTable();

}  // namespace kofferix
