// SPDX-License-Identifier: MIT
#include "shell/program.h"

#include "console/textconv.h"
#include "entry/add_items.h"
#include "packing/print_screen.h"
#include "shell/app.h"
#include "shell/change_file.h"
#include "shell/menu.h"

namespace kofferix {

std::string unprintedReportLine(const UnprintedReport& report) {
    return "kofferix: the packing list of " + report.time + " was not printed: " + report.reason;
}

// Positions count from 1, and 0 means no blank was found: in "TRIP.DAT 2" the blank is at 9, so
// the first 8 characters are the name. A tail of "2" alone only chooses the port and leaves the
// default name.
std::string dataFileNameFromTail(const std::string& tail) {
    if (textLength(tail) > 1 && leftPart(tail, 1) != "2") {
        const int blank = findText(tail, " ");
        return blank == 0 ? tail : leftPart(tail, blank - 1);
    }
    return kDefaultDataFileName;
}

namespace {
// The screen the loop runs next.
enum class Screen { menu, addItems, entryCycle, changeFile, printList };

void startUp(App& app) {
    // The error trap is armed from the moment the App exists, before any of these steps.
    aboutBox(app);
    app.trap.step([&] { app.console.pauseSeconds(2.0F); });
    // The file name is derived from the tail, so it is set after it in the same step; a failure
    // while reading the tail skips both assignments.
    app.trap.step([&] {
        app.state.commandTail = app.console.readCommandTail();
        app.state.dataFileName = dataFileNameFromTail(app.state.commandTail);
    });
}

// runProgram deals with exit before it calls this, so the last return only gives that case a
// value.
Screen nextAfterMenu(MenuChoice choice) {
    switch (choice) {
        case MenuChoice::addItems:
            return Screen::addItems;
        case MenuChoice::changeFile:
            return Screen::changeFile;
        case MenuChoice::printList:
            return Screen::printList;
        case MenuChoice::exit:
            break;
    }
    return Screen::menu;
}
}  // namespace

// Each turn of the loop runs one screen and settles the next in `next`. A screen that returns
// leads back to the menu; one that throws a Continuation names its successor. Other exceptions,
// such as ProgramExit, pass through to the caller.
int runProgram(App& app) {
    startUp(app);
    Screen next = Screen::menu;
    for (;;) {
        try {
            switch (next) {
                case Screen::menu: {
                    const MenuChoice choice = mainMenu(app);
                    if (choice == MenuChoice::exit) {
                        app.trap.step([&] { app.console.clearScreen(); });
                        // Painted, so that a terminal without an alternate screen is left blank, with
                        // the terminal's reset where nothing comes between.
                        app.console.presentLast();
                        app.trap.step([&] { app.console.closeAllFiles(); });
                        return 0;
                    }
                    // The continue skips the assignment after the switch, which would put the menu
                    // back in place of the choice.
                    next = nextAfterMenu(choice);
                    continue;
                }
                case Screen::addItems:
                    addItemsScreen(app.session, AddItemsStart::loading);
                    break;
                // The menu cannot choose this screen; only a Continuation leads here, and it
                // starts the add-items screen at its entry cycle instead of at loading.
                case Screen::entryCycle:
                    addItemsScreen(app.session, AddItemsStart::entryCycle);
                    break;
                case Screen::changeFile:
                    changeFileScreen(app);
                    break;
                case Screen::printList:
                    printListScreen(app.session, app.list);
                    break;
            }
            next = Screen::menu;
        } catch (const Continuation& continuation) {
            // A Resume value other than entryCycle leads to the change-file screen.
            next = continuation.where == Resume::entryCycle ? Screen::entryCycle : Screen::changeFile;
        }
    }
}

}  // namespace kofferix
