// SPDX-License-Identifier: MIT
// Sorting a full item table and rewriting the packing-data file from it: 200 items entered in
// reverse order, so that the sort meets its longest run, saved to a file in a directory of its own.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "entry/sort_save.h"
#include "shell/app.h"
#include "support/test_app.h"

namespace {

using namespace kofferix;

// 200 items in 20 categories, every row out of place: the codes and the names run backwards.
void fillReversed(ItemTable& items) {
    for (int i = 1; i <= ItemTable::kCapacity; ++i) {
        const int rank = ItemTable::kCapacity - i;
        items[i] = ItemRecord{"Item number " + std::to_string(1000 + rank),
                              "C" + std::to_string(10 + rank / 10), i % 3 == 0 ? " 0" : " .3333333"};
    }
    items.setCount(ItemTable::kCapacity);
}

void sortOnly(benchmark::State& state) {
    ItemTable reversed;
    fillReversed(reversed);
    ItemTable items;
    for (auto _ : state) {
        state.PauseTiming();
        items = reversed;
        state.ResumeTiming();
        sortItems(items);
        benchmark::DoNotOptimize(items);
    }
}
BENCHMARK(sortOnly)->Unit(benchmark::kMicrosecond);

// The whole sort-and-save step: its two status lines, the sort and the rewriting of the file.
void sortAndSaveFull(benchmark::State& state) {
    testing::TestApp t;
    App& app = t.app;
    const testing::TempDir& dir = t.dir;
    ItemTable reversed;
    fillReversed(reversed);
    for (auto _ : state) {
        state.PauseTiming();
        app.items = reversed;
        state.ResumeTiming();
        sortAndSave(app.session);
    }
    if (std::filesystem::exists(dir.path() / "kofferix.err"))
        state.SkipWithError("a step of the save failed");
    if (std::filesystem::file_size(dir.path() / "KOFFERIX.DAT") == 0)
        state.SkipWithError("nothing was written");
}
BENCHMARK(sortAndSaveFull)->Unit(benchmark::kMillisecond);

}  // namespace
