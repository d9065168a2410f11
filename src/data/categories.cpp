// SPDX-License-Identifier: MIT
#include "data/categories.h"

#include <algorithm>

#include "console/textconv.h"
#include "data/field_reader.h"
#include "data/record_loader.h"

namespace kofferix {

namespace {
// Locates the category file that belongs to a packing-data file, loads it into the category table
// and lays the table out again as file bytes. The search tries the current folder before the data
// file's own folder, and its result feeds the load, which hands the record loader a callback that
// fills one row at a time. Loading and writing must agree on two values per record, code first and
// title second.
constexpr int kFieldsPerCategory = 2;
}  // namespace

std::string folderOf(const std::string& name) {
    const std::size_t slash = name.rfind('/');
    if (slash == std::string::npos) return {};
    std::string folder = name.substr(0, slash);
    // Doubled slashes leave some at the end: "A//B.DAT" cuts to "A/" and then "A". The size test
    // keeps a lone "/", which is the root.
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    // The only slash stood first, as in "/X.DAT", so the folder is the root and not the current
    // one.
    if (folder.empty()) return "/";
    return folder == "." ? std::string() : folder;
}

bool isCategoryFileName(const std::string& name) {
    const std::size_t slash = name.rfind('/');
    const std::string last = slash == std::string::npos ? name : name.substr(slash + 1);
    return upperCase(last) == upperCase(kCategoryFileName);
}

std::vector<std::string> categoryFilePlaces(const std::string& dataFileName) {
    std::vector<std::string> places = {kCategoryFileName};
    const std::string folder = folderOf(dataFileName);
    // The root already ends in a slash; joining it like other folders would give "//tripcats.dat".
    if (!folder.empty())
        places.push_back(folder == "/" ? "/" + std::string(kCategoryFileName)
                                       : folder + "/" + kCategoryFileName);
    return places;
}

std::string categoryFileSearch(const std::string& dataFileName) {
    const std::string folder = folderOf(dataFileName);
    return folder.empty() ? "in the current folder" : "in the current folder or in " + folder;
}

std::string findCategoryFile(DataFileSource& source, const std::string& dataFileName) {
    const std::vector<std::string> places = categoryFilePlaces(dataFileName);
    for (const std::string& place : places)
        if (source.exists(place)) return place;
    // The list begins with the current folder and so is never empty.
    return places.front();
}

LoadOutcome loadCategories(DataFileSource& source, StepRunner& steps, Region region,
                           const std::string& dataFileName, CategoryTable& categories, FileReading* reading) {
    return loadCategoriesFrom(source, steps, region, findCategoryFile(source, dataFileName), categories,
                              reading);
}

LoadOutcome loadCategoriesFrom(DataFileSource& source, StepRunner& steps, Region region,
                               const std::string& name, CategoryTable& categories, FileReading* reading) {
    FileReading unused;
    const RecordLayout layout{kFieldsPerCategory, CategoryTable::kCapacity,
                              [&categories](int row, RecordFields& fields) {
                                  // A row of 0 or less has no place in the table: its two values
                                  // are still taken from the fields, but go into a record that is
                                  // dropped.
                                  CategoryRecord spare;
                                  CategoryRecord& record = row > 0 ? categories[row] : spare;
                                  record.code = fields.next();
                                  record.title = fields.next();
                              }};
    const LoadResult result =
        loadRecords(source, steps, region, name, layout, reading != nullptr ? *reading : unused);
    // The count is set whatever the outcome, so it matches the rows of this load and not those of
    // an earlier one.
    categories.setCount(result.count);
    return result.outcome;
}

std::string categoryFileBytes(const CategoryTable& categories, const TextFormat& format) {
    std::string text;
    const int count = std::min(categories.count(), CategoryTable::kCapacity);
    for (int i = 1; i <= count; ++i)
        text += quotedRecord({categories[i].code, categories[i].title}) + "\r\n";
    // The format can change with the content, so it is settled once the whole text exists; prefix
    // and encoding must both use the settled one.
    const TextFormat written = formatForWriting(text, format);
    return std::string(textPrefix(written)) + encodeText(text, written);
}

}  // namespace kofferix
