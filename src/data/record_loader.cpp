#include "data/record_loader.h"

#include <memory>

#include "console/failure.h"
#include "data/field_reader.h"
#include "shell/app.h"

namespace kofferix {

namespace {
// Runs one step through the error trap; returns the error code the step failed with, or 0.
template <class Body>
int runStep(App& app, Region region, Body&& body) {
    int code = 0;
    app.trap.step(region, [&] {
        try {
            body();
        } catch (const Failure& failure) {
            code = failure.code;
            throw;
        }
    });
    return code;
}
}  // namespace

LoadResult loadRecords(App& app, Region region, const std::string& name, int capacity,
                       const std::function<void(int row, TextInput& input)>& readRecord) {
    Console& console = app.console;
    runStep(app, region, [&] {
        Opened<InputFile> opened = app.platform.files.openForReading(name);
        if (opened.error != 0) raise(opened.error);
        console.files().input = std::make_unique<TextInput>(std::move(opened.target));
    });

    LoadResult result;
    int n = 1;
    bool incomplete = false;
    for (;;) {
        const int row = n <= capacity ? n : 0;
        const int readError = runStep(app, region, [&] { readRecord(row, console.input()); });
        if (readError == error::kInputPastEnd) {
            incomplete = true;
        } else if (readError != 0) {
            // The file is not open, or it could not be read on: nothing of it counts.
            result.outcome = LoadOutcome::unreadable;
            break;
        }
        if (row == 0) {
            if (!incomplete) result.outcome = LoadOutcome::cut;
            break;
        }
        bool atEnd = false;
        const int testError = runStep(app, region, [&] { atEnd = atEndOfData(console.input()); });
        if (testError != 0) {
            result.outcome = LoadOutcome::unreadable;
            break;
        }
        if (atEnd || incomplete) break;
        ++n;
    }
    runStep(app, region, [&] { console.closeAllFiles(); });

    switch (result.outcome) {
        case LoadOutcome::complete:
            result.count = incomplete ? n - 1 : n;
            break;
        case LoadOutcome::cut:
            result.count = capacity;
            break;
        case LoadOutcome::unreadable:
            result.count = 0;
            break;
    }
    return result;
}

}  // namespace kofferix
