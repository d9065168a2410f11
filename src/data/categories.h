// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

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

// The folder part of a file name: "TRIPS/SUMMER" of "TRIPS/SUMMER/BEACH.DAT", "/" of "/X.DAT";
// empty for a name without one, or whose folder is the current one (".").
std::string folderOf(const std::string& name);

// Whether `name` names the category file, in whatever folder: its last part is "tripcats.dat",
// without regard to the case of letters.
bool isCategoryFileName(const std::string& name);

// Where the category file of the packing-data file `dataFileName` is looked for, in order: the
// current folder ("tripcats.dat"), then the folder of the data file when it has another one.
std::vector<std::string> categoryFilePlaces(const std::string& dataFileName);

// Where categoryFilePlaces looks, as words for a message: "in the current folder", "in the current
// folder or in TRIPS/SUMMER".
std::string categoryFileSearch(const std::string& dataFileName);

// The category file of `dataFileName` as `source` finds it: the first place that holds one, or the
// first place when none does (whose opening then fails as a missing file).
std::string findCategoryFile(DataFileSource& source, const std::string& dataFileName);

// Reads the category file of the packing-data file `dataFileName` (findCategoryFile) from `source`
// into `categories` from row 1 and sets their count (the first 20 records; more are ignored); every
// step runs on `steps` as a step of `region`. The file is read in the encoding and line ends it is
// found in. Ends with the source closed; returns how the load went, and notes in `reading` (when
// given) what it found about the file.
LoadOutcome loadCategories(DataFileSource& source, StepRunner& steps, Region region,
                           const std::string& dataFileName, CategoryTable& categories,
                           FileReading* reading = nullptr);

// Reads the category file `name` as loadCategories reads the one it finds.
LoadOutcome loadCategoriesFrom(DataFileSource& source, StepRunner& steps, Region region,
                               const std::string& name, CategoryTable& categories,
                               FileReading* reading = nullptr);

// The bytes of a category file of rows 1 to the count of `categories`, each value between double
// quotes as the packing-data file has them, in `format` (or in UTF-8 where code page 437 bytes would
// be taken for UTF-8 when read back).
std::string categoryFileBytes(const CategoryTable& categories, const TextFormat& format);

}  // namespace kofferix
