// SPDX-License-Identifier: MIT
#include "data/record_loader.h"

#include "console/failure.h"
#include "data/field_reader.h"

namespace kofferix {

std::string RecordFields::next() {
    FieldTrace trace;
    std::string value;
    try {
        value = readField(m_input, trace);
    } catch (const Failure& failure) {
        if (failure.code == error::kOutOfStringSpace) m_audit.fieldTooLong(trace);
        throw;
    }
    m_audit.field(value, trace, ++m_index);
    return value;
}

LoadResult loadRecords(DataFileSource& source, StepRunner& steps, Region region, const std::string& name,
                       const RecordLayout& layout, FileReading& reading) {
    reading = FileReading{};
    ReadAudit audit(layout.fieldsPerRecord, reading);
    steps.step(region, [&] {
        source.open(name);
        reading.opened = true;
        reading.stamp = source.input().stamp();
    });

    LoadResult result;
    int n = 1;
    bool incomplete = false;
    for (;;) {
        const int row = n <= layout.capacity ? n : 0;
        const int readError = steps.step(region, [&] {
            TextInput& input = source.input();
            audit.beginRecord(input);
            RecordFields fields(input, audit);
            layout.readRecord(row, fields);
        });
        if (readError == error::kInputPastEnd) {
            incomplete = true;
            audit.recordCut();
        } else if (readError == error::kOutOfStringSpace && source.isOpen() &&
                   !source.input().scanLimitReached()) {
            // A value too long for a text: the records before it stand.
            audit.valueTooLong();
            result.outcome = LoadOutcome::tooLong;
            break;
        } else if (readError != 0) {
            // The file is not open, or it could not be read on: nothing of it counts.
            result.outcome = LoadOutcome::unreadable;
            break;
        }
        if (row == 0) {
            if (!incomplete) {
                result.outcome = LoadOutcome::cut;
                audit.pastCapacity(layout.capacity);
            }
            break;
        }
        if (!incomplete) reading.recordLines.push_back(audit.recordLine());
        bool atEnd = false;
        const int testError = steps.step(region, [&] { atEnd = atEndOfData(source.input()); });
        if (testError != 0) {
            result.outcome = LoadOutcome::unreadable;
            break;
        }
        if (atEnd || incomplete) break;
        ++n;
    }
    if (source.isOpen() && result.outcome != LoadOutcome::unreadable) {
        TextInput& input = source.input();
        reading.found = input.finding();
        reading.bytes = input.fileBytes();
        audit.finish(input);
    }
    steps.step(region, [&] { source.close(); });

    switch (result.outcome) {
        case LoadOutcome::complete:
            result.count = incomplete ? n - 1 : n;
            break;
        case LoadOutcome::cut:
            result.count = layout.capacity;
            break;
        case LoadOutcome::tooLong:
            result.count = n - 1;
            break;
        case LoadOutcome::unreadable:
            result.count = 0;
            break;
    }
    reading.recordLines.resize(static_cast<std::size_t>(result.count));
    return result;
}

}  // namespace kofferix
