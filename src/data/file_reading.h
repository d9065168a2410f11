// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "console/file_system.h"
#include "console/text_format.h"

namespace kofferix {

// What can be found wrong in the way a data file reads.
enum class ReadProblemKind {
    fieldAcrossLineEnd,  // a value holds a line end: a double quote left open
    blankLine,           // a blank line before more data: every field after it shifts
    trailingBlankLine,   // a blank line after the last record: harmless
    fewerFields,         // a line with fewer fields than a record: the record runs on into the next line
    moreFields,          // a line with more fields than a record: the rest begin the next record
    textAfterQuote,      // text right after a closing double quote, which begins another field
    quoteInValue,        // a double quote inside a value, which the writer cannot store
    cutRecord,           // a record that holds data, cut by the end of the data
    dataAfterEnd,        // bytes after the Ctrl-Z that ends the data, which are never read
    valueTooLong,        // a value too long for a text: nothing from it on is read
    pastCapacity,        // records past what the table holds, left out
    lostCharacter,       // a character code page 437 lacks, read as "?"
    keptCharacter,       // a character code page 437 lacks, shown as "?" but kept as it stands
    notUtf8,             // bytes that are not UTF-8 in a UTF-8 file, read as "?"
    unknownCategory,     // an item's category code that the category file does not hold
    rateNotNumber,       // a rate text that does not read as a number
};

// One problem, with the line of the file where it begins and a detail for the report.
struct ReadProblem {
    ReadProblemKind kind;
    int line = 0;
    std::string detail;
    friend bool operator==(const ReadProblem&, const ReadProblem&) = default;
};

// A code point as "U+20AC", for the detail of a lost character.
std::string codePointName(char32_t character);

// Whether a problem of this kind means that the records in memory are not what the file holds, so
// that writing them would lose or move data.
bool movesOrLosesData(ReadProblemKind kind);

// Whether a problem of this kind is only worth knowing: a report lists it as a note and counts it
// as no problem.
bool isNote(ReadProblemKind kind);

// A value of a data file (code page 437) as a report quotes it: its characters in UTF-8, between
// double quotes, or between apostrophes where it holds a double quote itself (as it stands where it
// holds both), so that no quote is added to what was read.
std::string quotedAsRead(std::string_view value);

// The sentence that describes a problem in a report, without its file and line.
std::string describeProblem(const ReadProblem& problem);

// A loaded record that holds characters code page 437 lacks: its values as the table has them (each
// such character as "?"), and as the file has them, in UTF-8, which a save writes in their place.
struct KeptRecord {
    std::vector<std::string> values;
    std::vector<std::string> originals;
    friend bool operator==(const KeptRecord&, const KeptRecord&) = default;
};
using KeptRecords = std::vector<KeptRecord>;

// What a load found about its file besides the records: whether it was there, its format and stamp,
// where each record begins, and what did not read cleanly.
struct FileReading {
    static constexpr std::size_t kProblemsListed = 1000;  // more are only counted

    bool opened = false;
    FormatFinding found;                // a file that was missing counts as code page 437 with CR LF
    FileStamp stamp;                    // as opened; empty for a missing file
    std::string bytes;                  // the file's bytes as they were read
    std::vector<int> recordLines;       // the line each loaded record begins on, row 1 first
    std::vector<ReadProblem> problems;  // in order of their lines
    std::size_t problemsLeftOut = 0;
    KeptRecords kept;  // in file order

    // Records a problem (or counts it when the list is full).
    void add(ReadProblem problem);
    // Whether the records read are all the file holds, each as the file holds it: no problem that
    // loses or moves data was found.
    bool readCleanly() const;
};

}  // namespace kofferix
