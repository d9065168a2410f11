// SPDX-License-Identifier: MIT
#pragma once

// Loads arbitrary bytes as a data file the way the screens do, writes the table back as the program
// writes it, and loads that again: the second reading must equal the first, value for value, as the
// writer stores values (a double quote becomes an apostrophe); whatever the program writes, in the
// file's own form or in its own, is written again byte for byte.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "console/recording_steps.h"
#include "data/categories.h"
#include "data/data_file_source.h"
#include "data/field_reader.h"
#include "data/items.h"
#include "support/memory_file_system.h"

namespace kofferix::fuzzing {

inline void check(bool condition) {
    if (!condition) std::abort();
}

// A table loaded from `bytes` as the file `name`, with how the load went and what it found.
template <class Table>
struct Reading {
    Table table;
    LoadOutcome outcome = LoadOutcome::complete;
    FileReading reading;
};

template <class Table, class Load>
Reading<Table> readAs(std::string_view bytes, std::size_t piece, Load load) {
    testing::MemoryFileSystem files;
    files.setPiece(piece);
    files.put("data.dat", bytes);
    FileSystemSource source(files);
    RecordingSteps steps;
    Reading<Table> read;
    read.outcome = load(source, steps, read.table, read.reading);
    check(read.table.count() >= 0 && read.table.count() <= Table::kCapacity);
    check(!source.isOpen());
    return read;
}

inline Reading<ItemTable> readItems(std::string_view bytes, std::size_t piece) {
    return readAs<ItemTable>(
        bytes, piece, [](DataFileSource& source, StepRunner& steps, ItemTable& table, FileReading& reading) {
            return loadItems(source, steps, Region::general, "data.dat", table, &reading);
        });
}

inline Reading<CategoryTable> readCategories(std::string_view bytes, std::size_t piece) {
    return readAs<CategoryTable>(
        bytes, piece,
        [](DataFileSource& source, StepRunner& steps, CategoryTable& table, FileReading& reading) {
            return loadCategoriesFrom(source, steps, Region::general, "data.dat", table, &reading);
        });
}

inline bool sameAsStored(const std::string& first, const std::string& second) {
    return writableValue(first) == second;
}

inline bool sameRecord(const ItemRecord& first, const ItemRecord& second) {
    return sameAsStored(first.name, second.name) && sameAsStored(first.categoryCode, second.categoryCode) &&
           sameAsStored(first.rateText, second.rateText);
}

inline bool sameRecord(const CategoryRecord& first, const CategoryRecord& second) {
    return sameAsStored(first.code, second.code) && sameAsStored(first.title, second.title);
}

// Reads `bytes`, writes what was read with `write`, reads that and compares the two readings.
template <class Table, class Read, class Write>
void roundTrip(std::string_view bytes, std::size_t piece, Read read, Write write) {
    const Reading<Table> first = read(bytes, piece);
    if (first.outcome == LoadOutcome::unreadable) return;
    const std::string written = write(first.table, first.reading.found.format, first.reading.kept);
    const Reading<Table> second = read(written, piece);
    check(second.outcome == LoadOutcome::complete);
    check(second.table.count() == first.table.count());
    for (int row = 1; row <= first.table.count(); ++row)
        check(sameRecord(first.table[row], second.table[row]));
    // What the writer writes is written again the same way.
    check(write(second.table, second.reading.found.format, second.reading.kept) == written);
    // So is what it writes as the program's own kind, code page 437 with CR LF.
    const std::string own = write(first.table, TextFormat{}, first.reading.kept);
    const Reading<Table> ownRead = read(own, piece);
    check(write(ownRead.table, ownRead.reading.found.format, ownRead.reading.kept) == own);
}

}  // namespace kofferix::fuzzing
