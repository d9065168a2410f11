// Loading and saving a full packing-data file, and a load that scans an endless device to its limit.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <string>

#include "data/items.h"
#include "platform/posix_file_system.h"
#include "platform/printer_ports.h"
#include "shell/app.h"
#include "support/fake_clock.h"
#include "support/fake_terminal.h"

namespace {

namespace fs = std::filesystem;
using namespace kofferix;

// The program's state over real files in a fresh directory, removed afterwards.
struct Bench {
    Bench()
        : dir(fs::temp_directory_path() / ("kofferix-bench-" + std::to_string(std::random_device{}()))),
          files((fs::create_directories(dir), dir)),
          app(Platform{terminal, clock, files, printers}, {}) {}
    ~Bench() {
        std::error_code ignored;
        fs::remove_all(dir, ignored);
    }

    void fillTable() {
        for (int i = 1; i <= ItemTable::kCapacity; ++i)
            app.items[i] = {"Item number " + std::to_string(i), "C", " .5"};
        app.items.setCount(ItemTable::kCapacity);
    }
    void loadItems(Region region) {
        itemsLoad = kofferix::loadItems(app.console, app.trap, region, app.state.dataFileName, app.items);
    }
    void saveItems(Region region) {
        kofferix::saveItems(app.console, app.trap, region, app.state.dataFileName, app.items);
    }
    float itemCount() const { return static_cast<float>(app.items.count()); }

    testing::FakeClock clock;
    testing::FakeTerminal terminal{clock};
    fs::path dir;
    PosixFileSystem files;
    ConfiguredPrinterPorts printers{PrinterSettings{}};
    App app;
    LoadOutcome itemsLoad = LoadOutcome::complete;
};

void loadFullFile(benchmark::State& state) {
    Bench bench;
    bench.fillTable();
    bench.saveItems(Region::general);
    for (auto _ : state) {
        bench.loadItems(Region::general);
        benchmark::ClobberMemory();
    }
    if (bench.itemCount() != 200.0F) state.SkipWithError("the file did not load whole");
}
BENCHMARK(loadFullFile)->Unit(benchmark::kMicrosecond);

void saveFullFile(benchmark::State& state) {
    Bench bench;
    bench.fillTable();
    for (auto _ : state)
        bench.saveItems(Region::general);
    if (fs::exists(bench.dir / "kofferix.err")) state.SkipWithError("the save failed");
}
BENCHMARK(saveFullFile)->Unit(benchmark::kMicrosecond);

void scanEndlessDeviceToTheLimit(benchmark::State& state) {
    Bench bench;
    bench.app.state.dataFileName = "/dev/zero";
    for (auto _ : state) {
        bench.loadItems(Region::general);
        benchmark::ClobberMemory();
    }
    if (bench.itemsLoad != LoadOutcome::unreadable) state.SkipWithError("the load did not stop");
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(TextInput::kScanLimit));
}
BENCHMARK(scanEndlessDeviceToTheLimit)->Unit(benchmark::kMillisecond);

}  // namespace
