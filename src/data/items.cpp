#include "data/items.h"

#include <algorithm>

#include "data/field_reader.h"
#include "data/record_loader.h"

namespace kofferix {

LoadOutcome loadItems(Console& console, StepRunner& steps, Region region, const std::string& name,
                      ItemTable& items) {
    const LoadResult result =
        loadRecords(console, steps, region, name, ItemTable::kCapacity, [&items](int row, TextInput& input) {
            ItemRecord spare;
            ItemRecord& record = row > 0 ? items[row] : spare;
            record.name = readField(input);
            record.categoryCode = readField(input);
            record.rateText = readField(input);
        });
    items.setCount(result.count);
    return result.outcome;
}

bool saveItems(Console& console, StepRunner& steps, Region region, const std::string& name,
               const ItemTable& items) {
    bool saved = true;
    // Each step goes through the step runner as usual; a failure is also noted for the caller.
    const auto step = [&](auto&& body) {
        if (steps.step(region, body) != 0) saved = false;
    };
    step([&] { console.openOutput(name); });
    const int count = std::min(items.count(), ItemTable::kCapacity);
    for (int i = 1; i <= count; ++i) {
        step([&] {
            const ItemRecord& record = items[i];
            printLine(console.output(), quotedRecord({record.name, record.categoryCode, record.rateText}));
        });
    }
    step([&] { console.closeAllFiles(); });
    return saved;
}

}  // namespace kofferix
