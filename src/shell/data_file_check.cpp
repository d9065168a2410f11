// SPDX-License-Identifier: MIT
#include "shell/data_file_check.h"

#include <algorithm>
#include <string_view>

#include "console/failure.h"
#include "console/recording_steps.h"
#include "console/textconv.h"
#include "data/app_state.h"

namespace kofferix {

namespace {
// Reads a packing data file and its category file, gathers what is wrong with them and turns that
// into a report and an exit status. checkDataFiles drives the run: examineDataFile loads a file,
// problemsFound joins the reader's problems with those crossProblems derives from the loaded
// records, and problemLine words them. The category file is examined last, and its result serves
// the cross check of the items. A file that cannot be read ends the run before the report is
// written.
std::string countText(int count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

// Returns the index of the first character that is not a digit, or `at` itself when there is none
// to skip; callers compare the two to tell whether any digit was there.
std::size_t skipDigits(std::string_view text, std::size_t at, bool (*isDigit)(char)) {
    while (at < text.size() && isDigit(text[at]))
        ++at;
    return at;
}

bool decimalDigit(char c) {
    return c >= '0' && c <= '9';
}
bool hexDigit(char c) {
    return decimalDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}
bool octalDigit(char c) {
    return c >= '0' && c <= '7';
}

// What a file read as code page 437 that looks like Windows-1252 is told: that it does, and how to
// read it so.
std::string windows1252Hint(const FormatFinding& found) {
    return std::string(found.lettersLookLikeWindows1252 ? "its accented letters" : "its bytes beyond ASCII") +
           " look like Windows-1252 (read as code page 437, as a file with CR LF line ends always is); "
           "KOFFERIX_FILE_CHARSET=WINDOWS-1252 reads it so";
}

// The problems of `first` and `second`, each in order of its lines, in one list in that order; on the
// same line those of `first` come first.
std::vector<ReadProblem> mergedByLine(std::vector<ReadProblem> first,
                                      const std::vector<ReadProblem>& second) {
    std::vector<ReadProblem> merged;
    merged.reserve(first.size() + second.size());
    std::size_t a = 0;
    std::size_t b = 0;
    while (a < first.size() || b < second.size()) {
        if (b == second.size() || (a < first.size() && first[a].line <= second[b].line)) {
            merged.push_back(std::move(first[a++]));
        } else {
            merged.push_back(second[b++]);
        }
    }
    return merged;
}

// The header line of one file: its name, format and count.
std::string summaryOf(const DataFileExamination& examined) {
    const bool items = examined.kind == DataFileKind::packingData;
    const int count = items ? examined.items.count() : examined.categories.count();
    return joinTexts({examined.name, ": ", describeFinding(examined.reading.found), ", ",
                      items ? countText(count, "item", "items") : countText(count, "category", "categories"),
                      "\n"});
}
}  // namespace

DataFileKind dataFileKindOf(const std::string& name) {
    return isCategoryFileName(name) ? DataFileKind::categories : DataFileKind::packingData;
}

DataFileExamination examineDataFile(DataFileSource& source, const std::string& name, DataFileKind kind) {
    RecordingSteps steps;
    DataFileExamination examined;
    examined.name = name;
    examined.kind = kind;
    if (kind == DataFileKind::packingData) {
        examined.outcome = loadItems(source, steps, Region::general, name, examined.items, &examined.reading);
    } else {
        examined.outcome =
            loadCategoriesFrom(source, steps, Region::general, name, examined.categories, &examined.reading);
    }
    // A file that did not open is either missing or failed, not both. It is missing when the first
    // recorded failure is kFileNotFound or none was recorded; another code goes into `failure`.
    // checkDataFiles reports a missing file as a problem but stops at a failure.
    if (!examined.reading.opened) {
        const int code = steps.failures.empty() ? error::kFileNotFound : steps.failures.front();
        examined.missing = code == error::kFileNotFound;
        if (!examined.missing) examined.failure = code;
    } else if (examined.outcome == LoadOutcome::unreadable) {
        // Reading past the end is passed over in favour of a more telling code. When no other was
        // recorded, kDeviceIoError stands in, so that an unreadable file does not leave `failure`
        // at 0.
        const auto found = std::find_if(steps.failures.begin(), steps.failures.end(),
                                        [](int code) { return code != error::kInputPastEnd; });
        examined.failure = found != steps.failures.end() ? *found : error::kDeviceIoError;
    }
    return examined;
}

// Tests the form only and computes no value. It takes a decimal number with optional sign,
// fraction, exponent (E or D) and closing ! or #, or digits after &H, &O or a bare &. The whole
// text must be used up: "1.5E3" passes, "12kg" does not.
bool readsAsNumber(const std::string& rateText) {
    std::string_view text = rateText;
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    if (text.empty()) return false;
    std::size_t at = 0;
    if (text[0] == '&') {
        const bool hex = text.size() > 1 && (text[1] == 'H' || text[1] == 'h');
        const bool octal = text.size() > 1 && (text[1] == 'O' || text[1] == 'o');
        // "&H1F" starts its digits at 2 and "&17" at 1, the latter read as octal. "&" or "&H"
        // alone fails below, because no digit moves `end` past `at`.
        at = hex || octal ? 2 : 1;
        const std::size_t end = skipDigits(text, at, hex ? hexDigit : octalDigit);
        return end > at && end == text.size();
    }
    if (text[at] == '+' || text[at] == '-') ++at;
    const std::size_t whole = skipDigits(text, at, decimalDigit);
    std::size_t end = whole;
    // Without a point, `fraction` stays equal to `whole`, which the test for digits below relies
    // on.
    std::size_t fraction = whole;
    if (end < text.size() && text[end] == '.') {
        fraction = skipDigits(text, end + 1, decimalDigit);
        end = fraction;
    }
    // For "." `whole` is 0 and `fraction` 1, so it fails; ".5" gives a `fraction` of 2 and passes.
    // "5." passes because `whole` has moved past `at`.
    if (whole == at && fraction <= whole + 1) return false;  // no digit at all
    if (end < text.size() && std::string_view("EeDd").find(text[end]) != std::string_view::npos) {
        std::size_t exponent = end + 1;
        if (exponent < text.size() && (text[exponent] == '+' || text[exponent] == '-')) ++exponent;
        const std::size_t digits = skipDigits(text, exponent, decimalDigit);
        // An exponent letter needs digits after it: "1E" and "1E+" are no numbers.
        if (digits == exponent) return false;
        end = digits;
    }
    if (end < text.size() && (text[end] == '!' || text[end] == '#')) ++end;
    return end == text.size();
}

std::vector<ReadProblem> crossProblems(const DataFileExamination& examined,
                                       const DataFileExamination* categories) {
    std::vector<ReadProblem> problems;
    if (examined.kind != DataFileKind::packingData) return problems;
    const std::vector<int>& lines = examined.reading.recordLines;
    for (int i = 1; i <= examined.items.count(); ++i) {
        const ItemRecord& item = examined.items[i];
        // Records count from 1 and their lines from 0, so item 1 has its line in lines[0]. An item
        // without a recorded line gets 0.
        const int line =
            static_cast<std::size_t>(i - 1) < lines.size() ? lines[static_cast<std::size_t>(i - 1)] : 0;
        // Codes are checked only against a category file that was opened; otherwise one absent
        // file would make every item's category unknown.
        if (categories != nullptr && categories->reading.opened) {
            bool known = false;
            for (int k = 1; k <= categories->categories.count() && !known; ++k)
                known = upperCase(categories->categories[k].code) == upperCase(item.categoryCode);
            if (!known) problems.push_back({ReadProblemKind::unknownCategory, line, item.categoryCode});
        }
        if (!readsAsNumber(item.rateText))
            problems.push_back({ReadProblemKind::rateNotNumber, line, item.rateText});
    }
    return problems;
}

std::vector<ReadProblem> problemsFound(const DataFileExamination& examined,
                                       const DataFileExamination* categories, std::vector<ReadProblem> more) {
    // Each list is in order of its lines already: they are merged, the earlier list first on a line.
    return mergedByLine(mergedByLine(std::move(more), examined.reading.problems),
                        crossProblems(examined, categories));
}

std::string problemLine(const std::string& fileName, const ReadProblem& problem) {
    return joinTexts({fileName, ":", std::to_string(problem.line), ": ", describeProblem(problem), "\n"});
}

// Returns 0 when no problem was found, 1 when there were some, and 2 when a file could not be
// read.
int checkDataFiles(FileSystem& files, const std::string& name, CommandIo& io, ForcedEncoding forced) {
    const std::string dataName = name.empty() ? kDefaultDataFileName : name;
    FileSystemSource source(files, forced);
    std::vector<DataFileExamination> examined;
    // The category file named alone is read where it is named; else the one the screens would find.
    std::string categoryName = folderOf(dataName).empty() ? kCategoryFileName : dataName;
    std::string search;
    if (dataFileKindOf(dataName) == DataFileKind::packingData) {
        examined.push_back(examineDataFile(source, dataName, DataFileKind::packingData));
        categoryName = findCategoryFile(source, dataName);
        // The leading space parts this text from "not found" in the report. It stays empty when
        // the category file itself was named.
        search = " " + categoryFileSearch(dataName);
    }
    examined.push_back(examineDataFile(source, categoryName, DataFileKind::categories));

    bool unreadable = false;
    // The loop goes through both files before the return, so that two failures are both shown.
    for (const DataFileExamination& file : examined) {
        if (file.failure == 0) continue;
        io.err("kofferix: " + file.name + ": " + std::string(errorMessage(file.failure)) + "\n");
        unreadable = true;
    }
    if (unreadable) return 2;

    // The category file was pushed last in either case. The pointer stays valid because `examined`
    // no longer grows.
    const DataFileExamination* categories = &examined.back();
    std::size_t problems = 0;
    std::string report;
    std::string listed;
    for (const DataFileExamination& file : examined) {
        // A missing file counts as one problem and has no summary, since nothing was loaded from
        // it.
        if (file.missing) {
            report +=
                file.name + ": not found" + (file.kind == DataFileKind::categories ? search : "") + "\n";
            ++problems;
            continue;
        }
        report += summaryOf(file);
        // The hint counts as one problem for the file, however many bytes led to it.
        if (file.reading.found.looksLikeWindows1252) {
            listed += joinTexts({file.name, ": ", windows1252Hint(file.reading.found), "\n"});
            ++problems;
        }
        const std::vector<ReadProblem> found = problemsFound(file, categories);
        for (const ReadProblem& problem : found)
            listed += problemLine(file.name, problem);
        if (file.reading.problemsLeftOut > 0)
            listed += file.name + ": " + std::to_string(file.reading.problemsLeftOut) +
                      " more problems not listed\n";
        // Notes are listed but not counted, so a report can show notes and still end with "no
        // problems found" and status 0. Problems left out of the list do count: three found, one
        // of them a note, and four left out add 6.
        problems += static_cast<std::size_t>(std::count_if(
                        found.begin(), found.end(), [](const ReadProblem& p) { return !isNote(p.kind); })) +
                    file.reading.problemsLeftOut;
    }
    // The summaries of all files come first, then the single problems, then the total.
    report += listed;
    report += problems == 0 ? "no problems found\n"
                            : countText(static_cast<int>(problems), "problem", "problems") + " found\n";
    io.out(report);
    return problems == 0 ? 0 : 1;
}

}  // namespace kofferix
