// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "data/app_state.h"

namespace kofferix {

// Where the add-items screen begins: with its loading phase, or straight at the entry cycle (where
// the error trap goes on when a file is missing while the screen loads).
enum class AddItemsStart { loading, entryCycle };

// Loads the packing data and categories, takes new items until "X", then sorts and saves them.
void addItemsScreen(Session& session, AddItemsStart start);

// The refusal of a packing-data file that was not read cleanly, within the row, with the command
// that shows why: " KOFFERIX.DAT was not read cleanly: see kofferix --check ", another file named
// after "--check" as well. A name too long for the row is shown by its end, and one too long to be
// named twice is named once.
std::string notReadCleanlyNotice(const std::string& fileName);

}  // namespace kofferix
