// The program on a real terminal: it runs on a pseudo-terminal of 80 columns with
// TERM=xterm-256color, in a directory of its own with the printer going to a file, and is measured
// from outside. Counted are the bytes of each frame it sends, the time from the start of the process
// to its first frame and from a key to the screen that key leads to, the memory it holds, the CPU it
// uses while it waits at the menu or in an entry, and how soon it ends when the terminal goes away.
// Where the dialog program is installed, a four-item menu of it is measured the same way beside it;
// without it those benchmarks are skipped.
//
// The goals: the menu's first frame and its redraw at most 1.5 KB each, one echoed key at most 32
// bytes, start to first frame at most 5 ms, a key to its screen at most 16 ms, at most 4 MB resident,
// no CPU ticks while idle, and an end within 1 s of a hang-up.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "support/pty_session.h"
#include "support/temp_dir.h"

namespace kofferix {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Output counts as one whole frame once nothing more has come for this long.
constexpr auto kQuiet = 60ms;
constexpr auto kTimeout = 10s;
constexpr int kColumns = 80;
constexpr auto kIdleTime = 10s;

constexpr std::string_view kAboutMarker = "KOFFERIX.EXE";
constexpr std::string_view kMenuMarker = "xit KOFFERIX";
constexpr std::string_view kChangeFileMarker = "Enter the New Data File Name";
// The keys typed into an entry, one at a time.
constexpr std::array<std::string_view, 8> kTypedName{"t", "r", "i", "p", ".", "d", "a", "t"};

double millisecondsBetween(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

double secondsBetween(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double>(to - from).count();
}

// Reads until the output has been quiet for kQuiet.
void settle(PtySession& session) {
    for (;;) {
        const std::size_t before = session.output().size();
        session.drain(kQuiet);
        if (session.output().size() == before) return;
    }
}

// Waits for output after `from` that holds `marker` (any output at all when it is empty), then for the
// frame to end; false when none came in time. The frame ended at the session's lastOutputTime.
bool awaitFrame(PtySession& session, std::size_t from, std::string_view marker) {
    if (marker.empty()) {
        const auto deadline = Clock::now() + kTimeout;
        while (session.output().size() <= from) {
            if (Clock::now() >= deadline) return false;
            session.drain(2ms);
        }
    } else if (!session.waitForOutput(marker, kTimeout, from)) {
        return false;
    }
    settle(session);
    return true;
}

// Sends `key` and waits for the frame it causes; that frame's bytes and the time from the key to the
// last of them, or empty when nothing came.
struct Change {
    double bytes = 0;
    double milliseconds = 0;
};

std::optional<Change> pressKey(PtySession& session, std::string_view key, std::string_view marker) {
    const std::size_t from = session.output().size();
    const auto sent = Clock::now();
    session.send(key);
    if (!awaitFrame(session, from, marker)) return std::nullopt;
    return Change{static_cast<double>(session.output().size() - from),
                  millisecondsBetween(sent, session.lastOutputTime())};
}

// The user and system time the process `pid` has used, in clock ticks (/proc/<pid>/stat).
std::optional<long long> cpuTicks(int pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(in, line);
    const auto nameEnd = line.rfind(')');
    if (nameEnd == std::string::npos) return std::nullopt;
    std::istringstream fields(line.substr(nameEnd + 1));
    std::string field;
    long long ticks = 0;
    for (int number = 3; fields >> field; ++number) {        // the third field follows the name
        if (number == 14) ticks = std::stoll(field);         // utime
        if (number == 15) return ticks + std::stoll(field);  // stime
    }
    return std::nullopt;
}

// The peak resident memory of the process `pid` in kB (VmHWM, else VmRSS, of /proc/<pid>/status).
std::optional<double> residentKilobytes(int pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::optional<double> rss;
    for (std::string line; std::getline(in, line);) {
        const bool peak = line.rfind("VmHWM:", 0) == 0;
        if (!peak && line.rfind("VmRSS:", 0) != 0) continue;
        const double value = std::strtod(line.c_str() + 6, nullptr);
        if (peak) return value;
        rss = value;
    }
    return rss;
}

// The terminal both programs get: 80 columns, a fixed terminal type and a UTF-8 locale.
PtySession::Options terminalOptions(int rows, const testing::TempDir& dir) {
    PtySession::Options options;
    options.rows = rows;
    options.columns = kColumns;
    options.term = "xterm-256color";
    options.workingDirectory = dir.path().string();
    options.environment = {"KOFFERIX_LPT1=lpt1.prn", "KOFFERIX_LPT2=lpt2.prn", "LC_ALL=C.UTF-8"};
    return options;
}

// The program started on a fresh terminal and waited for up to its menu.
struct Run {
    testing::TempDir dir;
    std::unique_ptr<PtySession> session;
    Clock::time_point started;
    std::size_t aboutBytes = 0;
    Clock::time_point aboutEnd;
    std::size_t menuBytes = 0;
    Clock::time_point menuEnd;
};

std::unique_ptr<Run> startProgram(int rows) {
    auto run = std::make_unique<Run>();
    run->started = Clock::now();
    run->session = PtySession::spawn({KOFFERIX_BINARY}, terminalOptions(rows, run->dir));
    if (!run->session || !awaitFrame(*run->session, 0, kAboutMarker)) return nullptr;
    run->aboutBytes = run->session->output().size();
    run->aboutEnd = run->session->lastOutputTime();
    if (!awaitFrame(*run->session, run->aboutBytes, kMenuMarker)) return nullptr;
    run->menuBytes = run->session->output().size() - run->aboutBytes;
    run->menuEnd = run->session->lastOutputTime();
    return run;
}

// Averages of the figures of several runs.
class Averages {
public:
    void add(const std::string& name, double value) {
        auto& entry = m_sums[name];
        entry.first += value;
        ++entry.second;
        auto& top = m_maxima[name];
        top = std::max(top, value);
    }
    // Writes each figure's mean, and its largest value for those named in `maxima`, as counters.
    void report(benchmark::State& state, const std::vector<std::string>& maxima = {}) const {
        for (const auto& [name, entry] : m_sums)
            state.counters[name] = entry.first / static_cast<double>(entry.second);
        for (const std::string& name : maxima)
            if (m_maxima.count(name) != 0) state.counters[name + "_max"] = m_maxima.at(name);
    }

private:
    std::map<std::string, std::pair<double, int>> m_sums;
    std::map<std::string, double> m_maxima;
};

// From the start of the process to the last byte of its first frame, the about box.
void programFirstFrame(benchmark::State& state) {
    Averages figures;
    for (auto _ : state) {
        testing::TempDir dir;
        const auto started = Clock::now();
        auto session = PtySession::spawn({KOFFERIX_BINARY}, terminalOptions(25, dir));
        if (!session || !awaitFrame(*session, 0, kAboutMarker)) {
            state.SkipWithError("the program did not show its about box");
            break;
        }
        const double seconds = secondsBetween(started, session->lastOutputTime());
        state.SetIterationTime(seconds);
        figures.add("first_frame_ms", seconds * 1000.0);
    }
    figures.report(state, {"first_frame_ms"});
}
BENCHMARK(programFirstFrame)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);

// The frames of one visit: the about box, the menu, the change-file screen, the menu again on the
// way back (C, then Enter), keys echoed in the entry, and the frame of the exit.
void programFrames(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(0));
    Averages figures;
    for (auto _ : state) {
        auto run = startProgram(rows);
        if (!run) {
            state.SkipWithError("the program did not show its about box and menu");
            break;
        }
        PtySession& session = *run->session;
        const double firstFrame = secondsBetween(run->started, run->aboutEnd);
        state.SetIterationTime(firstFrame);
        figures.add("first_frame_ms", firstFrame * 1000.0);
        figures.add("about_bytes", static_cast<double>(run->aboutBytes));
        figures.add("menu_bytes", static_cast<double>(run->menuBytes));
        // The 2 s pause before the menu begins once the about box is painted; what is left over is
        // the menu's painting and the lateness of the wake-up.
        figures.add("menu_after_pause_ms", millisecondsBetween(run->aboutEnd, run->menuEnd) - 2000.0);

        const auto changeFile = pressKey(session, "c", kChangeFileMarker);
        const auto back = changeFile ? pressKey(session, "\r", kMenuMarker) : std::nullopt;
        const auto again = back ? pressKey(session, "C", kChangeFileMarker) : std::nullopt;
        if (!again) {
            state.SkipWithError("the change-file screen or the way back to the menu failed");
            break;
        }
        figures.add("change_file_bytes", changeFile->bytes);
        figures.add("menu_redraw_bytes", back->bytes);
        for (const std::string_view key : kTypedName) {
            const auto echo = pressKey(session, key, {});
            if (!echo) {
                state.SkipWithError("a typed key was not echoed");
                break;
            }
            figures.add("echo_bytes", echo->bytes);
            figures.add("echo_ms", echo->milliseconds);
        }
        if (state.error_occurred()) break;
        if (!pressKey(session, "\r", kMenuMarker)) {
            state.SkipWithError("the entry did not end at the menu");
            break;
        }
        if (const auto rss = residentKilobytes(session.pid())) figures.add("rss_kB", *rss);

        const std::size_t beforeExit = session.output().size();
        session.send("e");
        if (!session.waitForExit(kTimeout)) {
            state.SkipWithError("the program did not end on E");
            break;
        }
        figures.add("exit_bytes", static_cast<double>(session.output().size() - beforeExit));
    }
    figures.report(state, {"echo_bytes", "echo_ms", "first_frame_ms", "rss_kB"});
}
BENCHMARK(programFrames)
    ->ArgName("rows")
    ->Arg(25)
    ->Arg(24)
    ->Iterations(2)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// From a key to the last byte of the screen it leads to: C from the menu to the change-file screen,
