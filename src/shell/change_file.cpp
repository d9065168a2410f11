// SPDX-License-Identifier: MIT
#include "shell/change_file.h"

#include <string>

#include "console/line_editor.h"
#include "console/screen_steps.h"
#include "console/textconv.h"
#include "shell/app.h"

namespace kofferix {

// Draws the screen and reads the new name straight into app.state.dataFileName. The drawing and
// the entry run as separate steps of the trap, all with the same region, and the final test on the
// name runs outside them.
void changeFileScreen(App& app) {
    Console& console = app.console;
    ErrorTrap& trap = app.trap;
    const Region region = Region::frames;

    titleBanner(console, trap);
    trap.step(region, [&] { showText(console, 2, 30, 15, 1, " Change Data File Name "); });
    trap.step(region, [&] {
        console.locate(10, 20);
        console.setColor(15, 0);
        console.printText("The Current Data File is ");
    });
    trap.step(region, [&] {
        console.setColor(15, 1);
        console.printLine(" " + upperCase(app.state.dataFileName) + " ");
    });
    // This copy must be taken before the entry, which overwrites the field; it is what an empty
    // entry brings back.
    const std::string previous = app.state.dataFileName;
    trap.step(region, [&] {
        console.locate(14, 20);
        console.setColor(15, 0);
        console.printText("Enter the New Data File Name: ");
    });
    trap.step(region, [&] { app.state.dataFileName = readLine(console); });
    if (app.state.dataFileName.empty()) app.state.dataFileName = previous;
}

}  // namespace kofferix
