// SPDX-License-Identifier: MIT
#include "data/items.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <vector>

#include "console/failure.h"
#include "data/field_reader.h"
#include "data/record_loader.h"

namespace kofferix {

namespace {
constexpr std::size_t kFieldsPerItem = 3;

// One record as the writer lays it out, with its line end: in code page 437, and as the file had it
// (in UTF-8) when it holds characters the code page lacks that a load kept.
struct ItemLine {
    std::string text;
    std::optional<std::string> original;
};

std::vector<ItemLine> itemLines(const ItemTable& items, const KeptRecords& kept) {
    std::vector<ItemLine> lines;
    std::vector<bool> used(kept.size(), false);
    const int count = std::min(items.count(), ItemTable::kCapacity);
    lines.reserve(static_cast<std::size_t>(count));
    for (int i = 1; i <= count; ++i) {
        const ItemRecord& record = items[i];
        ItemLine line{quotedRecord({record.name, record.categoryCode, record.rateText}) + "\r\n", {}};
        // Each record kept stands for one row that holds what it shows, in the order they were read.
        for (std::size_t k = 0; k < kept.size(); ++k) {
            const std::vector<std::string>& v = kept[k].values;
            const std::vector<std::string>& o = kept[k].originals;
            if (used[k] || v.size() != kFieldsPerItem || o.size() != kFieldsPerItem || v[0] != record.name ||
                v[1] != record.categoryCode || v[2] != record.rateText)
                continue;
            used[k] = true;
            line.original = quotedRecord({o[0], o[1], o[2]}) + "\r\n";
            break;
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

// The file's bytes as they are written: its first bytes (a byte-order mark), then each record.
struct WrittenItems {
    std::string prefix;
    std::vector<std::string> lines;
};

WrittenItems encodedLines(const std::vector<ItemLine>& lines, const TextFormat& written) {
    WrittenItems out{std::string(textPrefix(written)), {}};
    out.lines.reserve(lines.size());
    for (const ItemLine& line : lines) {
        std::optional<std::string> original;
        if (line.original) original = encodeFromUtf8(*line.original, written);
        out.lines.push_back(original ? std::move(*original) : encodeText(line.text, written));
    }
    return out;
}

// The records in `format`, as formatForWriting chooses it, or in UTF-8 where the bytes with the
// characters kept would otherwise be taken for another encoding when read back.
WrittenItems writtenItems(const ItemTable& items, const TextFormat& format, ForcedEncoding forced,
                          const KeptRecords& kept) {
    const std::vector<ItemLine> lines = itemLines(items, kept);
    std::string text;
    for (const ItemLine& line : lines)
        text += line.text;
    TextFormat written = formatForWriting(text, format, forced);
    WrittenItems out = encodedLines(lines, written);
    if (forced || kept.empty()) return out;
    std::string bytes = out.prefix;
    for (const std::string& line : out.lines)
        bytes += line;
    if (readsBackAs(bytes, written)) return out;
    written.encoding = TextEncoding::utf8;
    return encodedLines(lines, written);
}
}  // namespace

LoadOutcome loadItems(DataFileSource& source, StepRunner& steps, Region region, const std::string& name,
                      ItemTable& items, FileReading* reading) {
    FileReading unused;
    const RecordLayout layout{static_cast<int>(kFieldsPerItem), ItemTable::kCapacity,
                              [&items](int row, RecordFields& fields) {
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
               const ItemTable& items, const TextFormat& format, ForcedEncoding forced,
               const KeptRecords& kept) {
    bool saved = true;
    // Each step goes through the step runner as usual; a failure is also noted for the caller.
    const auto step = [&](auto&& body) {
        if (steps.step(region, body) != 0) saved = false;
    };
    const WrittenItems written = writtenItems(items, format, forced, kept);
    step([&] { console.openOutput(name); });
    if (!written.prefix.empty()) step([&] { console.output().write(written.prefix); });
    for (const std::string& line : written.lines)
        step([&] { console.output().write(line); });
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

std::string itemFileBytes(const ItemTable& items, const TextFormat& format, ForcedEncoding forced,
                          const KeptRecords& kept) {
    const WrittenItems written = writtenItems(items, format, forced, kept);
    std::string bytes = written.prefix;
    for (const std::string& line : written.lines)
        bytes += line;
    return bytes;
}

}  // namespace kofferix
