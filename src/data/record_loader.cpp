#include "data/record_loader.h"

#include "console/failure.h"
#include "data/field_reader.h"

namespace kofferix {

LoadResult loadRecords(Console& console, StepRunner& steps, Region region, const std::string& name,
                       int capacity, const std::function<void(int row, TextInput& input)>& readRecord) {
    steps.step(region, [&] { console.openInput(name); });

    LoadResult result;
    int n = 1;
    bool incomplete = false;
    for (;;) {
        const int row = n <= capacity ? n : 0;
        const int readError = steps.step(region, [&] { readRecord(row, console.input()); });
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
        const int testError = steps.step(region, [&] { atEnd = atEndOfData(console.input()); });
        if (testError != 0) {
            result.outcome = LoadOutcome::unreadable;
            break;
        }
        if (atEnd || incomplete) break;
        ++n;
    }
    steps.step(region, [&] { console.closeAllFiles(); });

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
