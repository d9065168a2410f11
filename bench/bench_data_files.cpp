// SPDX-License-Identifier: MIT
// Loading and saving a full packing-data file, and a load that scans an endless device to its limit.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <string_view>

#include "console/text_format.h"
#include "data/console_source.h"
#include "data/items.h"
#include "platform/posix_file_system.h"
#include "platform/printer_ports.h"
#include "shell/app.h"
#include "shell/data_file_check.h"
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
        ConsoleSource source(app.console);
        itemsLoad = kofferix::loadItems(source, app.trap, region, app.state.dataFileName, app.items);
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

// Loads the packing data over and over as the timed work, then checks that the whole file came in.
void timeFullLoads(benchmark::State& state, Bench& bench) {
    for (auto _ : state) {
        bench.loadItems(Region::general);
        benchmark::ClobberMemory();
    }
    if (bench.itemCount() != 200.0F) state.SkipWithError("the file did not load whole");
}

void loadFullFile(benchmark::State& state) {
    Bench bench;
    bench.fillTable();
    bench.saveItems(Region::general);
    timeFullLoads(state, bench);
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

// What reading a file as a text adds to its load: finding its encoding and line ends, and making the
// stream the reader reads (a copy for a file of this system's own making).
void detectFormatOfFullFile(benchmark::State& state) {
    Bench bench;
    bench.fillTable();
    const std::string bytes = itemFileBytes(bench.app.items, {});
    for (auto _ : state) {
        const TextFormat format = detectTextFormat(bytes);
        DecodedText decoded = decodeText(bytes, format);
        benchmark::DoNotOptimize(decoded);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(bytes.size()));
}
BENCHMARK(detectFormatOfFullFile)->Unit(benchmark::kMicrosecond);

// A full file in UTF-8 with line feeds alone, which is converted on the way in.
void loadFullUtf8File(benchmark::State& state) {
    Bench bench;
    for (int i = 1; i <= ItemTable::kCapacity; ++i)
        bench.app.items[i] = {"Caf\x82 number " + std::to_string(i), "C", " .5"};
    bench.app.items.setCount(ItemTable::kCapacity);
    bench.saveItems(Region::general);
    const std::string bytes = itemFileBytes(bench.app.items, {TextEncoding::utf8, LineEnds::lineFeed});
    std::ofstream(bench.dir / "KOFFERIX.DAT", std::ios::binary) << bytes;
    timeFullLoads(state, bench);
}
BENCHMARK(loadFullUtf8File)->Unit(benchmark::kMicrosecond);

// kofferix --check of a full packing-data file and a category file of 20 categories.
void checkFullFile(benchmark::State& state) {
    class Discard final : public CommandIo {
    public:
        void out(std::string_view) override {}
        void err(std::string_view) override {}
        std::optional<std::string> readLine() override { return std::nullopt; }
    } io;
    Bench bench;
    bench.fillTable();
    bench.saveItems(Region::general);
    std::string categories;
    for (int i = 1; i <= 20; ++i)
        categories +=
            (i == 1 ? std::string("C") : "K" + std::to_string(i)) + ",Title " + std::to_string(i) + "\r\n";
    std::ofstream(bench.dir / "tripcats.dat", std::ios::binary) << categories;
    for (auto _ : state) {
        if (checkDataFiles(bench.files, "", io) != 0) state.SkipWithError("problems found");
    }
}
BENCHMARK(checkFullFile)->Unit(benchmark::kMicrosecond);

}  // namespace
