// SPDX-License-Identifier: MIT
#pragma once

#include <string>

namespace kofferix {

class Console;

// The longest line the editor takes.
inline constexpr int kMaxLineLength = 255;

// Reads and edits one line typed at the cursor and returns it exactly as typed; afterwards the
// cursor stands at column 1 of the next row. Ctrl-C, Ctrl-Break or an interrupt ends the program
// (ProgramExit with status 0) after "*Break*", closing every file, and one more key.
std::string readLine(Console& console);

}  // namespace kofferix
