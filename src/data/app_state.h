#pragma once

#include <string>

#include "console/console.h"
#include "console/step_runner.h"
#include "data/categories.h"
#include "data/items.h"

namespace kofferix {

// The packing-data file the program works on when the command line names none.
inline constexpr const char* kDefaultDataFileName = "KOFFERIX.DAT";

// The program-wide state shared by the screens.
struct AppState {
    std::string dataFileName = kDefaultDataFileName;
    float tripDays = 0;
    std::string commandTail;
};

// What the screens that use the data files work with: the console, the step runner every failure
// goes to, the program-wide state and the tables of the two files.
struct Session {
    Console& console;
    StepRunner& steps;
    AppState& state;
    ItemTable& items;
    CategoryTable& categories;
};

}  // namespace kofferix
