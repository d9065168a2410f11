// SPDX-License-Identifier: MIT
#pragma once

#include <spawn.h>

namespace kofferix {

// The attributes a child process of the program starts with: no signal blocked, and the usual
// reactions to the signals a terminal program sets aside (SIGPIPE, the interrupt, quit, stop and
// hang-up signals), whatever the program itself does with them.
class ChildSpawnAttributes {
public:
    ChildSpawnAttributes();
    ~ChildSpawnAttributes();
    ChildSpawnAttributes(const ChildSpawnAttributes&) = delete;
    ChildSpawnAttributes& operator=(const ChildSpawnAttributes&) = delete;

    // The attributes for posix_spawn.
    const posix_spawnattr_t* get() const { return &m_attributes; }

private:
    posix_spawnattr_t m_attributes{};
};

}  // namespace kofferix
