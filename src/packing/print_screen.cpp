#include "packing/print_screen.h"

#include <optional>
#include <string>

#include "console/line_editor.h"
#include "console/textconv.h"
#include "packing/develop.h"
#include "packing/report.h"
#include "shell/app.h"
#include "shell/menu.h"

namespace kofferix {

namespace {
// One message of the screen: placed, written in its colours, and the colours back to 7 on 0.
void showMessage(Console& console, int row, int column, int foreground, int background, const char* text) {
    console.locate(row, column);
    console.setColor(foreground, background);
    console.printLine(text);
    console.setColor(7, 0);
}
}  // namespace

void printListScreen(App& app) {
    Console& console = app.console;
    ErrorTrap& trap = app.trap;

    titleBanner(app);
    trap.step([&] { showMessage(console, 2, 30, 15, 1, " Print Packing List "); });
    trap.step([&] { showMessage(console, 10, 20, 0, 6, " Enter the length of the trip in Days: "); });
    std::string entry;
    trap.step([&] {
        console.locate(10, 61);
        console.setColor(7, 0);
        entry = readLine(console);
    });
    trap.step([&] {
        // An entry whose number cannot be held (too large, or a type mark it does not meet) leaves
        // a trip of 0 days rather than the length of an earlier visit.
        app.state.tripDays = 0;
        app.state.tripDays = toSingle(textToNumber(entry));
    });
    trap.step([&] {
        console.locate(10, 1);
        console.setColor(7, 0);
        console.printLine(repeatChar(79, 32));
    });
    trap.step([&] { showMessage(console, 10, 29, 0, 6, " Loading Packing Data "); });
    loadItems(app, Region::general);
    if (app.state.itemsLoad == LoadOutcome::unreadable) {
        // Nothing was loaded: name the file rather than report its items' categories as missing.
        showNotice(app, " Data file " + app.state.dataFileName + " cannot be opened ");
        return;
    }
    if (app.state.itemsLoad == LoadOutcome::cut) showNotice(app, " Only the first 200 items were loaded ");
    trap.step([&] { showMessage(console, 12, 29, 0, 6, " Loading Category List "); });
    loadCategories(app, Region::general);
    trap.step([&] { showMessage(console, 14, 28, 0, 6, " Developing Packing List "); });

    bool developed = false;
    app.listLineCount = 0;
    trap.step([&] {
        const std::optional<int> lineCount =
            developList(app.items, rowsOf(app.state.itemCount), app.categories,
                        rowsOf(app.state.categoryCount), app.list);
        developed = lineCount.has_value();
        app.listLineCount = lineCount.value_or(0);
    });
    if (!developed) {
        trap.step([&] { showMessage(console, 23, 28, 15, 4, " Error in Category File "); });
        trap.step([&] { console.pauseSeconds(1.5F); });
        return;
    }
    printReport(app);
}

}  // namespace kofferix
