// SPDX-License-Identifier: MIT
#include "platform/data_file_settings.h"

#include <cstdlib>

namespace kofferix {

// Null from getenv becomes an empty string, because std::string cannot be built from null.
std::string fileCharsetFromEnvironment() {
    const char* value = std::getenv("KOFFERIX_FILE_CHARSET");
    return value != nullptr ? value : "";
}

}  // namespace kofferix
