// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstddef>

#include "console/failure.h"

namespace kofferix {

// A table of rows numbered from 1 with a fixed capacity and the count of rows in use; a row outside
// 1 to kCapacity is never touched (raises 9 "Subscript out of range").
template <class Row, int Capacity>
class FixedTable {
public:
    static constexpr int kCapacity = Capacity;

    Row& operator[](int index) { return m_rows[slot(index)]; }
    const Row& operator[](int index) const { return m_rows[slot(index)]; }

    // The number of rows in use, from row 1.
    int count() const { return m_count; }
    // Sets the number of rows in use.
    void setCount(int count) { m_count = count; }

private:
    static std::size_t slot(int index) {
        if (index < 1 || index > Capacity) raise(error::kSubscriptOutOfRange);
        return static_cast<std::size_t>(index - 1);
    }
    std::array<Row, static_cast<std::size_t>(Capacity)> m_rows{};
    int m_count = 0;
};

}  // namespace kofferix
