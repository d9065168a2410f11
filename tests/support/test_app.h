// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

#include "data/console_source.h"
#include "fake_clock.h"
#include "fake_terminal.h"
#include "platform/posix_file_system.h"
#include "platform/printer_ports.h"
#include "shell/app.h"
#include "temp_dir.h"

namespace kofferix::testing {

// How a whole run of the program ended.
struct RunResult {
    bool exited = false;  // false: the keys ran out while the program waited for another
    int status = 0;
    std::string diagnostic;
};

// The whole program on a headless terminal and a fake clock, with real files in a fresh directory.
// The printer ports write to the files "lpt1.prn" and "lpt2.prn" there.
class TestApp {
public:
    explicit TestApp(std::vector<std::string> arguments = {}, SystemCalls calls = SystemCalls::real());

    // Runs the program from its start until it exits or waits for a key the script does not hold.
    RunResult run();
    // Runs one screen function on the app until it returns, exits or runs out of keys.
    template <class Screen>
    RunResult runScreen(Screen&& screen);

    // The text of screen row 1-25 as UTF-8 glyphs, and the row with trailing blanks removed.
    std::string row(int number) const { return app.console.screen().rowText(number); }
    std::string trimmedRow(int number) const;
    // The attribute of one cell.
    int attr(int row, int column) const { return app.console.screen().at(row, column).attr; }

    // The loads and the save as the screens run them, on the app's console and error trap; the
    // outcome of the last load of each file is kept.
    LoadOutcome loadItems(Region region) {
        ConsoleSource source(app.console);
        return itemsLoad = kofferix::loadItems(source, app.trap, region, app.state.dataFileName, app.items);
    }
    LoadOutcome loadCategories(Region region) {
        ConsoleSource source(app.console);
        return categoriesLoad =
                   kofferix::loadCategories(source, app.trap, region, app.state.dataFileName, app.categories);
    }
    bool saveItems(Region region) {
        return kofferix::saveItems(app.console, app.trap, region, app.state.dataFileName, app.items);
    }
    // The tables' counts as the single-precision numbers the program shows.
    float itemCount() const { return static_cast<float>(app.items.count()); }
    float categoryCount() const { return static_cast<float>(app.categories.count()); }

    FakeClock clock;
    FakeTerminal terminal{clock};
    TempDir dir;
    PosixFileSystem files;
    ConfiguredPrinterPorts printers;
    App app;
    LoadOutcome itemsLoad = LoadOutcome::complete;
    LoadOutcome categoriesLoad = LoadOutcome::complete;
};

inline TestApp::TestApp(std::vector<std::string> arguments, SystemCalls calls)
    : files(dir.path(), calls),
      printers(PrinterSettings{{"lpt1.prn", "lpt2.prn"}}, dir.path()),
      app(Platform{terminal, clock, files, printers}, std::move(arguments)) {}

template <class Screen>
RunResult TestApp::runScreen(Screen&& screen) {
    try {
        screen(app);
        return {};
    } catch (const ScriptExhausted&) {
        return {};
    } catch (const ProgramExit& exit) {
        return {true, exit.status, exit.diagnostic};
    }
}

}  // namespace kofferix::testing
