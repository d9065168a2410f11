// SPDX-License-Identifier: MIT
#include "entry/sort_save.h"

#include <algorithm>
#include <array>
#include <compare>
#include <utility>
#include <vector>

#include "console/failure.h"
#include "console/screen_steps.h"
#include "console/textconv.h"

namespace kofferix {

void sortItems(ItemTable& items) {
    const int count = std::min(items.count(), ItemTable::kCapacity);
    // The passes exchange pointers to the rows rather than the rows themselves, which is cheaper
    // with two exchanges at a position; the rows move into their places once, at the end.
    std::array<ItemRecord*, ItemTable::kCapacity + 1> row{};
    for (int k = 1; k <= count; ++k)
        row[static_cast<std::size_t>(k)] = &items[k];
    const auto at = [&](int k) -> const ItemRecord& { return *row[static_cast<std::size_t>(k)]; };
    const auto exchange = [&](int k) {
        std::swap(row[static_cast<std::size_t>(k)], row[static_cast<std::size_t>(k) + 1]);
    };

    // Each pass runs up to the last exchange of the pass before; the rows behind it are in place.
    int n = count;
    for (;;) {
        int last = 0;
        for (int k = 1; k <= n - 1; ++k) {
            // The name exchange and then the code exchange together act as one exchange by the key
            // (code, name): when the codes differ, the second undoes or keeps the first as the codes
            // require; equal keys are never exchanged, which keeps the sort stable.
            if (std::is_lt(compareText(at(k + 1).name, at(k).name))) {
                exchange(k);
                last = k;
            }
            if (std::is_gt(compareText(at(k).categoryCode, at(k + 1).categoryCode))) {
                exchange(k);
                last = k;
            }
        }
        if (last == 0) break;
        n = last;
    }

    std::vector<ItemRecord> sorted;
    sorted.reserve(static_cast<std::size_t>(count));
    for (int k = 1; k <= count; ++k)
        sorted.push_back(std::move(*row[static_cast<std::size_t>(k)]));
    for (int k = 1; k <= count; ++k)
        items[k] = std::move(sorted[static_cast<std::size_t>(k - 1)]);
}

namespace {
// Whether the file `name` stands as the load found it: the same file with the same bytes, or still
// missing. Its time is not compared: a rewrite can set it back. Raises what keeps it from being read.
bool standsAsLoaded(Console& console, const std::string& name, const FileReading& reading) {
    std::string bytes;
    FileStamp now;
    try {
        now = console.readWholeFile(name, bytes);
    } catch (const Failure& failure) {
        if (failure.code != error::kFileNotFound) throw;
        return !reading.opened;
    }
    return reading.opened && sameFileAndSize(now, reading.stamp) && bytes == reading.bytes;
}
}  // namespace

void sortAndSave(Session& session) {
    Console& console = session.console;
    StepRunner& trap = session.steps;
    const Region region = Region::addItems;
    const std::string& fileName = session.state.dataFileName;
    DataFileHold& hold = session.state.dataFileHold;

    titleBanner(console, trap);
    trap.step(region, [&] { showText(console, 10, 33, 15, 2, " Sorting Data "); });
    trap.step(region, [&] { sortItems(session.items); });
    trap.step(region, [&] { showText(console, 12, 33, 15, 6, " Writing Data "); });
    // A file that another program changed since the load is not written over with this reading.
    // The lock is still held; a file that cannot be looked at now is its own failure, in the log.
    bool unchanged = false;
    const int checkError =
        trap.step(region, [&] { unchanged = standsAsLoaded(console, fileName, hold.reading); });
    if (checkError != 0 || !unchanged) {
        hold = DataFileHold{};
        showNotice(console, trap,
                   checkError != 0 ? " Data file " + fileName + " could not be written "
                                   : " " + fileName + " was changed meanwhile: nothing saved ");
        return;
    }
    const bool saved = saveItems(console, trap, region, fileName, session.items, savedFormat(session.state),
                                 session.state.fileEncoding, hold.reading.kept);
    hold = DataFileHold{};
    // The failures are in the log; the user learns here that the items entered were not kept, and
    // why where the log's code does not say it.
    const ReplacementReport& report = console.outputReport();
    if (!saved) {
        const std::string refusal = refusalText(report.refusal, fileName);
        showNotice(
            console, trap,
            refusal.empty() ? " Data file " + fileName + " could not be written " : " " + refusal + " ");
    } else if (report.backupAttributeError != 0) {
        showNotice(console, trap,
                   " The backup of " + fileName + " could not keep its owner and permissions ");
    }
}

}  // namespace kofferix