// Enter from there back to the menu, in turns.
void programKeyLatency(benchmark::State& state) {
    auto run = startProgram(25);
    if (!run) {
        state.SkipWithError("the program did not show its menu");
        return;
    }
    Averages figures;
    bool atMenu = true;
    for (auto _ : state) {
        const auto change = atMenu ? pressKey(*run->session, "c", kChangeFileMarker)
                                   : pressKey(*run->session, "\r", kMenuMarker);
        if (!change) {
            state.SkipWithError("a key led to no screen");
            break;
        }
        state.SetIterationTime(change->milliseconds / 1000.0);
        figures.add("key_to_screen_ms", change->milliseconds);
        atMenu = !atMenu;
    }
    figures.report(state, {"key_to_screen_ms"});
}
BENCHMARK(programKeyLatency)->Iterations(40)->UseManualTime()->Unit(benchmark::kMillisecond);

// CPU ticks used while waiting 10 s for a key at the menu, then 10 s in the change-file entry.
void programIdleCpu(benchmark::State& state) {
    for (auto _ : state) {
        auto run = startProgram(25);
        if (!run) {
            state.SkipWithError("the program did not show its menu");
            break;
        }
        PtySession& session = *run->session;
        const auto atMenu = cpuTicks(session.pid());
        session.drain(kIdleTime);
        const auto afterMenu = cpuTicks(session.pid());
        if (!pressKey(session, "c", kChangeFileMarker)) {
            state.SkipWithError("the change-file screen did not come");
            break;
        }
        const auto inEntry = cpuTicks(session.pid());
        session.drain(kIdleTime);
        const auto afterEntry = cpuTicks(session.pid());
        if (!atMenu || !afterMenu || !inEntry || !afterEntry) {
            state.SkipWithError("cannot read the process's CPU time");
            break;
        }
        state.counters["menu_idle_ticks"] = static_cast<double>(*afterMenu - *atMenu);
        state.counters["entry_idle_ticks"] = static_cast<double>(*afterEntry - *inEntry);
    }
}
BENCHMARK(programIdleCpu)->Iterations(1)->Unit(benchmark::kSecond);

