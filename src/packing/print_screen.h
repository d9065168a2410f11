// SPDX-License-Identifier: MIT
#pragma once

#include "data/app_state.h"
#include "packing/packing_list.h"

namespace kofferix {

// Asks for the trip length, loads both files, develops the packing list into `list` and prints the
// report.
void printListScreen(Session& session, PackingList& list);

}  // namespace kofferix
