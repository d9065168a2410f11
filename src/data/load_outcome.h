// SPDX-License-Identifier: MIT
#pragma once

namespace kofferix {

// How a load of a data file went, for the screen that asked for it.
enum class LoadOutcome {
    complete,    // every record the file holds is in the table
    cut,         // the file holds more records than the table; the first ones were loaded
    tooLong,     // a value too long for a text ended the load; the records before it were loaded
    unreadable,  // the file exists but could not be opened or read; nothing was loaded
};

}  // namespace kofferix
