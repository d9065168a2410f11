// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

#include "terminal/color_map.h"
#include "terminal/terminal_codes.h"

// What the program knows of the terminals behind a terminal type's name, beyond what the type's
// terminfo entry says: which of them answer a query of their own colours, and which draw the cursor
// in a colour of their own that the screen's colours can hide. Pure: the name comes in as text.
namespace kofferix {

// Whether terminals of type `term` answer a query of their default background (Esc ] 11 ; ?), or
// pass it on to the terminal they run in: xterm, rxvt-unicode, GNU screen and tmux (tmux where a
// background is set for it). Other terminals may show the query as text (the Linux console) or
// ignore it, and are never sent one.
bool answersColorQueries(std::string_view term);

// What to send with the first frame to learn the terminal's default background, or nothing: only to
// a terminal with colours that answers, and only where the answer changes what is sent, on a
// terminal whose erases leave its own background rather than the current one (no bce).
std::string backgroundQueryFor(std::string_view term, const TerminalCodes& codes, ColorMode mode);

// Whether terminals of type `term` draw their cursor, where no cursor colour is set, in their
// default foreground whatever the cell's colours (rxvt-unicode): with dark text by default the cursor
// vanishes in a black cell. They take a cursor colour, but neither give the one they had back nor
// say what it is, so the program cannot set one and leave the terminal as it was.
bool cursorInDefaultForeground(std::string_view term);

}  // namespace kofferix
