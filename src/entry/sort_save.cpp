#include "entry/sort_save.h"

#include <algorithm>
#include <array>
#include <compare>
#include <utility>
#include <vector>

#include "console/textconv.h"
#include "shell/app.h"
#include "shell/menu.h"

namespace kofferix {

void sortItems(ItemTable& items, float itemCount) {
    const int count = std::min(rowsOf(itemCount), ItemTable::kCapacity);
    // The passes exchange pointers to the rows rather than the rows themselves, which is cheaper
    // with two exchanges at a position; the rows move into their places once, at the end.
    std::array<ItemRecord*, ItemTable::kCapacity + 1> row{};
    for (int k = 1; k <= count; ++k)
        row[static_cast<std::size_t>(k)] = &items[k];
    const auto at = [&](int k) -> const ItemRecord& { return *row[static_cast<std::size_t>(k)]; };
    const auto exchange = [&](int k) {
        std::swap(row[static_cast<std::size_t>(k)], row[static_cast<std::size_t>(k) + 1]);
    };

    // Each pass runs up to the last exchange of the pass before; the rows behind it are in place.
    int n = count;
    for (;;) {
        int last = 0;
        for (int k = 1; k <= n - 1; ++k) {
            // The name exchange and then the code exchange together act as one exchange by the key
            // (code, name): when the codes differ, the second undoes or keeps the first as the codes
            // require; equal keys are never exchanged, which keeps the sort stable.
            if (std::is_lt(compareText(at(k + 1).name, at(k).name))) {
                exchange(k);
                last = k;
            }
            if (std::is_gt(compareText(at(k).categoryCode, at(k + 1).categoryCode))) {
                exchange(k);
                last = k;
            }
        }
        if (last == 0) break;
        n = last;
    }

    std::vector<ItemRecord> sorted;
    sorted.reserve(static_cast<std::size_t>(count));
    for (int k = 1; k <= count; ++k)
        sorted.push_back(std::move(*row[static_cast<std::size_t>(k)]));
    for (int k = 1; k <= count; ++k)
        items[k] = std::move(sorted[static_cast<std::size_t>(k - 1)]);
}

void sortAndSave(App& app) {
    Console& console = app.console;
    auto& trap = app.trap;
    const Region region = Region::addItems;

    trap.step(region, [&] { titleBanner(app); });
    trap.step(region, [&] {
        console.locate(10, 33);
        console.setColor(15, 2);
        console.printLine(" Sorting Data ");
    });
    trap.step(region, [&] { console.setColor(7, 0); });
    trap.step(region, [&] { sortItems(app.items, app.state.itemCount); });
    trap.step(region, [&] {
        console.locate(12, 33);
        console.setColor(15, 6);
        console.printLine(" Writing Data ");
    });
    trap.step(region, [&] { console.setColor(7, 0); });
    bool saved = true;
    trap.step(region, [&] { saved = saveItems(app, region); });
    // The failures are in the log; the user learns here that the items entered were not kept.
    if (!saved) showNotice(app, " Data file " + app.state.dataFileName + " could not be written ");
}

}  // namespace kofferix
