// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

#include "console/file_system.h"
#include "data/categories.h"
#include "data/data_file_source.h"
#include "data/file_reading.h"
#include "data/items.h"
#include "data/load_outcome.h"
#include "shell/command_io.h"

namespace kofferix {

// What kind of data file a name stands for: the category file by its fixed name, any other the
// packing data.
enum class DataFileKind { packingData, categories };

// The kind of data file `name` stands for.
DataFileKind dataFileKindOf(const std::string& name);

// One data file as the program reads it, looked at without a terminal and without writing anything,
// not even the error log.
struct DataFileExamination {
    std::string name;
    DataFileKind kind = DataFileKind::packingData;
    bool missing = false;
    int failure = 0;  // the error code that kept the file from being read, or 0
    LoadOutcome outcome = LoadOutcome::complete;
    FileReading reading;
    ItemTable items;
    CategoryTable categories;
};

// Reads the file `name` of `kind` from `source` exactly as the screens read it, with no console:
// a FileSystemSource reads what the screens would.
DataFileExamination examineDataFile(DataFileSource& source, const std::string& name, DataFileKind kind);

// The problems of `examined` besides those of its reading: for packing data, the category codes
// that `categories` (when loaded) does not hold, and the rates that do not read as numbers.
std::vector<ReadProblem> crossProblems(const DataFileExamination& examined,
                                       const DataFileExamination* categories);

// The problems of `examined` as a report lists them, in order of their lines: `more` (problems found
// on the way to the file, in order of their lines), those of its reading and those crossProblems
// finds against `categories`.
std::vector<ReadProblem> problemsFound(const DataFileExamination& examined,
                                       const DataFileExamination* categories,
                                       std::vector<ReadProblem> more = {});

// One problem as a report line: "FILE:LINE: what" and a line end.
std::string problemLine(const std::string& fileName, const ReadProblem& problem);

// Whether a rate text reads as a number: blanks, a sign, digits with a point, an exponent and a type
// mark, or a number in &H or &O form, and nothing else.
bool readsAsNumber(const std::string& rateText);

// `kofferix --check [DATAFILE]`: reads the packing-data file (KOFFERIX.DAT when `name` is empty) and
// the category file, or the category file alone when it is the one named, in the `forced` encoding
// when one is set, and reports what it found on `io`. Returns 0 when nothing was found, 1 when
// problems were found (a missing file among them), 2 when a file exists but cannot be read (said on
// standard error).
int checkDataFiles(FileSystem& files, const std::string& name, CommandIo& io, ForcedEncoding forced = {});

}  // namespace kofferix
