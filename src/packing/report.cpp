// SPDX-License-Identifier: MIT
#include "packing/report.h"

#include <string>

#include "console/screen_steps.h"
#include "console/textconv.h"
#include "packing/quantity.h"

namespace kofferix {

// Each numbered step of the report below is one step of the error trap, and a step made of several
// writes counts as one: a failure in it skips the rest of that step only. The write steps are the
// four heading steps (the title, the trip line, the date, the three empty lines), then for every
// row the left entry, the left quantity (a step that writes only when the rate is not zero), the
// right entry and the right quantity with the row's line end, and last the form feed. When the
// printer could not be opened, or a write closed it, every later write step fails with 52.

namespace {
constexpr const char* kCheckBox = "[ ]  ";
constexpr const char* kQuantityFormat = " - ##";

// Runs the writes of one step on the printer channel. A write the port refuses closes the channel,
// so that each later write of the report fails as a write on a channel that is not open.
template <class Writes>
void onPrinter(Console& console, Writes&& writes) {
    DeviceChannel& printer = console.printer();
    try {
        writes(printer);
    } catch (const Failure&) {
        console.dropPrinter();
        throw;
    }
}

// An item entry shows a check box; a heading, a spacer or a name that begins with a blank or "*"
// stands alone. The filler line, with its empty text, counts as an item entry.
bool isItemEntry(const std::string& text) {
    const std::string first = leftPart(text, 1);
    return first != "*" && first != " ";
}

void printEntry(Console& console, const ListLine& line, int boxColumn) {
    const bool item = isItemEntry(line.text);
    onPrinter(console, [&](DeviceChannel& printer) {
        tabTo(printer, boxColumn);
        if (item) {
            printText(printer, kCheckBox);
            tabTo(printer, boxColumn + 5);
        }
        printText(printer, line.text);
    });
}

}  // namespace

std::string reportTitle(float tripDays) {
    return "Packing list, " + trimLeft(numberToText(tripDays)) + " day trip";
}

std::optional<UnprintedReport> printReport(Console& console, StepRunner& trap, const PackingList& list,
                                           const AppState& state) {
    const float tripDays = state.tripDays;

    // Choosing and opening the printer. The screen's message comes first: the opening may keep the
    // program waiting (a print server, a slow printer), and the message is what stands meanwhile.
    // The console paints the screen before every wait on a printer.
    trap.step([&] { showText(console, 16, 29, 0, 2, " Printing Packing List "); });
    trap.step(
        [&] { console.openPrinter(rightPart(state.commandTail, 1) == "2" ? 2 : 1, reportTitle(tripDays)); });

    // The heading.
    trap.step([&] {
        onPrinter(console, [&](DeviceChannel& printer) {
            tabTo(printer, 14);
            printLine(printer, "<<<   KOFFERIX - The Trip Packing-List Program   >>>");
        });
    });
    trap.step([&] {
        const std::string trip = trimLeft(numberToText(tripDays) + " Day Trip");
        const int column = roundToInteger(40.0 - static_cast<double>(textLength(trip)) / 2.0);
        onPrinter(console, [&](DeviceChannel& printer) {
            tabTo(printer, column);
            printLine(printer, trip);
        });
    });
    trap.step([&] {
        const std::string date = dateText(console.now());
        onPrinter(console, [&](DeviceChannel& printer) {
            tabTo(printer, 35);
            printLine(printer, date);
        });
    });
    trap.step([&] {
        onPrinter(console, [&](DeviceChannel& printer) {
            for (int blank = 0; blank < 3; ++blank)
                endLine(printer);
        });
    });

    // The two columns: the first half of the list on the left, the second half on the right; an
    // odd count takes the empty line after the list as its last line.
    int count = list.count();
    if (count % 2 != 0) ++count;
    const int half = count / 2;
    for (int row = 1; row <= half; ++row) {
        const ListLine& left = list[row];
        const ListLine& right = list[half + row];
        trap.step([&] { printEntry(console, left, 5); });
        trap.step([&] {
            const std::optional<std::int16_t> quantity = tripQuantity(left.rateText, tripDays);
            if (!quantity) return;
            onPrinter(console,
                      [&](DeviceChannel& printer) { printUsing(printer, kQuantityFormat, *quantity); });
        });
        trap.step([&] { printEntry(console, right, 45); });
        trap.step([&] {
            const std::optional<std::int16_t> quantity = tripQuantity(right.rateText, tripDays);
            onPrinter(console, [&](DeviceChannel& printer) {
                if (quantity) printUsing(printer, kQuantityFormat, *quantity);
                endLine(printer);
            });
        });
    }
    trap.step(
        [&] { onPrinter(console, [&](DeviceChannel& printer) { printLine(printer, charOfCode(12)); }); });

    // Nothing more is written: a print command gets the end of its input now, so that the job goes
    // out at once, and a port that makes a document of the report makes it now and says how that
    // went; the channel itself stays open until the next closeAllFiles.
    trap.step([&] {
        const int code = console.endPrinterInput();
        if (code != 0) raise(code);
    });
    return console.printerTrouble();
}

}  // namespace kofferix
