#include "data/items.h"

#include <algorithm>
#include <memory>

#include "console/failure.h"
#include "data/field_reader.h"
#include "data/record_loader.h"
#include "shell/app.h"

namespace kofferix {

void loadItems(App& app, Region region) {
    app.state.itemsLoad = LoadOutcome::complete;
    const LoadResult result = loadRecords(app, region, app.state.dataFileName, ItemTable::kCapacity,
                                          [&app](int row, TextInput& input) {
                                              ItemRecord spare;
                                              ItemRecord& record = row > 0 ? app.items[row] : spare;
                                              record.name = readField(input);
                                              record.categoryCode = readField(input);
                                              record.rateText = readField(input);
                                          });
    app.state.itemCount = static_cast<float>(result.count);
    app.state.itemsLoad = result.outcome;
}

bool saveItems(App& app, Region region) {
    Console& console = app.console;
    bool saved = true;
    // Each step goes through the trap as usual; a failure is also noted for the caller.
    const auto step = [&](auto&& body) {
        app.trap.step(region, [&] {
            try {
                body();
            } catch (const Failure&) {
                saved = false;
                throw;
            }
        });
    };
    step([&] {
        Opened<OutputTarget> opened = app.platform.files.openForReplacing(app.state.dataFileName);
        if (opened.error != 0) raise(opened.error);
        console.files().output = std::make_unique<FileChannel>(std::move(opened.target));
    });
    const int count = std::min(rowsOf(app.state.itemCount), ItemTable::kCapacity);
    for (int i = 1; i <= count; ++i) {
        step([&] {
            const ItemRecord& record = app.items[i];
            printLine(console.output(), quotedRecord({record.name, record.categoryCode, record.rateText}));
        });
    }
    step([&] { console.closeAllFiles(); });
    return saved;
}

}  // namespace kofferix
