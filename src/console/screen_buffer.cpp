// SPDX-License-Identifier: MIT
#include "console/screen_buffer.h"

#include "console/code_page.h"

namespace kofferix {

// Reads one screen row out from column 1 to 80, as UTF-8 whose length varies with the glyphs or as
// exactly 80 stored bytes, trailing blanks included.
std::string ScreenBuffer::rowText(int row) const {
    std::string text;
    for (int column = 1; column <= kColumns; ++column)
        text += utf8Of(at(row, column).code);
    return text;
}

std::string ScreenBuffer::rowBytes(int row) const {
    std::string bytes;
    for (int column = 1; column <= kColumns; ++column)
        bytes += static_cast<char>(at(row, column).code);
    return bytes;
}

}  // namespace kofferix
