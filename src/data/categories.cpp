// SPDX-License-Identifier: MIT
#include "data/categories.h"

#include <algorithm>

#include "data/field_reader.h"
#include "data/record_loader.h"

namespace kofferix {

namespace {
constexpr int kFieldsPerCategory = 2;
}  // namespace

LoadOutcome loadCategories(DataFileSource& source, StepRunner& steps, Region region,
                           CategoryTable& categories, FileReading* reading) {
    return loadCategoriesFrom(source, steps, region, kCategoryFileName, categories, reading);
}

LoadOutcome loadCategoriesFrom(DataFileSource& source, StepRunner& steps, Region region,
                               const std::string& name, CategoryTable& categories, FileReading* reading) {
    FileReading unused;
    const RecordLayout layout{kFieldsPerCategory, CategoryTable::kCapacity,
                              [&categories](int row, RecordFields& fields) {
                                  CategoryRecord spare;
                                  CategoryRecord& record = row > 0 ? categories[row] : spare;
                                  record.code = fields.next();
                                  record.title = fields.next();
                              }};
    const LoadResult result =
        loadRecords(source, steps, region, name, layout, reading != nullptr ? *reading : unused);
    categories.setCount(result.count);
    return result.outcome;
}

std::string categoryFileBytes(const CategoryTable& categories, const TextFormat& format) {
    std::string text;
    const int count = std::min(categories.count(), CategoryTable::kCapacity);
    for (int i = 1; i <= count; ++i)
        text += quotedRecord({categories[i].code, categories[i].title}) + "\r\n";
    const TextFormat written = formatForWriting(text, format);
    return std::string(textPrefix(written)) + encodeText(text, written);
}

}  // namespace kofferix
