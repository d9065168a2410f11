// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "console/step_runner.h"
#include "console/text_input.h"
#include "data/data_file_source.h"
#include "data/file_reading.h"
#include "data/load_outcome.h"
#include "data/read_audit.h"

namespace kofferix {

// What a load found: the number of complete records it stored, and how it went.
struct LoadResult {
    int count = 0;
    LoadOutcome outcome = LoadOutcome::complete;
};

// The fields of one record, read one after the other; each is noted by the load's audit. Where the
// file lost characters to the code page, the same fields are read along from `kept`, the stream that
// holds them (DecodedText::kept), so that the record can be written back as the file has it.
class RecordFields {
public:
    RecordFields(TextInput& input, ReadAudit& audit, TextInput* kept = nullptr)
        : m_input(input), m_audit(audit), m_kept(kept) {}
    // The text of the record's next field (readField); raises as readField does.
    std::string next();

    // Whether the kept stream was read along to the end of the record: false when there is none, or
    // one of its fields was too long to read.
    bool keptAlong() const { return m_kept != nullptr && !m_keptLost; }
    // The record as the table has it and as the file has it, when the two differ.
    std::optional<KeptRecord> keptRecord() const;
    // How many characters the code page lacks the record's values hold.
    std::size_t charactersKept() const { return m_charactersKept; }

private:
    TextInput& m_input;
    ReadAudit& m_audit;
    TextInput* m_kept;
    int m_index = 0;
    bool m_keptLost = false;
    KeptRecord m_record;
    std::size_t m_charactersKept = 0;
};

// How a file's records are laid out and stored: the fields a record holds, the rows the table has,
// and `readRecord(row, fields)`, which reads one record's fields and stores each into table row
// `row` the moment it is read. A row of 0 stands for the record after a full table, which is read to
// learn whether it is complete and then dropped.
struct RecordLayout {
    int fieldsPerRecord;
    int capacity;
    std::function<void(int row, RecordFields& fields)> readRecord;
};

// Reads the records of the file `name` from `source` in the numbered steps both loads share: open,
// read record n, test for the end of the data, count, close. The file is read as a text (its encoding
// and line ends found first). Every step runs on `steps` as a step of `region`. A value too long for
// a text ends the load with the records before it; any other failure but the end of the data ends it
// with nothing counted, so that no file can keep it going; a missing file leaves through the trap
// before anything is read. What the load found about the file is noted in `reading`.
LoadResult loadRecords(DataFileSource& source, StepRunner& steps, Region region, const std::string& name,
                       const RecordLayout& layout, FileReading& reading);

}  // namespace kofferix
