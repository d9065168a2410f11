// SPDX-License-Identifier: MIT
#include "data/file_reading.h"

#include <algorithm>

namespace kofferix {

// Gathers the problems met while reading a data file, judges how serious they are and puts them
// into words. Problems are kept in line order up to a fixed number, and beyond it they are only
// counted. The judgement of each kind decides whether the reading passes as clean, while the
// descriptions serve for display and have no part in that decision.
std::string codePointName(char32_t character) {
    constexpr const char* kDigits = "0123456789ABCDEF";
    std::string digits;
    // Digits are put in front from the lowest up, and zeros fill to four: 0xE9 gives U+00E9, while
    // 0x1F600 keeps its five digits.
    for (char32_t rest = character; rest != 0 || digits.size() < 4; rest >>= 4)
        digits.insert(digits.begin(), kDigits[rest & 0xF]);
    return "U+" + digits;
}

// Notes are informative only: past the listing limit they vanish without being counted, so they
// cannot spoil a clean reading.
bool isNote(ReadProblemKind kind) {
    return kind == ReadProblemKind::keptCharacter;
}

bool movesOrLosesData(ReadProblemKind kind) {
    // Kinds not named here count as harmful, so a newly added kind makes a reading unclean until
    // it is listed among the harmless ones.
    switch (kind) {
        case ReadProblemKind::keptCharacter:
        case ReadProblemKind::trailingBlankLine:
        case ReadProblemKind::unknownCategory:
        case ReadProblemKind::rateNotNumber:
            return false;
        default:
            return true;
    }
}

std::string quotedAsRead(std::string_view value) {
    // Values are held in code page 437 and the surrounding message is shown in UTF-8, so the value
    // is converted before it is put in.
    std::string shown = encodeText(value, {TextEncoding::utf8, LineEnds::crLf});
    // The quote mark is one the value does not contain: 5" is shown as '5"'. A value with both
    // kinds is shown bare.
    if (shown.find('"') == std::string::npos) return "\"" + shown + "\"";
    if (shown.find('\'') == std::string::npos) return "'" + shown + "'";
    return shown;
}

std::string describeProblem(const ReadProblem& problem) {
    const std::string& detail = problem.detail;
    // The detail means something different for each kind, such as a field count, a character name
    // or the raw value; several kinds do not use it.
    switch (problem.kind) {
        case ReadProblemKind::fieldAcrossLineEnd:
            return "a value runs across a line end (a double quote left open?)";
        case ReadProblemKind::blankLine:
            return "a blank line: every field after it is read one place on";
        case ReadProblemKind::trailingBlankLine:
            return "a blank line after the last record";
        case ReadProblemKind::fewerFields:
            return "fewer fields than a record holds (" + detail + "): the record runs on into the next line";
        case ReadProblemKind::moreFields:
            return "more fields than a record holds (" + detail + "): the rest begin the next record";
        case ReadProblemKind::textAfterQuote:
            return "text right after a closing double quote begins another field";
        case ReadProblemKind::quoteInValue:
            return "a double quote inside a value, read as part of it (a double quote too many, or one left "
                   "open?)";
        case ReadProblemKind::cutRecord:
            return "a record cut short by the end of the data";
        case ReadProblemKind::dataAfterEnd:
            return "data after the Ctrl-Z that ends the file, which is never read";
        case ReadProblemKind::valueTooLong:
            return "a value too long to read: nothing from here on is read";
        case ReadProblemKind::pastCapacity:
            return "records from here on are left out: " + detail;
        case ReadProblemKind::lostCharacter:
            return "a character code page 437 lacks (" + detail + "), read as \"?\"";
        case ReadProblemKind::keptCharacter:
            return "note: a character code page 437 lacks (" + detail +
                   "), shown as \"?\" and written back as it stands";
        case ReadProblemKind::notUtf8:
            return "bytes that are not UTF-8, read as \"?\"";
        case ReadProblemKind::unknownCategory:
            // The detail is the code as read from the file, hence the conversion and quoting.
            return "the category code " + quotedAsRead(detail) + " is not in the category file";
        case ReadProblemKind::rateNotNumber:
            return "the rate " + quotedAsRead(detail) + " does not read as a number";
    }
    // Reached only by a kind that no case names.
    return detail;
}

void FileReading::add(ReadProblem problem) {
    // The limit keeps the problems that arrive first, which need not be those with the lowest
    // lines.
    if (problems.size() >= kProblemsListed) {
        if (!isNote(problem.kind)) ++problemsLeftOut;
        return;
    }
    // Problems mostly come in the order of their lines; the few that do not are put in place.
    const auto place = std::upper_bound(problems.begin(), problems.end(), problem.line,
                                        [](int line, const ReadProblem& p) { return line < p.line; });
    problems.insert(place, std::move(problem));
}

bool FileReading::readCleanly() const {
    // The kinds of problems left out are not recorded, so even one of them rules out a clean
    // reading.
    if (problemsLeftOut > 0) return false;
    return std::none_of(problems.begin(), problems.end(),
                        [](const ReadProblem& p) { return movesOrLosesData(p.kind); });
}

}  // namespace kofferix
