// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "data/categories.h"
#include "data/items.h"
#include "packing/packing_list.h"

namespace kofferix {

// A run of consecutive items that the list shows under one heading.
struct ListGroup {
    std::string code;   // the category code of its items, as the first of them holds it
    int category = 0;   // the row of the category whose title heads it; 0 for the unknown category
    int firstItem = 0;  // the rows of its items in the item table, first and last
    int lastItem = 0;
    friend bool operator==(const ListGroup&, const ListGroup&) = default;
};

// Empties the list and fills it from the items in use, in file order: a heading wherever the
// category code changes, with spacers around it. Sets and returns the list's line count, or returns
// nothing (with the list empty) when there is no first item or its category is not among the
// categories in use. When `groups` is given it receives the runs of items under each heading, in
// the order of the list.
std::optional<int> developList(const ItemTable& items, const CategoryTable& categories, PackingList& list,
                               std::vector<ListGroup>* groups = nullptr);

}  // namespace kofferix
