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

void saveItems(App& app, Region region) {
    Console& console = app.console;
    app.trap.step(region, [&] {
        Opened<OutputTarget> opened = app.platform.files.openForReplacing(app.state.dataFileName);
        if (opened.error != 0) raise(opened.error);
        console.files().output = std::make_unique<FileChannel>(std::move(opened.target));
    });
    const int count = std::min(rowsOf(app.state.itemCount), ItemTable::kCapacity);
    for (int i = 1; i <= count; ++i) {
        app.trap.step(region, [&] {
            const ItemRecord& record = app.items[i];
            printLine(console.output(), quotedRecord({record.name, record.categoryCode, record.rateText}));
        });
    }
    app.trap.step(region, [&] { console.closeAllFiles(); });
}

}  // namespace kofferix
