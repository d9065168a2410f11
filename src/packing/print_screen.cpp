// SPDX-License-Identifier: MIT
#include "packing/print_screen.h"

#include <optional>
#include <string>

#include "console/line_editor.h"
#include "console/screen_steps.h"
#include "console/textconv.h"
#include "data/console_source.h"
#include "packing/develop.h"
#include "packing/report.h"

namespace kofferix {

void printListScreen(Session& session, PackingList& list) {
    Console& console = session.console;
    StepRunner& trap = session.steps;
    AppState& state = session.state;

    titleBanner(console, trap);
    trap.step([&] { showText(console, 2, 30, 15, 1, " Print Packing List "); });
    trap.step([&] { showText(console, 10, 20, 0, 6, " Enter the length of the trip in Days: "); });
    std::string entry;
    trap.step([&] {
        console.locate(10, 61);
        console.setColor(7, 0);
        entry = readLine(console);
    });
    trap.step([&] {
        // An entry whose number cannot be held (too large, or a type mark it does not meet) leaves
        // a trip of 0 days rather than the length of an earlier visit.
        state.tripDays = 0;
        state.tripDays = toSingle(textToNumber(entry));
    });
    trap.step([&] {
        console.locate(10, 1);
        console.setColor(7, 0);
        console.printLine(repeatChar(79, 32));
    });
    trap.step([&] { showText(console, 10, 29, 0, 6, " Loading Packing Data "); });
    ConsoleSource source(console);
    const LoadOutcome itemsLoad = loadItems(source, trap, Region::general, state.dataFileName, session.items);
    if (itemsLoad == LoadOutcome::unreadable) {
        // Nothing was loaded: name the file rather than report its items' categories as missing.
        showNotice(console, trap, " Data file " + state.dataFileName + " cannot be opened ");
        return;
    }
    if (itemsLoad == LoadOutcome::cut) showNotice(console, trap, " Only the first 200 items were loaded ");
    if (itemsLoad == LoadOutcome::tooLong)
        showNotice(console, trap, " " + state.dataFileName + " holds a value too long to read ");
    trap.step([&] { showText(console, 12, 29, 0, 6, " Loading Category List "); });
    loadCategories(source, trap, Region::general, session.categories);
    trap.step([&] { showText(console, 14, 28, 0, 6, " Developing Packing List "); });

    bool developed = false;
    list.setCount(0);
    trap.step([&] { developed = developList(session.items, session.categories, list).has_value(); });
    if (!developed) {
        trap.step([&] { showText(console, 23, 28, 15, 4, " Error in Category File "); });
        trap.step([&] { console.pauseSeconds(1.5F); });
        return;
    }
    // The failures are in the log; a report that did not reach the printer whole says so here.
    if (!printReport(console, trap, list, state))
        showNotice(console, trap, " The packing list could not be printed: see kofferix.err ");
}

}  // namespace kofferix
