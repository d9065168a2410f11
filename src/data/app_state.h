// SPDX-License-Identifier: MIT
#pragma once

#include <memory>
#include <string>

#include "console/console.h"
#include "console/step_runner.h"
#include "data/categories.h"
#include "data/file_reading.h"
#include "data/items.h"

namespace kofferix {

// The packing-data file the program works on when the command line names none.
inline constexpr const char* kDefaultDataFileName = "KOFFERIX.DAT";

// The packing-data file as the add-items screen holds it from its load to the end of its save: the
// lock that keeps the add-items screens of other programs off it, and what the load found about it
// (a file that was missing counts as a new one, in code page 437 with CR LF).
struct DataFileHold {
    std::unique_ptr<FileLock> lock;
    FileReading reading;
};

// The program-wide state shared by the screens.
struct AppState {
    std::string dataFileName = kDefaultDataFileName;
    float tripDays = 0;
    std::string commandTail;
    DataFileHold dataFileHold;
    ForcedEncoding fileEncoding;  // the encoding every data file is read and written in, when set
};

// The format the held packing-data file is saved in: as its load found it; for a file begun now,
// code page 437 with CR LF, or the encoding set for every file.
inline TextFormat savedFormat(const AppState& state) {
    if (state.dataFileHold.reading.opened) return state.dataFileHold.reading.found.format;
    return {state.fileEncoding.value_or(TextEncoding::codePage437), LineEnds::crLf};
}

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
