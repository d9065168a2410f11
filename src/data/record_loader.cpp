// SPDX-License-Identifier: MIT
#include "data/record_loader.h"

#include <limits>
#include <memory>
#include <optional>

#include "console/failure.h"
#include "data/field_reader.h"

namespace kofferix {

// Fills table rows from a data file, one step per record, and works out how many of them count.
// loadRecords hands layout.readRecord a RecordFields, whose next() reads a field, reports it to
// the audit and then reads the same field from the kept stream, so that both streams stay in step.
// The error number each step returns decides whether the loop goes on and which outcome it ends
// with. What is known about the file is taken from the input before the source is closed.
std::string RecordFields::next() {
    FieldTrace trace;
    std::string value;
    try {
        value = readField(m_input, trace);
    } catch (const Failure& failure) {
        // The trace is at hand only here, so the line is noted now for the audit's valueTooLong,
        // which loadRecords calls later.
        if (failure.code == error::kOutOfStringSpace) m_audit.fieldTooLong(trace);
        throw;
    }
    m_audit.field(value, trace, ++m_index);
    if (m_kept != nullptr && !m_keptLost) {
        try {
            std::string original = readField(*m_kept);
            m_charactersKept += charactersLostIn(original);
            m_record.values.push_back(value);
            m_record.originals.push_back(std::move(original));
        } catch (const Failure&) {
            // A value longer in UTF-8 than a text can be: this record is not kept.
            m_keptLost = true;
        }
    }
    return value;
}

std::optional<KeptRecord> RecordFields::keptRecord() const {
    if (!keptAlong() || m_charactersKept == 0) return std::nullopt;
    return m_record;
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
    // The number of the record being read; it goes up only when another record is to follow, so
    // after the loop it is still that of the last one tried.
    int n = 1;
    bool incomplete = false;
    // The stream with the characters the code page lacks, read along while it keeps up.
    std::unique_ptr<TextInput> kept;
    bool keptLooked = false;
    bool keptAlong = true;
    std::size_t charactersKept = 0;
    for (;;) {
        const int row = n <= layout.capacity ? n : 0;
        // Lives outside the step so that its tallies can be read afterwards; it stays empty when
        // the step fails before emplace.
        std::optional<RecordFields> fields;
        const int readError = steps.step(region, [&] {
            TextInput& input = source.input();
            audit.beginRecord(input);
            if (!keptLooked) {
                input.peek();  // the text is read and decoded at its first look
                keptLooked = true;
                const DecodedText& decoded = input.decoded();
                if (decoded.keepableCount > 0)
                    kept = std::make_unique<TextInput>(std::make_unique<BytesInputFile>(decoded.kept),
                                                       std::numeric_limits<std::size_t>::max());
            }
            fields.emplace(input, audit, kept.get());
            layout.readRecord(row, *fields);
        });
        // A failed read leaves the kept stream out of step with the main one, so it is given up
        // for the rest of the load, not just for this record.
        if (kept && fields && !fields->keptAlong()) {
            kept.reset();
            keptAlong = false;
        }
        if (readError == 0 && row > 0 && fields) {
            charactersKept += fields->charactersKept();
            if (std::optional<KeptRecord> record = fields->keptRecord())
                reading.kept.push_back(std::move(*record));
        }
        // Running out of data is no failure of the load: the outcome stays complete, and only the
        // unfinished record goes uncounted.
        if (readError == error::kInputPastEnd) {
            incomplete = true;
            audit.recordCut();
        } else if (readError == error::kOutOfStringSpace && source.isOpen() &&
                   !source.input().scanLimitReached()) {
            // A value too long for a text: the records before it stand.
            audit.valueTooLong();
            // The same error with the scan limit reached does not come here but counts as
            // unreadable.
            result.outcome = LoadOutcome::tooLong;
            break;
        } else if (readError != 0) {
            // The file is not open, or it could not be read on: nothing of it counts.
            result.outcome = LoadOutcome::unreadable;
            break;
        }
        // With a capacity of 200, record 201 is read as row 0. If it is whole, the outcome is cut;
        // if the data ends within it, the outcome stays complete and the count is 201 - 1 = 200.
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
        // Every character the code page lacks stands in a record that keeps it, or none is kept.
        const bool allKept = keptAlong && charactersKept == input.decoded().keepableCount;
        // Only whole records stored in the table add to charactersKept. If the text has 3 such
        // characters and one stands in a record cut short, the sum is 2, so no record is kept and
        // finish notes the characters as lost.
        if (!allKept) reading.kept.clear();
        audit.finish(input, allKept);
    }
    steps.step(region, [&] { source.close(); });

    switch (result.outcome) {
        case LoadOutcome::complete:
            // If the third record is cut, n is 3 and the count 2, though row 3 may already hold
            // some of its fields.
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
    // This shortens the list only for an unreadable outcome, where lines of earlier records may
    // already be in it.
    reading.recordLines.resize(static_cast<std::size_t>(result.count));
    return result;
}

}  // namespace kofferix
