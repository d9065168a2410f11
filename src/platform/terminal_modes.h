// SPDX-License-Identifier: MIT
#pragma once

#include <termios.h>

#include <string>

// The line settings of the terminal while the program runs, and the keys typed before it took the
// terminal over.
namespace kofferix {

// `modes` as the program needs them: every key as it is typed, nothing echoed, no signal keys,
// carriage return and line feed as they are, in and out.
termios programModes(termios modes);

// The keys typed before the terminal was taken over (at most a keyboard buffer's worth), as the
// program reads them: the cooked terminal turned each Enter into a line feed, which is an Enter again.
std::string takeTypedAhead(int inputFd);

}  // namespace kofferix
