#pragma once

#include <string>

#include "data/table.h"

namespace kofferix {

struct App;
enum class Region;

// One thing to pack: its name, its category code and its per-day quantity as text (" .5").
struct ItemRecord {
    std::string name;
    std::string categoryCode;
    std::string rateText;
    friend bool operator==(const ItemRecord&, const ItemRecord&) = default;
};

using ItemTable = FixedTable<ItemRecord, 200>;

// How the last load of a file went, for the screen that asked for it.
enum class LoadOutcome {
    complete,    // every record the file holds is in the table
    cut,         // the file holds more records than the table; the first ones were loaded
    unreadable,  // the file exists but could not be opened or read; nothing was loaded
};

// Reads the packing-data file named by dataFileName into the item table from row 1 and sets
// itemCount; every failure goes to the error trap as a failure of a step in `region`. Ends with
// all files closed and sets state.itemsLoad.
void loadItems(App& app, Region region);

// Writes rows 1 to itemCount to the packing-data file, replacing it whole only when every byte has
// been written; ends with all files closed. False when a step failed and the file was left as it was.
bool saveItems(App& app, Region region);

}  // namespace kofferix
