// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

#include "console/clock.h"
#include "console/console.h"
#include "data/app_state.h"
#include "data/categories.h"
#include "data/items.h"
#include "packing/packing_list.h"
#include "shell/error_trap.h"

namespace kofferix {

// Everything the program holds: owned by main (or a test) and passed to the screens.
struct App {
    App(Platform services, std::vector<std::string> arguments) : console(services, std::move(arguments)) {}
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    Console console;
    AppState state;
    ItemTable items;
    CategoryTable categories;
    PackingList list;
    ErrorTrap trap{console, state};
    // The screens that use the data files see this part of it.
    Session session{console, trap, state, items, categories};
};

}  // namespace kofferix
