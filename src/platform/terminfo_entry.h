// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "terminal/terminfo_keys.h"

// The terminfo library's description of the terminal in use.
namespace kofferix {

// Loads the description of terminal type `term` for the terminal on `outputFd`, for the capability
// look-ups from then on; false when the type is unknown.
bool loadTerminalDescription(const char* term, int outputFd);

// Frees the description loaded.
void unloadTerminalDescription();

// The loaded description's key capabilities (string capabilities whose names begin with "k"), the
// predefined ones first; `predefinedCount` is set to how many those are.
std::vector<Capability> keyCapabilities(std::size_t& predefinedCount);

// The string capability `name` as the description gives it, or the empty text when it has none.
std::string stringCapabilityOf(const char* name);

// The numeric capability `name`, or 0 when the description has none.
int numberCapabilityOf(const char* name);

}  // namespace kofferix
