// SPDX-License-Identifier: MIT
#pragma once

#include "platform/system_calls.h"

namespace kofferix {

// An open file descriptor with one owner, closed when the owner lets it go: moved, never copied.
// It closes through the close call it was given, so that a descriptor opened through a replaced set
// of system calls is closed through the same set.
class UniqueFd {
public:
    // Owns nothing.
    UniqueFd() = default;
    // Takes `fd` (a negative value owns nothing), to be closed with `closeCall`.
    UniqueFd(int fd, CloseCall closeCall) noexcept : m_fd(fd), m_close(closeCall) {}
    // Closes the descriptor it still owns.
    ~UniqueFd() { static_cast<void>(close()); }
    // Takes the other's descriptor; the other owns nothing afterwards.
    UniqueFd(UniqueFd&& other) noexcept;
    // Closes the descriptor owned so far, then takes the other's.
    UniqueFd& operator=(UniqueFd&& other) noexcept;
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;

    // The descriptor, or -1 when none is owned.
    int get() const { return m_fd; }
    // Whether a descriptor is owned.
    bool isOpen() const { return m_fd >= 0; }
    // Closes the descriptor now and owns nothing afterwards, whatever close says: what close
    // returned (-1 with errno set when it failed), or 0 when nothing was owned.
    int close() noexcept;

private:
    int m_fd = -1;
    CloseCall m_close = nullptr;
};

}  // namespace kofferix
