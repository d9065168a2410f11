// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

#include "console/text_input.h"
#include "data/field_reader.h"
#include "data/file_reading.h"

namespace kofferix {

// Watches a load field by field and notes in a FileReading what did not read cleanly: the one
// judgement that both the add-items screen (which will not save over a file misread) and the check
// of the data files use. A file reads cleanly when each record stands on a line of its own, with
// its fields separated by commas, no value holds a line end, nothing is cut or left out, and no
// character was lost on the way.
class ReadAudit {
public:
    // An audit of records of `fieldsPerRecord` fields, noting into `reading`.
    ReadAudit(int fieldsPerRecord, FileReading& reading) : m_fields(fieldsPerRecord), m_reading(reading) {}

    // A record begins, read from `input`.
    void beginRecord(TextInput& input);
    // The field `index` (from 1) of the record was read as `value`, standing as `trace` says.
    void field(const std::string& value, const FieldTrace& trace, int index);
    // A field was too long to be read; it began as `trace` says.
    void fieldTooLong(const FieldTrace& trace) { m_tooLongLine = lineOf(trace.begin); }

    // The record ran past the end of the data; a cut that holds nothing but blank lines is harmless.
    void recordCut();
    // The value noted by fieldTooLong ended the load.
    void valueTooLong();
    // The record just read lies past the capacity of `capacity` records and is left out.
    void pastCapacity(int capacity);
    // The line the current record begins on.
    int recordLine() const { return m_recordLine; }

    // The load is over: blank lines still pending trail the records; bytes after the end of the data
    // and the characters the reading lost are noted, as kept when `charactersKept` (every one of them
    // stands in a loaded record that keeps it).
    void finish(TextInput& input, bool charactersKept = false);

private:
    int lineOf(std::size_t position) { return m_input != nullptr ? m_input->lineAt(position) : 0; }
    void flushBlankLines(ReadProblemKind kind);
    void lineEnded(const FieldTrace& trace);

    int m_fields;
    FileReading& m_reading;
    TextInput* m_input = nullptr;
    std::vector<int> m_blankLines;  // blank lines not yet followed by data
    int m_fieldsOnLine = 0;
    int m_lineLine = 0;               // the line the fields on the current line began on
    bool m_lineStartsRecord = false;  // whether the first field on the current line began a record
    int m_recordLine = 0;             // the line of the current record's first field
    int m_recordDataLine = 0;         // the line of the current record's first field that is no blank line
    int m_tooLongLine = 0;
};

}  // namespace kofferix