// How the terminal goes away in programExitOnHangUp, and where the program is at that moment.
enum class Loss { closedAtMenu, signalAtMenu, closedInEntry, closedInAboutBox };

// From the terminal going away to the end of the process.
void programExitOnHangUp(benchmark::State& state) {
    const auto loss = static_cast<Loss>(state.range(0));
    for (auto _ : state) {
        std::unique_ptr<Run> run;
        if (loss == Loss::closedInAboutBox) {
            run = std::make_unique<Run>();
            run->session = PtySession::spawn({KOFFERIX_BINARY}, terminalOptions(25, run->dir));
            if (!run->session || !awaitFrame(*run->session, 0, kAboutMarker)) run.reset();
        } else {
            run = startProgram(25);
        }
        if (!run || (loss == Loss::closedInEntry && !pressKey(*run->session, "c", kChangeFileMarker))) {
            state.SkipWithError("the program did not reach the screen to hang up on");
            break;
        }
        PtySession& session = *run->session;
        const auto lost = Clock::now();
        if (loss == Loss::signalAtMenu)
            session.signal(SIGHUP);
        else
            session.hangUp();
        if (!session.waitForExit(kTimeout)) {
            state.SkipWithError("the program went on running without its terminal");
            break;
        }
        const double seconds = secondsBetween(lost, Clock::now());
        state.SetIterationTime(seconds);
        state.counters["exit_ms"] = seconds * 1000.0;
    }
}
BENCHMARK(programExitOnHangUp)
    ->ArgName("loss")
    ->Arg(static_cast<int>(Loss::closedAtMenu))
    ->Arg(static_cast<int>(Loss::signalAtMenu))
    ->Arg(static_cast<int>(Loss::closedInEntry))
    ->Arg(static_cast<int>(Loss::closedInAboutBox))
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// ---- dialog, for comparison ------------------------------------------------------------------------

