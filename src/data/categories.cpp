#include "data/categories.h"

#include "data/field_reader.h"
#include "data/record_loader.h"
#include "shell/app.h"

namespace kofferix {

void loadCategories(App& app, Region region) {
    app.state.categoriesLoad = LoadOutcome::complete;
    const LoadResult result = loadRecords(app, region, kCategoryFileName, CategoryTable::kCapacity,
                                          [&app](int row, TextInput& input) {
                                              CategoryRecord spare;
                                              CategoryRecord& record = row > 0 ? app.categories[row] : spare;
                                              record.code = readField(input);
                                              record.title = readField(input);
                                          });
    app.state.categoryCount = static_cast<float>(result.count);
    app.state.categoriesLoad = result.outcome;
}

}  // namespace kofferix
