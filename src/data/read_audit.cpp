// SPDX-License-Identifier: MIT
#include "data/read_audit.h"

#include <string>

namespace kofferix {

// Checks, while a load runs, that each line of the file holds exactly one record. The fields
// arrive one by one in field(), which keeps one tally for the record and another for the line;
// beginRecord resets just the record's, because a line can run on into the next record. Blank
// lines wait in m_blankLines until later data or finish() settles their kind. beginRecord must
// come before a record's fields, since lineOf needs its input.
void ReadAudit::beginRecord(TextInput& input) {
    m_input = &input;
    m_recordLine = 0;
    m_recordDataLine = 0;
}

void ReadAudit::flushBlankLines(ReadProblemKind kind) {
    for (const int line : m_blankLines)
        m_reading.add({kind, line, {}});
    m_blankLines.clear();
}

void ReadAudit::field(const std::string& value, const FieldTrace& trace, int index) {
    const int line = lineOf(trace.begin);
    if (m_recordLine == 0) m_recordLine = line;
    if (trace.crossedLineEnd) m_reading.add({ReadProblemKind::fieldAcrossLineEnd, line, {}});
    if (trace.end == FieldTrace::End::nextField) m_reading.add({ReadProblemKind::textAfterQuote, line, {}});
    if (value.find('"') != std::string::npos) m_reading.add({ReadProblemKind::quoteInValue, line, {}});

    // A quoted empty value is data, not a blank line. A blank line still uses up a field: after
    // one, the line a,b,c begins at index 2, so lineEnded does not check its count.
    const bool blankLine =
        m_fieldsOnLine == 0 && !trace.quoted && value.empty() && trace.end == FieldTrace::End::lineEnd;
    if (blankLine) {
        m_blankLines.push_back(line);
        return;
    }
    flushBlankLines(ReadProblemKind::blankLine);
    if (m_recordDataLine == 0) m_recordDataLine = line;
    // With three fields to a record, d in the line a,b,c,d has index 1, but m_fieldsOnLine is
    // already 3, so the line still counts as begun by a and is noted as "4 of 3 on the line".
    if (m_fieldsOnLine == 0) {
        m_lineLine = line;
        m_lineStartsRecord = index == 1;
    }
    ++m_fieldsOnLine;
    if (trace.end == FieldTrace::End::lineEnd || trace.end == FieldTrace::End::endOfData) lineEnded(trace);
}

void ReadAudit::lineEnded(const FieldTrace& trace) {
    // A line that does not begin a record follows from a problem already noted on an earlier line.
    if (m_lineStartsRecord) {
        const auto counts = [this] {
            return std::to_string(m_fieldsOnLine) + " of " + std::to_string(m_fields) + " on the line";
        };
        if (m_fieldsOnLine > m_fields) {
            m_reading.add({ReadProblemKind::moreFields, m_lineLine, counts()});
        } else if (m_fieldsOnLine < m_fields && trace.end == FieldTrace::End::lineEnd) {
            // At the end of the data a short record is a cut one, noted as such.
            m_reading.add({ReadProblemKind::fewerFields, m_lineLine, counts()});
        }
    }
    m_fieldsOnLine = 0;
}

void ReadAudit::recordCut() {
    // Zero means that the record got no field but blank lines; those are still pending, and finish
    // notes them as trailing.
    if (m_recordDataLine != 0) m_reading.add({ReadProblemKind::cutRecord, m_recordDataLine, {}});
}

void ReadAudit::valueTooLong() {
    m_reading.add({ReadProblemKind::valueTooLong, m_tooLongLine, {}});
}

void ReadAudit::pastCapacity(int capacity) {
    m_reading.add(
        {ReadProblemKind::pastCapacity, m_recordLine, "the list holds " + std::to_string(capacity)});
}

void ReadAudit::finish(TextInput& input, bool charactersKept) {
    m_input = &input;
    flushBlankLines(ReadProblemKind::trailingBlankLine);
    if (const std::optional<std::size_t> after = dataAfterEnd(input.text()))
        m_reading.add({ReadProblemKind::dataAfterEnd, input.lineAt(*after), {}});
    const DecodedText& decoded = input.decoded();
    for (const LostCharacter& lost : decoded.lost) {
        // Bytes that are not UTF-8 are noted as such even when charactersKept is true.
        if (lost.character == LostCharacter::kNotUtf8) {
            m_reading.add({ReadProblemKind::notUtf8, lost.line, {}});
        } else {
            m_reading.add({charactersKept ? ReadProblemKind::keptCharacter : ReadProblemKind::lostCharacter,
                           lost.line, codePointName(lost.character)});
        }
    }
    // Characters kept are notes: those the list leaves out go uncounted too.
    if (!charactersKept || decoded.lostCount != decoded.keepableCount)
        m_reading.problemsLeftOut += decoded.lostCount - decoded.lost.size();
}

}  // namespace kofferix
