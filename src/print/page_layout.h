// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The pages a printer makes of a report's bytes.
namespace kofferix::printing {

// One page: its lines from the top, each the code page 437 glyphs of its columns from the left
// as UTF-8, without trailing blanks.
using Page = std::vector<std::string>;

// Lays the bytes out as a line printer would. A carriage return goes back to the first column, a
// line feed down one line, a backspace back one column, a tab to the next multiple of 8; other
// control bytes print nothing, and every byte from 32 on prints its glyph (a later glyph in the
// same column takes the place of an earlier one). A form feed ends the page; a page that is full
// after `linesPerPage` lines ends too, and the form feed that follows at once adds no blank page.
// Line ends after the last form feed make no page of their own. There is always at least one page.
std::vector<Page> layOutPages(std::string_view bytes, int linesPerPage);

}  // namespace kofferix::printing
