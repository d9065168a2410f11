// SPDX-License-Identifier: MIT
// Developing and printing the list of a full item table: 200 items in 20 categories, printed to a
// file standing in for the printer, and as a PDF document (goal: under 50 ms for the whole report).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "full_tables.h"
#include "packing/develop.h"
#include "packing/report.h"
#include "shell/app.h"
#include "support/test_app.h"

namespace {

using namespace kofferix;

// Develops the packing list and prints it, the printer's file closed afterwards.
void developAndPrintList(App& app) {
    developList(app.items, app.categories, app.list);
    printReport(app.console, app.trap, app.list, app.state);
    app.console.closeAllFiles();
}

void developAndPrint(benchmark::State& state) {
    testing::TestApp t;
    App& app = t.app;
    const testing::TempDir& dir = t.dir;
    bench::fillFullTables(app);
    for (auto _ : state) {
        developAndPrintList(app);
        state.PauseTiming();
        std::filesystem::remove(dir.path() / "lpt1.prn");
        state.ResumeTiming();
    }
    if (std::filesystem::exists(dir.path() / "kofferix.err"))
        state.SkipWithError("a step of the report failed");
}
BENCHMARK(developAndPrint)->Unit(benchmark::kMillisecond);

// The same report as a PDF file: the companion program started, the pages laid out and drawn, the
// font subset embedded, the file replaced.
void developAndPrintToPdf(benchmark::State& state) {
    testing::TestApp t;
    App& app = t.app;
    t.printers = ConfiguredPrinterPorts(PrinterSettings{{"list.pdf", "lpt2.prn"}, KOFFERIX_PRINT_BINARY},
                                        t.dir.path());
    bench::fillFullTables(app);
    for (auto _ : state) {
        developAndPrintList(app);
        state.PauseTiming();
        if (!std::filesystem::remove(t.dir.path() / "list.pdf")) state.SkipWithError("the PDF was not made");
        state.ResumeTiming();
    }
    if (std::filesystem::exists(t.dir.path() / "kofferix.err"))
        state.SkipWithError("a step of the report failed");
}
BENCHMARK(developAndPrintToPdf)->Unit(benchmark::kMillisecond);

// The development alone, to show how little of the whole it takes.
void developOnly(benchmark::State& state) {
    testing::TestApp t;
    App& app = t.app;
    bench::fillFullTables(app);
    for (auto _ : state) {
        const auto count = developList(app.items, app.categories, app.list);
        benchmark::DoNotOptimize(count);
    }
}
BENCHMARK(developOnly)->Unit(benchmark::kMicrosecond);

}  // namespace
