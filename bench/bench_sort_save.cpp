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

// The whole sort-and-save step: its two status lines, the sort and the rewriting of the file. Each
// iteration saves: the step lets go of the file's reading once it has written it, so each one is
// given the reading a load would leave (the file as it is now), or it would find the file changed
// and write nothing. The saves are counted, and any iteration that did not write fails the run.
void sortAndSaveFull(benchmark::State& state) {
    testing::TestApp t;
    App& app = t.app;
    const testing::TempDir& dir = t.dir;
    const std::string& fileName = app.state.dataFileName;
    ItemTable reversed;
    fillReversed(reversed);
    std::size_t saves = 0;
    for (auto _ : state) {
        state.PauseTiming();
        app.items = reversed;
        app.state.dataFileHold = DataFileHold{};
        app.state.dataFileHold.reading.stamp = app.console.stampOf(fileName);
        const FileStamp before = app.state.dataFileHold.reading.stamp;
        state.ResumeTiming();
        sortAndSave(app.session);
        state.PauseTiming();
        if (!(app.console.stampOf(fileName) == before)) ++saves;
        state.ResumeTiming();
    }
    state.counters["saves"] = static_cast<double>(saves);
    if (std::filesystem::exists(dir.path() / "kofferix.err"))
        state.SkipWithError("a step of the save failed");
    else if (saves != static_cast<std::size_t>(state.iterations()))
        state.SkipWithError("an iteration wrote nothing");
}
BENCHMARK(sortAndSaveFull)->Unit(benchmark::kMillisecond);

}  // namespace
