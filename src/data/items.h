#pragma once

#include <string>

#include "console/console.h"
#include "console/step_runner.h"
#include "data/load_outcome.h"
#include "data/table.h"

namespace kofferix {

// One thing to pack: its name, its category code and its per-day quantity as text (" .5").
struct ItemRecord {
    std::string name;
    std::string categoryCode;
    std::string rateText;
    friend bool operator==(const ItemRecord&, const ItemRecord&) = default;
};

using ItemTable = FixedTable<ItemRecord, 200>;

// Reads the packing-data file `name` into `items` from row 1 and sets their count; every step runs
// on `steps` as a step of `region`. Ends with all files closed; returns how the load went.
LoadOutcome loadItems(Console& console, StepRunner& steps, Region region, const std::string& name,
                      ItemTable& items);

// Writes rows 1 to the count of `items` to the packing-data file `name`, replacing it whole only when
// every byte has been written; ends with all files closed. False when a step failed and the file was
// left as it was.
bool saveItems(Console& console, StepRunner& steps, Region region, const std::string& name,
               const ItemTable& items);

}  // namespace kofferix
