// SPDX-License-Identifier: MIT
#pragma once

#include <optional>

#include "terminal/terminfo_entry.h"

// The terminfo library's description of a terminal type, read into the terminal engine's model.
namespace kofferix {

// The entry of terminal type `term`, as the library reads it for the terminal on `outputFd` (its
// "lines" and "cols" the window's size where the terminal tells it); nothing when the type is
// unknown. The library keeps nothing of it afterwards.
std::optional<TerminfoEntry> loadTerminfoEntry(const char* term, int outputFd);

}  // namespace kofferix
