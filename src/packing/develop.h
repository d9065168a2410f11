#pragma once

#include <optional>
#include <string>

#include "data/categories.h"
#include "data/items.h"
#include "packing/packing_list.h"

namespace kofferix {

// Where a development stands between two items: the last line written and the current code.
struct DevelopPosition {
    int line = 0;
    std::string code;
};

// Empties the list and fills it from items 1 to itemCount in file order: a heading wherever the
// category code changes, with spacers around it. Returns the line count, or nothing when there is
// no first item or its category is not in rows 1 to categoryCount.
std::optional<int> developList(const ItemTable& items, int itemCount, const CategoryTable& categories,
                               int categoryCount, PackingList& list);

// Between item `item` and the next one: when the next item's code differs from `at.code` byte for
// byte, writes spacer, spacer, heading and spacer after line `at.line`, advances it by 4 and takes
// the new code.
void startNewHeading(const ItemTable& items, int item, const CategoryTable& categories, int categoryCount,
                     PackingList& list, DevelopPosition& at);

}  // namespace kofferix
