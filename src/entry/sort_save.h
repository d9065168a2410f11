// SPDX-License-Identifier: MIT
#pragma once

#include "data/app_state.h"
#include "data/items.h"

namespace kofferix {

// Puts the rows in use in order by category code, then by name, both compared byte by byte as
// unsigned values; rows with equal code and name keep their order. Rows move whole.
void sortItems(ItemTable& items);

// Ends the add-items screen: shows the sorting and writing lines, sorts the items and rewrites the
// packing-data file from them; the main menu follows.
void sortAndSave(Session& session);

}  // namespace kofferix
