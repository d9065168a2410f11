// SPDX-License-Identifier: MIT
#pragma once

namespace kofferix {

// The text --help prints: how to start the program, its keys, files and printer settings.
extern const char* const kUsageText;

// The heading of what --help prints after the usage text: what each printer port leads to on this
// machine, a line a port.
extern const char* const kPrinterChoiceHeading;

}  // namespace kofferix
