// SPDX-License-Identifier: MIT
#include "terminal/glyph_table.h"

#include "console/code_page.h"

namespace kofferix {

// Fills all 256 entries through utf8Of and leaves lineDrawing false in each.
GlyphTable utf8GlyphTable() {
    GlyphTable table;
    // The counter is an int because a std::uint8_t would wrap from 255 to 0 and loop forever.
    for (int code = 0; code < 256; ++code) {
        const auto byte = static_cast<std::uint8_t>(code);
        table.glyphs[byte].bytes = utf8Of(byte);
    }
    return table;
}

}  // namespace kofferix
