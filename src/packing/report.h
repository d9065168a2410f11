#pragma once

namespace kofferix {

struct App;

// Prints lines 1 to listLineCount of the packing list for a trip of tripDays on the printer that
// the command tail selects, as a two-column check list under a centred heading, and leaves the
// channel open. A failing step is logged and the report goes on with its next step.
void printReport(App& app);

}  // namespace kofferix
