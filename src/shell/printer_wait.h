// SPDX-License-Identifier: MIT
#pragma once

#include "console/console.h"
#include "console/file_system.h"

namespace kofferix {

// Shows on row 23 what a printer port keeps the program waiting for and that Esc ends the wait, or
// (for PrinterWait::none) blanks the row again; the cursor and colours are left as they were, and
// the screen is painted at once, since the program is waiting rather than drawing. Never raises: it
// runs inside the port's wait.
void showPrinterWait(Console& console, PrinterWait wait) noexcept;

}  // namespace kofferix
