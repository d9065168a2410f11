// SPDX-License-Identifier: MIT
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <limits>
#include <span>
#include <string_view>

#include "console/file_system.h"

namespace kofferix::testing {

// An input file over bytes the caller keeps alive, handed out in pieces of at most `piece` bytes so
// that reads cross the reader's buffer ends.
class MemoryInputFile final : public InputFile {
public:
    explicit MemoryInputFile(std::string_view bytes,
                             std::size_t piece = std::numeric_limits<std::size_t>::max())
        : m_bytes(bytes), m_piece(std::max<std::size_t>(piece, 1)) {}

    TransferResult read(std::span<char> buffer) override {
        const std::size_t count = std::min({buffer.size(), m_piece, m_bytes.size() - m_position});
        if (count > 0) std::memcpy(buffer.data(), m_bytes.data() + m_position, count);
        m_position += count;
        return {count, 0};
    }

    // How many bytes have been handed out.
    std::size_t delivered() const { return m_position; }

private:
    std::string_view m_bytes;
    std::size_t m_piece;
    std::size_t m_position = 0;
};

}  // namespace kofferix::testing
