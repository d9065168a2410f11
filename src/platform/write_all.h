// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <string_view>

#include "platform/system_calls.h"

namespace kofferix {

// How far writing everything got: the bytes written, and the errno of the refusal that stopped it.
// Stopped with `systemError` 0 means a write took nothing.
struct WriteAllResult {
    std::size_t written = 0;
    int systemError = 0;
};

// Writes every byte of `bytes` to `fd` with `write`, going on after interruptions and partial writes,
// and stops at the first refusal or at a write that takes nothing.
WriteAllResult writeAll(WriteCall write, int fd, std::string_view bytes);

}  // namespace kofferix
