// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "console/step_runner.h"
#include "console/text_format.h"
#include "data/data_file_source.h"
#include "data/file_reading.h"
#include "data/load_outcome.h"
#include "data/table.h"

namespace kofferix {

// A category: the code items refer to, and the title that heads its items.
struct CategoryRecord {
    std::string code;
    std::string title;
    friend bool operator==(const CategoryRecord&, const CategoryRecord&) = default;
};

using CategoryTable = FixedTable<CategoryRecord, 20>;

// The fixed name of the category file.
inline constexpr const char* kCategoryFileName = "tripcats.dat";

// Reads "tripcats.dat" from `source` into `categories` from row 1 and sets their count (the first 20
// records; more are ignored); every step runs on `steps` as a step of `region`. The file is read in
// the encoding and line ends it is found in. Ends with the source closed; returns how the load went,
// and notes in `reading` (when given) what it found about the file.
LoadOutcome loadCategories(DataFileSource& source, StepRunner& steps, Region region,
                           CategoryTable& categories, FileReading* reading = nullptr);

// Reads the category file `name` as loadCategories reads "tripcats.dat".
LoadOutcome loadCategoriesFrom(DataFileSource& source, StepRunner& steps, Region region,
                               const std::string& name, CategoryTable& categories,
                               FileReading* reading = nullptr);

// The bytes of a category file of rows 1 to the count of `categories`, each value between double
// quotes as the packing-data file has them, in `format` (or in UTF-8 where code page 437 bytes would
// be taken for UTF-8 when read back).
std::string categoryFileBytes(const CategoryTable& categories, const TextFormat& format);

}  // namespace kofferix
