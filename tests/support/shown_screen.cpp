// SPDX-License-Identifier: MIT
#include "support/shown_screen.h"

#include <vterm.h>

#include <memory>

namespace kofferix {
namespace {

// Picks 1 to 4 bytes by the size of the code point. U+00E9 takes two: 0xC0 | 3 is C3, and 0x80 |
// 0x29 is A9.
void appendUtf8(std::string& out, std::uint32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

}  // namespace

std::vector<std::string> shownRows(std::string_view bytes, int rows, int columns) {
    // The screen obtained below belongs to this terminal and is freed with it.
    const std::unique_ptr<VTerm, void (*)(VTerm*)> terminal(vterm_new(rows, columns), vterm_free);
    // Must precede the input, or multi-byte characters would be read as separate bytes.
    vterm_set_utf8(terminal.get(), 1);
    VTermScreen* screen = vterm_obtain_screen(terminal.get());
    vterm_screen_reset(screen, 1);
    vterm_input_write(terminal.get(), bytes.data(), bytes.size());
    std::vector<std::string> shown;
    for (int row = 0; row < rows; ++row) {
        std::string text;
        for (int column = 0; column < columns; ++column) {
            VTermScreenCell cell{};
            vterm_screen_get_cell(screen, VTermPos{row, column}, &cell);
            // A cell never written holds 0 and becomes a space, so blanks at the end of a row are
            // kept.
            appendUtf8(text, cell.chars[0] == 0 ? U' ' : cell.chars[0]);
        }
        shown.push_back(std::move(text));
    }
    return shown;
}

std::string latin1ToUtf8(std::string_view bytes) {
    std::string text;
    for (const char byte : bytes)
        appendUtf8(text, static_cast<unsigned char>(byte));
    return text;
}

}  // namespace kofferix
