// SPDX-License-Identifier: MIT
// `kofferix --list 7` on a full packing-data file (200 items in 20 categories), the whole process
// from its start to its exit, beside `kofferix --check` of the same files: the list, which develops
// and writes what the check only reads, stays within 1.5 times the check's time.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "support/temp_dir.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// The full tables as files: 20 categories, 200 items ten to a category, every third at 0 a day.
void writeFullFiles(const kofferix::testing::TempDir& dir) {
    std::string categories;
    for (int k = 1; k <= 20; ++k)
        categories += "C" + std::to_string(k) + ",Category number " + std::to_string(k) + "\r\n";
    std::string items;
    for (int i = 1; i <= 200; ++i)
        items += "\"Item number " + std::to_string(i) + "\",\"C" + std::to_string((i - 1) / 10 + 1) +
                 "\",\"" + (i % 3 == 0 ? " 0" : " .5") + "\"\r\n";
    dir.write("tripcats.dat", categories);
    dir.write("KOFFERIX.DAT", items);
}

// Runs the program with `arguments` in `dir` as a shell would (no copy of this process), its output
// to /dev/null; its exit status.
int runProgram(const kofferix::testing::TempDir& dir, const std::vector<std::string>& arguments) {
    std::vector<std::string> words{KOFFERIX_BINARY};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, dir.path().c_str());
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int started = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (started != 0) return -1;
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

double millisecondsOf(Clock::duration duration) {
    return std::chrono::duration<double, std::milli>(duration).count();
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// One benchmark per command, each process timed whole.
void wholeProcess(benchmark::State& state, const std::vector<std::string>& arguments) {
    kofferix::testing::TempDir dir;
    writeFullFiles(dir);
    for (auto _ : state) {
        if (runProgram(dir, arguments) != 0) state.SkipWithError("the command failed");
    }
}
BENCHMARK_CAPTURE(wholeProcess, list7, std::vector<std::string>{"--list", "7"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(wholeProcess, check, std::vector<std::string>{"--check"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The two side by side, run in turn so that the machine's load falls on both alike: the medians and
// their ratio (goal: at most 1.5).
void listBesideCheck(benchmark::State& state) {
    kofferix::testing::TempDir dir;
    writeFullFiles(dir);
    std::vector<double> list;
    std::vector<double> check;
    for (auto _ : state) {
        for (int round = 0; round < 20; ++round) {
            const Clock::time_point start = Clock::now();
            const int listed = runProgram(dir, {"--list", "7"});
            const Clock::time_point middle = Clock::now();
            const int checked = runProgram(dir, {"--check"});
            const Clock::time_point end = Clock::now();
            if (listed != 0 || checked != 0) state.SkipWithError("a command failed");
            list.push_back(millisecondsOf(middle - start));
            check.push_back(millisecondsOf(end - middle));
        }
    }
    const double ratio = median(list) / median(check);
    state.counters["list_ms"] = median(list);
    state.counters["check_ms"] = median(check);
    state.counters["ratio"] = ratio;
    if (ratio > 1.5) state.SkipWithError("--list took more than 1.5 times --check");
}
BENCHMARK(listBesideCheck)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace
