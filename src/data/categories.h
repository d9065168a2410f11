#pragma once

#include <string>

#include "data/table.h"

namespace kofferix {

struct App;
enum class Region;

// A category: the code items refer to, and the title that heads its items.
struct CategoryRecord {
    std::string code;
    std::string title;
    friend bool operator==(const CategoryRecord&, const CategoryRecord&) = default;
};

using CategoryTable = FixedTable<CategoryRecord, 20>;

// The fixed name of the category file.
inline constexpr const char* kCategoryFileName = "tripcats.dat";

// Reads "tripcats.dat" into the category table from row 1 and sets categoryCount (the first 20
// records; more are ignored); failures go to the error trap as failures of `region`. Ends with all
// files closed and sets state.categoriesLoad.
void loadCategories(App& app, Region region);

}  // namespace kofferix
