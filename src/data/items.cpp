// SPDX-License-Identifier: MIT
#include "data/items.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "console/failure.h"
#include "data/field_reader.h"
#include "data/record_loader.h"

namespace kofferix {

namespace {
constexpr int kFieldsPerItem = 3;

// Each record as the writer lays it out, with its line end, in code page 437.
std::vector<std::string> itemLines(const ItemTable& items) {
    std::vector<std::string> lines;
    const int count = std::min(items.count(), ItemTable::kCapacity);
    lines.reserve(static_cast<std::size_t>(count));
    for (int i = 1; i <= count; ++i) {
        const ItemRecord& record = items[i];
        lines.push_back(quotedRecord({record.name, record.categoryCode, record.rateText}) + "\r\n");
    }
    return lines;
}

TextFormat writingFormat(const std::vector<std::string>& lines, const TextFormat& format,
                         ForcedEncoding forced) {
    std::string whole;
    for (const std::string& line : lines)
        whole += line;
    return formatForWriting(whole, format, forced);
}
}  // namespace

LoadOutcome loadItems(DataFileSource& source, StepRunner& steps, Region region, const std::string& name,
                      ItemTable& items, FileReading* reading) {
    FileReading unused;
    const RecordLayout layout{kFieldsPerItem, ItemTable::kCapacity, [&items](int row, RecordFields& fields) {
                                  ItemRecord spare;
                                  ItemRecord& record = row > 0 ? items[row] : spare;
                                  record.name = fields.next();
                                  record.categoryCode = fields.next();
                                  record.rateText = fields.next();
                              }};
    const LoadResult result =
        loadRecords(source, steps, region, name, layout, reading != nullptr ? *reading : unused);
    items.setCount(result.count);
    return result.outcome;
}

bool saveItems(Console& console, StepRunner& steps, Region region, const std::string& name,
               const ItemTable& items, const TextFormat& format, ForcedEncoding forced) {
    bool saved = true;
    // Each step goes through the step runner as usual; a failure is also noted for the caller.
    const auto step = [&](auto&& body) {
        if (steps.step(region, body) != 0) saved = false;
    };
    const std::vector<std::string> lines = itemLines(items);
    const TextFormat written = writingFormat(lines, format, forced);
    step([&] { console.openOutput(name); });
    if (const std::string_view prefix = textPrefix(written); !prefix.empty())
        step([&] { console.output().write(prefix); });
    for (const std::string& line : lines)
        step([&] { console.output().write(encodeText(line, written)); });
    step([&] { console.closeOutput(); });
    // The backup is the file's second copy: without it, or without its attributes, the save still stands.
    const ReplacementReport report = console.outputReport();
    if (report.backupError != 0) steps.step(region, [&] { raise(report.backupError); });
    if (report.backupAttributeError != 0) steps.step(region, [&] { raise(report.backupAttributeError); });
    step([&] { console.closeAllFiles(); });
    return saved;
}

std::string refusalText(FileRefusal refusal, const std::string& name) {
    switch (refusal) {
        case FileRefusal::none:
            break;
        case FileRefusal::notRegularFile:
            return name + " is not a regular file: nothing saved";
        case FileRefusal::noSafeWay:
            return name + " cannot be saved safely here: nothing saved";
        case FileRefusal::foreignLink:
            return name + " is another user's link in a shared folder: nothing saved";
    }
    return {};
}

std::string itemFileBytes(const ItemTable& items, const TextFormat& format, ForcedEncoding forced) {
    const std::vector<std::string> lines = itemLines(items);
    const TextFormat written = writingFormat(lines, format, forced);
    std::string bytes(textPrefix(written));
    for (const std::string& line : lines)
        bytes += encodeText(line, written);
    return bytes;
}

}  // namespace kofferix
