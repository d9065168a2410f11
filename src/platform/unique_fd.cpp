// SPDX-License-Identifier: MIT
#include "platform/unique_fd.h"

#include <utility>

namespace kofferix {

UniqueFd::UniqueFd(UniqueFd&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)), m_close(other.m_close) {}

UniqueFd& UniqueFd::operator=(UniqueFd&& other) noexcept {
    if (this != &other) {
        static_cast<void>(close());
        m_fd = std::exchange(other.m_fd, -1);
        m_close = other.m_close;
    }
    return *this;
}

int UniqueFd::close() noexcept {
    if (m_fd < 0) return 0;
    // Linux releases the descriptor even when close fails or is interrupted, so it is never retried.
    return m_close(std::exchange(m_fd, -1));
}

}  // namespace kofferix
