#pragma once

#include <string>
#include <vector>

#include "console/clock.h"
#include "console/console.h"
#include "console/file_system.h"
#include "console/terminal.h"
#include "data/categories.h"
#include "data/items.h"
#include "packing/packing_list.h"
#include "shell/error_trap.h"

namespace kofferix {

// The operating-system services the program runs on; real ones in main, fakes in tests.
struct Platform {
    Terminal& terminal;
    Clock& clock;
    FileSystem& files;
    PrinterPorts& printers;
};

// The packing-data file the program works on when the command line names none.
inline constexpr const char* kDefaultDataFileName = "KOFFERIX.DAT";

// The program-wide state shared by the screens.
struct AppState {
    std::string dataFileName = kDefaultDataFileName;
    float itemCount = 0;
    float categoryCount = 0;
    float tripDays = 0;
    std::string commandTail;
    LoadOutcome itemsLoad = LoadOutcome::complete;
    LoadOutcome categoriesLoad = LoadOutcome::complete;
};

// Everything the program holds: owned by main (or a test) and passed to every screen.
struct App {
    App(Platform services, std::vector<std::string> arguments)
        : platform(services), console(services.terminal, services.clock, std::move(arguments)) {}
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    Platform platform;
    Console console;
    AppState state;
    ItemTable items;
    CategoryTable categories;
    PackingList list;
    int listLineCount = 0;
    ErrorTrap trap{*this};
};

// The number of rows a count held as a single-precision number stands for.
inline int rowsOf(float count) {
    return static_cast<int>(count);
}

}  // namespace kofferix
