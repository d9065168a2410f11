// SPDX-License-Identifier: MIT
#pragma once

namespace kofferix {

// The text --help prints: how to start the program, its keys, files and printer settings.
extern const char* const kUsageText;

}  // namespace kofferix
