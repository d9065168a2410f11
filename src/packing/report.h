// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>

#include "console/console.h"
#include "console/step_runner.h"
#include "data/app_state.h"
#include "packing/packing_list.h"

namespace kofferix {

// The title of the document a report makes on a port that makes one: "Packing list, 7 day trip".
std::string reportTitle(float tripDays);

// Prints the lines of `list` for a trip of state.tripDays on the printer that state.commandTail
// selects, as a two-column check list under a centred heading, and leaves the channel open. Each
// step runs on `steps`; a failing one is logged and the report goes on with its next step. Nothing
// when the port took the whole report; else when it was printed and the first cause, in words.
std::optional<UnprintedReport> printReport(Console& console, StepRunner& steps, const PackingList& list,
                                           const AppState& state);

}  // namespace kofferix
