// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "console/step_runner.h"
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
// the order of the list. When `steps` is given the making of each heading is a step of it: a heading
// that cannot be made (a title too long for a text) is handed to it, and the development goes on
// with that heading's lines left empty (the first heading's spacer too, which is part of the same
// step); without it such a heading fails the whole development.
std::optional<int> developList(const ItemTable& items, const CategoryTable& categories, PackingList& list,
                               std::vector<ListGroup>* groups = nullptr, StepRunner* steps = nullptr);

}  // namespace kofferix
