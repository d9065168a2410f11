// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "console/console.h"
#include "console/step_runner.h"
#include "console/text_format.h"
#include "data/data_file_source.h"
#include "data/file_reading.h"
#include "data/load_outcome.h"
#include "data/table.h"

namespace kofferix {

// One thing to pack: its name, its category code and its per-day quantity as text (" .5").
struct ItemRecord {
    std::string name;
    std::string categoryCode;
    std::string rateText;
    friend bool operator==(const ItemRecord&, const ItemRecord&) = default;
};

using ItemTable = FixedTable<ItemRecord, 200>;

// Reads the packing-data file `name` from `source` into `items` from row 1 and sets their count;
// every step runs on `steps` as a step of `region`. The file is read in the encoding and line ends it
// is found in. Ends with the source closed; returns how the load went, and notes in `reading` (when
// given) what it found about the file.
LoadOutcome loadItems(DataFileSource& source, StepRunner& steps, Region region, const std::string& name,
                      ItemTable& items, FileReading* reading = nullptr);

// Writes rows 1 to the count of `items` to the packing-data file `name` in `format` (as
// formatForWriting makes it, so that the file reads back as written; in the `forced` encoding when
// one is set), replacing it whole only when every byte has been written and keeping the file it
// replaces as its backup; ends with all files closed. False when a step failed and the file was left
// as it was (the console's outputReport says why, where the code does not); a backup that could not
// be made, or that could not get the file's owner and permissions, is logged and the save goes on.
// Rows that match a record `kept` by a load, value for value, are written as the file had them, with
// the characters code page 437 lacks that the table shows as "?".
bool saveItems(Console& console, StepRunner& steps, Region region, const std::string& name,
               const ItemTable& items, const TextFormat& format = {}, ForcedEncoding forced = {},
               const KeptRecords& kept = {});

// What the user is told of a data file `name` that a save refused for `refusal` (no blanks around
// it); empty for FileRefusal::none.
std::string refusalText(FileRefusal refusal, const std::string& name);

// The bytes of a packing-data file of rows 1 to the count of `items`, in `format` as saveItems
// writes them.
std::string itemFileBytes(const ItemTable& items, const TextFormat& format, ForcedEncoding forced = {},
                          const KeptRecords& kept = {});

}  // namespace kofferix
