#pragma once

#include <optional>

#include "data/categories.h"
#include "data/items.h"
#include "packing/packing_list.h"

namespace kofferix {

// Empties the list and fills it from items 1 to itemCount in file order: a heading wherever the
// category code changes, with spacers around it. Returns the line count, or nothing when there is
// no first item or its category is not in rows 1 to categoryCount.
std::optional<int> developList(const ItemTable& items, int itemCount, const CategoryTable& categories,
                               int categoryCount, PackingList& list);

}  // namespace kofferix
