// SPDX-License-Identifier: MIT
#pragma once

#include <optional>

#include "data/categories.h"
#include "data/items.h"
#include "packing/packing_list.h"

namespace kofferix {

// Empties the list and fills it from the items in use, in file order: a heading wherever the
// category code changes, with spacers around it. Sets and returns the list's line count, or returns
// nothing (with the list empty) when there is no first item or its category is not among the
// categories in use.
std::optional<int> developList(const ItemTable& items, const CategoryTable& categories, PackingList& list);

}  // namespace kofferix