// The dialog program on the search path, or empty.
std::string dialogProgram() {
    const char* path = std::getenv("PATH");
    std::istringstream folders(path == nullptr ? "/usr/bin" : path);
    for (std::string folder; std::getline(folders, folder, ':');) {
        const std::filesystem::path candidate = std::filesystem::path(folder) / "dialog";
        std::error_code ignored;
        if (!folder.empty() && std::filesystem::is_regular_file(candidate, ignored))
            return candidate.string();
    }
    return {};
}

// A four-item menu like the program's own, chosen by the same letters.
std::vector<std::string> dialogMenu(const std::string& program) {
    return {program,   "--menu",
            "Choose:", "13",
            "44",      "4",
            "A",       "Add New Items to Packing Data",
            "C",       "Change Data File Name",
            "P",       "Print Packing List for Trip",
            "E",       "Exit KOFFERIX"};
}

constexpr std::string_view kDialogMarker = "Exit KOFFERIX";

// The menu's first frame, the highlight moved by a letter key, and the whole session up to the
// choice made with Enter.
void dialogFrames(benchmark::State& state) {
    const std::string program = dialogProgram();
    if (program.empty()) {
        state.SkipWithError("dialog is not installed");
        return;
    }
    const int rows = static_cast<int>(state.range(0));
    Averages figures;
    for (auto _ : state) {
        testing::TempDir dir;
        const auto started = Clock::now();
        auto session = PtySession::spawn(dialogMenu(program), terminalOptions(rows, dir));
        if (!session || !awaitFrame(*session, 0, kDialogMarker)) {
            state.SkipWithError("dialog did not show its menu");
            break;
        }
        const double firstFrame = secondsBetween(started, session->lastOutputTime());
        state.SetIterationTime(firstFrame);
        figures.add("first_frame_ms", firstFrame * 1000.0);
        figures.add("menu_bytes", static_cast<double>(session->output().size()));
        double keyBytes = 0;
        for (const std::string_view key : {"C", "P", "E", "A"}) {
            const auto moved = pressKey(*session, key, {});
            if (!moved) {
                state.SkipWithError("a letter key did not move the highlight");
                break;
            }
            figures.add("key_bytes", moved->bytes);
            keyBytes += moved->bytes;
            figures.add("key_to_screen_ms", moved->milliseconds);
        }
        if (state.error_occurred()) break;
        if (const auto rss = residentKilobytes(session->pid())) figures.add("rss_kB", *rss);
        const std::size_t beforeExit = session->output().size();
        session->send("\r");
        if (!session->waitForExit(kTimeout)) {
            state.SkipWithError("dialog did not end on Enter");
            break;
        }
        figures.add("exit_bytes", static_cast<double>(session->output().size() - beforeExit));
        // Drawing the menu and leaving it again, without the highlight moves between.
        figures.add("draw_and_exit_bytes", static_cast<double>(session->output().size()) - keyBytes);
    }
    figures.report(state, {"first_frame_ms", "key_to_screen_ms"});
}
BENCHMARK(dialogFrames)
    ->ArgName("rows")
    ->Arg(25)
    ->Arg(24)
    ->Iterations(10)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// Keys echoed by dialog's input box, a one-line entry like the change-file screen's.
