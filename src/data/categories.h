#pragma once

#include <string>

#include "console/console.h"
#include "console/step_runner.h"
#include "data/load_outcome.h"
#include "data/table.h"

namespace kofferix {

// A category: the code items refer to, and the title that heads its items.
struct CategoryRecord {
    std::string code;
    std::string title;
    friend bool operator==(const CategoryRecord&, const CategoryRecord&) = default;
};

using CategoryTable = FixedTable<CategoryRecord, 20>;

// The fixed name of the category file.
inline constexpr const char* kCategoryFileName = "tripcats.dat";

// Reads "tripcats.dat" into `categories` from row 1 and sets their count (the first 20 records;
// more are ignored); every step runs on `steps` as a step of `region`. Ends with all files closed;
// returns how the load went.
LoadOutcome loadCategories(Console& console, StepRunner& steps, Region region, CategoryTable& categories);

}  // namespace kofferix
