// SPDX-License-Identifier: MIT
#pragma once

#include <string>

namespace kofferix {

// The character set every data file is to be read and written in, as the environment names it
// (KOFFERIX_FILE_CHARSET); empty when it names none.
std::string fileCharsetFromEnvironment();

}  // namespace kofferix