void dialogEcho(benchmark::State& state) {
    const std::string program = dialogProgram();
    if (program.empty()) {
        state.SkipWithError("dialog is not installed");
        return;
    }
    Averages figures;
    for (auto _ : state) {
        testing::TempDir dir;
        auto session = PtySession::spawn({program, "--inputbox", std::string(kChangeFileMarker), "8", "50"},
                                         terminalOptions(25, dir));
        if (!session || !awaitFrame(*session, 0, kChangeFileMarker)) {
            state.SkipWithError("dialog did not show its input box");
            break;
        }
        double milliseconds = 0;
        for (const std::string_view key : kTypedName) {
            const auto echo = pressKey(*session, key, {});
            if (!echo) {
                state.SkipWithError("a typed key was not echoed");
                break;
            }
            milliseconds += echo->milliseconds;
            figures.add("echo_bytes", echo->bytes);
            figures.add("echo_ms", echo->milliseconds);
        }
        if (state.error_occurred()) break;
        state.SetIterationTime(milliseconds / 1000.0 / static_cast<double>(kTypedName.size()));
    }
    figures.report(state, {"echo_bytes", "echo_ms"});
}
BENCHMARK(dialogEcho)->Iterations(2)->UseManualTime()->Unit(benchmark::kMillisecond);

// CPU ticks used while dialog waits 10 s at its menu, and its end after a hang-up.
void dialogIdleAndHangUp(benchmark::State& state) {
    const std::string program = dialogProgram();
    if (program.empty()) {
        state.SkipWithError("dialog is not installed");
        return;
    }
    for (auto _ : state) {
        testing::TempDir dir;
        auto session = PtySession::spawn(dialogMenu(program), terminalOptions(25, dir));
        if (!session || !awaitFrame(*session, 0, kDialogMarker)) {
            state.SkipWithError("dialog did not show its menu");
            break;
        }
        const auto before = cpuTicks(session->pid());
        session->drain(kIdleTime);
        const auto after = cpuTicks(session->pid());
        if (!before || !after) {
            state.SkipWithError("cannot read the process's CPU time");
            break;
        }
        state.counters["menu_idle_ticks"] = static_cast<double>(*after - *before);
        const auto lost = Clock::now();
        session->hangUp();
        if (!session->waitForExit(kTimeout)) {
            state.SkipWithError("dialog went on running without its terminal");
            break;
        }
        state.counters["hang_up_exit_ms"] = millisecondsBetween(lost, Clock::now());
    }
}
BENCHMARK(dialogIdleAndHangUp)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace kofferix
