// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "shell/app.h"

namespace kofferix::bench {

// Both tables full: the 20 categories and the 200 items, ten to a category, every third item at 0 a
// day and the others at .5; a trip of 14 days.
inline void fillFullTables(App& app) {
    for (int k = 1; k <= CategoryTable::kCapacity; ++k)
        app.categories[k] = CategoryRecord{"C" + std::to_string(k), "Category number " + std::to_string(k)};
    app.categories.setCount(CategoryTable::kCapacity);
    for (int i = 1; i <= ItemTable::kCapacity; ++i) {
        const int category = (i - 1) / 10 + 1;
        app.items[i] = ItemRecord{"Item number " + std::to_string(i), "c" + std::to_string(category),
                                  i % 3 == 0 ? " 0" : " .5"};
    }
    app.items.setCount(ItemTable::kCapacity);
    app.state.tripDays = 14;
}

}  // namespace kofferix::bench
