// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "data/items.h"
#include "data/table.h"

namespace kofferix {

// One line of the packing list: an item's name with its rate, a heading, a spacer, or empty.
struct ListLine {
    std::string text;
    std::string rateText;
    friend bool operator==(const ListLine&, const ListLine&) = default;
};

// Room for every list the item table can make: two lines for the first heading, every item, four
// lines at each change of category between consecutive items, and the filler line of an odd count.
inline constexpr int kPackingListCapacity = 2 + ItemTable::kCapacity + 4 * (ItemTable::kCapacity - 1) + 1;

using PackingList = FixedTable<ListLine, kPackingListCapacity>;

}  // namespace kofferix
