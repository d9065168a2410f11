#pragma once

#include <functional>
#include <string>

#include "console/console.h"
#include "console/step_runner.h"
#include "console/text_input.h"
#include "data/load_outcome.h"

namespace kofferix {

// What a load found: the number of complete records it stored, and how it went.
struct LoadResult {
    int count = 0;
    LoadOutcome outcome = LoadOutcome::complete;
};

// Reads the records of the file `name` in the numbered steps both loads share: open, read record n,
// test for the end of the data, count, close all files. `readRecord(row, input)` reads one record's
// fields, storing each into table row `row` the moment it is read; a row of 0 stands for the record
// after a full table, which is read to learn whether it is complete and then dropped. Every step
// runs on `steps` as a step of `region`. A failure other than the end of the data ends the
// load with nothing counted, so that no file can keep it going; a missing file leaves through the
// trap before anything is read.
LoadResult loadRecords(Console& console, StepRunner& steps, Region region, const std::string& name,
                       int capacity, const std::function<void(int row, TextInput& input)>& readRecord);

}  // namespace kofferix
