#include "packing/print_screen.h"

#include "shell/app.h"

namespace kofferix {

void printListScreen(App& /*app*/) {}

}  // namespace kofferix
