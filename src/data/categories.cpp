#include "data/categories.h"

#include "data/field_reader.h"
#include "data/record_loader.h"

namespace kofferix {

LoadOutcome loadCategories(Console& console, StepRunner& steps, Region region, CategoryTable& categories) {
    const LoadResult result = loadRecords(console, steps, region, kCategoryFileName, CategoryTable::kCapacity,
                                          [&categories](int row, TextInput& input) {
                                              CategoryRecord spare;
                                              CategoryRecord& record = row > 0 ? categories[row] : spare;
                                              record.code = readField(input);
                                              record.title = readField(input);
                                          });
    categories.setCount(result.count);
    return result.outcome;
}

}  // namespace kofferix
