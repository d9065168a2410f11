// SPDX-License-Identifier: MIT
#include "shell/printer_wait.h"

#include <string>

#include "console/failure.h"
#include "console/screen_steps.h"

namespace kofferix {

namespace {
constexpr int kRow = 23;
constexpr std::size_t kBlankRowWidth = 79;  // columns 1 to 79: a blank row never reaches the wrap

const char* waitText(PrinterWait wait) {
    switch (wait) {
        case PrinterWait::report:
            return " The printer is not taking the list: Esc cancels the printing ";
        case PrinterWait::commandEnd:
            return " Waiting for the print command to end: Esc stops waiting ";
        case PrinterWait::none:
            break;
    }
    return "";
}
}  // namespace

void showPrinterWait(Console& console, PrinterWait wait) noexcept {
    const int row = console.cursorRow();
    const int column = console.cursorColumn();
    const std::uint8_t attr = console.attribute();
    try {
        if (wait == PrinterWait::none) {
            console.locate(kRow, 1);
            console.setColor(7, 0);
            console.printText(std::string(kBlankRowWidth, ' '));
        } else {
            placeNotice(console, waitText(wait));
        }
        // Colour pair of the attribute byte: foreground with its blink bit, background.
        console.setColor((attr & 0x0F) + ((attr & 0x80) != 0 ? 16 : 0), (attr >> 4) & 0x07);
        console.placeCursor(row, column);
        console.present();
    } catch (const Failure&) {
        // The line is only a courtesy; the wait goes on without it.
    }
}

}  // namespace kofferix
