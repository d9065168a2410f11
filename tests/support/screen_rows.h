// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "console/screen_buffer.h"

namespace kofferix::testing {

// The bytes of screen row `row` with its trailing blanks removed.
inline std::string trimmedRowBytes(const ScreenBuffer& screen, int row) {
    std::string bytes = screen.rowBytes(row);
    bytes.erase(bytes.find_last_not_of(' ') + 1);
    return bytes;
}

}  // namespace kofferix::testing
