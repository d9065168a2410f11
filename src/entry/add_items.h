// SPDX-License-Identifier: MIT
#pragma once

#include "data/app_state.h"

namespace kofferix {

// Where the add-items screen begins: with its loading phase, or straight at the entry cycle (where
// the error trap goes on when a file is missing while the screen loads).
enum class AddItemsStart { loading, entryCycle };

// Loads the packing data and categories, takes new items until "X", then sorts and saves them.
void addItemsScreen(Session& session, AddItemsStart start);

}  // namespace kofferix
