#include "entry/sort_save.h"

#include <utility>

#include "console/textconv.h"
#include "shell/app.h"
#include "shell/menu.h"

namespace kofferix {

void sortItems(ItemTable& items, float itemCount) {
    // Each pass runs up to the last exchange of the pass before; the rows behind it are in place.
    int n = rowsOf(itemCount);
    for (;;) {
        int last = 0;
        for (int k = 1; k <= n - 1; ++k) {
            // The name exchange and then the code exchange together act as one exchange by the key
            // (code, name): when the codes differ, the second undoes or keeps the first as the codes
            // require; equal keys are never exchanged, which keeps the sort stable.
            if (compareText(items[k + 1].name, items[k].name) < 0) {
                std::swap(items[k], items[k + 1]);
                last = k;
            }
            if (compareText(items[k].categoryCode, items[k + 1].categoryCode) > 0) {
                std::swap(items[k], items[k + 1]);
                last = k;
            }
        }
        if (last == 0) return;
        n = last;
    }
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
    trap.step(region, [&] { saveItems(app, region); });
}

}  // namespace kofferix
