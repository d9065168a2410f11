// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <string>

// The code-page-437 character set: every byte of a text is shown as the glyph of this code page.
namespace kofferix {

// The Unicode glyph of a code-page-437 byte; all 256 have one (0 shows as a blank, 1 as a smiling face).
char32_t glyphOf(std::uint8_t code);

// The code-page-437 byte whose glyph is `glyph`, if the code page has it (printable ASCII maps to itself).
std::optional<std::uint8_t> codeOfGlyph(char32_t glyph);

// The UTF-8 encoding of the glyph of `code`.
std::string utf8Of(std::uint8_t code);

}  // namespace kofferix
