#include "entry/add_items.h"

#include "shell/app.h"

namespace kofferix {

void addItemsScreen(App& /*app*/, AddItemsStart /*start*/) {}

}  // namespace kofferix
