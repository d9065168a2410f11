// SPDX-License-Identifier: MIT
// The program on a real terminal: it runs on a pseudo-terminal of 80 columns (TERM=xterm-256color,
// and side by side on xterm-256color, linux and screen-256color), in a directory of its own with the
// printer going to a file, and is measured from outside. Counted are the bytes of each frame it
// sends, the system calls each key costs (where strace is installed), the time from the start of the
// process to its first frame and from a key to the screen that key leads to, the memory it holds, the
// CPU it uses while it waits at the menu or in an entry, and how soon it ends when the terminal goes
// away. Where whiptail or dialog is installed, a four-item menu of it is measured the same way beside
// it; without them those benchmarks are skipped. The floor of each screen, the fewest bytes a simple
// model of an ANSI terminal needs for it, is computed from the screens the program draws.
//
// The goals, on each of the three terminal types: every screen at most 1.1 times its floor (the
// change-file screen 1.15), black drawn as black; on a terminal whose erases do not leave black
// (screen-256color) the floor is that of a frame that writes its black blanks, and every screen
// there at most 0.7 times the bytes of whiptail's and dialog's menus in the same run; the exit with
// its clear and the terminal's restoration at most 48 bytes where erases leave black; one echoed key
// at most 4 bytes and Esc clearing an entry at most 12; one write() per frame, at most 4 system
// calls for a key that changes one cell and none of them for signal handlers or masks; start to
// first frame at most 0.6 times dialog's in the same run, a key to its screen at most 16 ms, at
// most 3 MB resident, no CPU ticks while idle, and an end within 1 s of a hang-up.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "console/code_page.h"
#include "support/pty_session.h"
#include "support/temp_dir.h"
#include "support/test_app.h"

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

// Types kTypedName into an entry one key at a time and hands each key's echo to `echoed`; false as
// soon as a key is not echoed.
bool typeName(PtySession& session, const std::function<void(const Change&)>& echoed) {
    for (const std::string_view key : kTypedName) {
        const auto echo = pressKey(session, key, {});
        if (!echo) return false;
        echoed(*echo);
    }
    return true;
}

// Sends `key` and waits for the process to end; the bytes it wrote from the key on, or empty when it
// went on running.
std::optional<double> exitBytes(PtySession& session, std::string_view key) {
    const std::size_t beforeExit = session.output().size();
    session.send(key);
    if (!session.waitForExit(kTimeout)) return std::nullopt;
    return static_cast<double>(session.output().size() - beforeExit);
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
PtySession::Options terminalOptions(int rows, const testing::TempDir& dir,
                                    const char* term = "xterm-256color") {
    PtySession::Options options;
    options.rows = rows;
    options.columns = kColumns;
    options.term = term;
    options.workingDirectory = dir.path().string();
    options.environment = {"KOFFERIX_LPT1=lpt1.prn", "KOFFERIX_LPT2=lpt2.prn", "LC_ALL=C.UTF-8"};
    return options;
}

// The path of the program `name` found on the search path, or empty.
std::string programOnPath(const char* name) {
    const char* path = std::getenv("PATH");
    std::istringstream folders(path == nullptr ? "/usr/bin" : path);
    for (std::string folder; std::getline(folders, folder, ':');) {
        const std::filesystem::path candidate = std::filesystem::path(folder) / name;
        std::error_code ignored;
        if (!folder.empty() && std::filesystem::is_regular_file(candidate, ignored))
            return candidate.string();
    }
    return {};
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

std::unique_ptr<Run> startProgram(int rows, const char* term = "xterm-256color") {
    auto run = std::make_unique<Run>();
    run->started = Clock::now();
    run->session = PtySession::spawn({KOFFERIX_BINARY}, terminalOptions(rows, run->dir, term));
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
    void add(const std::string& name, double value) { m_values[name].push_back(value); }
    // Writes each figure's mean, and its smallest and largest value and median for those named in
    // `spread`, as counters.
    void report(benchmark::State& state, const std::vector<std::string>& spread = {}) const {
        for (const auto& [name, values] : m_values) {
            double sum = 0;
            for (const double value : values)
                sum += value;
            state.counters[name] = sum / static_cast<double>(values.size());
        }
        for (const std::string& name : spread) {
            if (m_values.count(name) == 0) continue;
            std::vector<double> sorted = m_values.at(name);
            std::sort(sorted.begin(), sorted.end());
            state.counters[name + "_min"] = sorted.front();
            state.counters[name + "_max"] = sorted.back();
            const std::size_t middle = sorted.size() / 2;
            state.counters[name + "_median"] =
                sorted.size() % 2 != 0 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
        }
    }

private:
    std::map<std::string, std::vector<double>> m_values;
};

std::unique_ptr<PtySession> startMenu(const std::string& program, const testing::TempDir& dir, int rows,
                                      const char* term);

// From the start of the process to the last byte of its first frame, the about box: counted from
// the moment the benchmark forks the child (which includes the fork of this large process), and
// from the moment the child starts the program (execv), which is the program's own start. Where
// dialog is installed, its menu's first frame is timed the same way in each iteration, right after
// the program's, so that both meet the same load: the ratio of the two is the figure that holds on
// a busy machine.
void programFirstFrame(benchmark::State& state) {
    Averages figures;
    const std::string dialog = programOnPath("dialog");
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
        if (const auto exec = session->execTime())
            figures.add("from_exec_ms", secondsBetween(*exec, session->lastOutputTime()) * 1000.0);
        if (dialog.empty()) continue;
        testing::TempDir peerDir;
        const auto peerStarted = Clock::now();
        auto peer = startMenu(dialog, peerDir, 25, "xterm-256color");
        if (!peer) {
            state.SkipWithError("dialog did not show its menu");
            break;
        }
        const double peerSeconds = secondsBetween(peerStarted, peer->lastOutputTime());
        figures.add("dialog_first_frame_ms", peerSeconds * 1000.0);
        figures.add("ratio_to_dialog", seconds / peerSeconds);
    }
    figures.report(state, {"first_frame_ms", "from_exec_ms", "dialog_first_frame_ms", "ratio_to_dialog"});
}
BENCHMARK(programFirstFrame)->Iterations(60)->UseManualTime()->Unit(benchmark::kMillisecond);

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
        const bool typed = typeName(session, [&figures](const Change& echo) {
            figures.add("echo_bytes", echo.bytes);
            figures.add("echo_ms", echo.milliseconds);
        });
        if (!typed) {
            state.SkipWithError("a typed key was not echoed");
            break;
        }
        if (!pressKey(session, "\r", kMenuMarker)) {
            state.SkipWithError("the entry did not end at the menu");
            break;
        }
        if (const auto rss = residentKilobytes(session.pid())) figures.add("rss_kB", *rss);

        const auto ended = exitBytes(session, "e");
        if (!ended) {
            state.SkipWithError("the program did not end on E");
            break;
        }
        figures.add("exit_bytes", *ended);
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

// The path of the peer program `name`, or empty with the benchmark skipped when it is not installed.
std::string peerOnPath(benchmark::State& state, const char* name) {
    std::string program = programOnPath(name);
    if (program.empty()) state.SkipWithError((std::string(name) + " is not installed").c_str());
    return program;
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

// The peer `program` showing its menu on a fresh terminal in `dir`, or empty when the menu did not show.
std::unique_ptr<PtySession> startMenu(const std::string& program, const testing::TempDir& dir, int rows = 25,
                                      const char* term = "xterm-256color") {
    auto session = PtySession::spawn(dialogMenu(program), terminalOptions(rows, dir, term));
    if (!session || !awaitFrame(*session, 0, kDialogMarker)) return nullptr;
    return session;
}

// The peer `program` showing an input box like the change-file screen on a fresh terminal in `dir`,
// or empty when it did not show.
std::unique_ptr<PtySession> startInputBox(const std::string& program, const testing::TempDir& dir) {
    auto session = PtySession::spawn({program, "--inputbox", std::string(kChangeFileMarker), "8", "50"},
                                     terminalOptions(25, dir));
    if (!session || !awaitFrame(*session, 0, kChangeFileMarker)) return nullptr;
    return session;
}

// The menu's first frame, the highlight moved by a letter key, and the whole session up to the
// choice made with Enter.
void dialogFrames(benchmark::State& state) {
    const std::string program = peerOnPath(state, "dialog");
    if (program.empty()) return;
    const int rows = static_cast<int>(state.range(0));
    Averages figures;
    for (auto _ : state) {
        testing::TempDir dir;
        const auto started = Clock::now();
        auto session = startMenu(program, dir, rows);
        if (!session) {
            state.SkipWithError("dialog did not show its menu");
            break;
        }
        const double firstFrame = secondsBetween(started, session->lastOutputTime());
        state.SetIterationTime(firstFrame);
        figures.add("first_frame_ms", firstFrame * 1000.0);
        if (const auto exec = session->execTime())
            figures.add("from_exec_ms", secondsBetween(*exec, session->lastOutputTime()) * 1000.0);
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
        const auto ended = exitBytes(*session, "\r");
        if (!ended) {
            state.SkipWithError("dialog did not end on Enter");
            break;
        }
        figures.add("exit_bytes", *ended);
        // Drawing the menu and leaving it again, without the highlight moves between.
        figures.add("draw_and_exit_bytes", static_cast<double>(session->output().size()) - keyBytes);
    }
    figures.report(state, {"first_frame_ms", "from_exec_ms", "key_to_screen_ms"});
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
    const std::string program = peerOnPath(state, "dialog");
    if (program.empty()) return;
    Averages figures;
    for (auto _ : state) {
        testing::TempDir dir;
        auto session = startInputBox(program, dir);
        if (!session) {
            state.SkipWithError("dialog did not show its input box");
            break;
        }
        double milliseconds = 0;
        const bool typed = typeName(*session, [&](const Change& echo) {
            milliseconds += echo.milliseconds;
            figures.add("echo_bytes", echo.bytes);
            figures.add("echo_ms", echo.milliseconds);
        });
        if (!typed) {
            state.SkipWithError("a typed key was not echoed");
            break;
        }
        state.SetIterationTime(milliseconds / 1000.0 / static_cast<double>(kTypedName.size()));
    }
    figures.report(state, {"echo_bytes", "echo_ms"});
}
BENCHMARK(dialogEcho)->Iterations(2)->UseManualTime()->Unit(benchmark::kMillisecond);

// CPU ticks used while dialog waits 10 s at its menu, and its end after a hang-up.
void dialogIdleAndHangUp(benchmark::State& state) {
    const std::string program = peerOnPath(state, "dialog");
    if (program.empty()) return;
    for (auto _ : state) {
        testing::TempDir dir;
        auto session = startMenu(program, dir);
        if (!session) {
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

// ---- the three terminal types, the system calls, the peers and the floor --------------------------

// The terminal types measured side by side: a terminal emulator, the Linux console, a multiplexer;
// and whether their erases leave black (back-colour erase): the multiplexer's do not.
constexpr std::array<const char*, 3> kTerminalTypes = {"xterm-256color", "linux", "screen-256color"};
constexpr std::array<bool, 3> kBlackErases = {true, true, false};

std::map<std::string, double> visitFloors(bool blackErases);

// Every frame of one visit on one terminal type: the about box (with the terminal's set-up), the
// menu, the change-file screen, eight echoed keys, Esc clearing them, the menu redrawn and the exit.
// Each figure is also given as a ratio to its floor (X_vs_floor), on a terminal that writes its
// black blanks the floor of a frame that does so. Where whiptail and dialog are installed, their
// menus are drawn on the same terminal type in each iteration: the largest of the program's screens
// as a ratio to the smaller of their menus is largest_vs_peers.
void programFramesOnTerminal(benchmark::State& state) {
    const auto type = static_cast<std::size_t>(state.range(0));
    const char* term = kTerminalTypes[type];
    state.SetLabel(term);
    const std::map<std::string, double> floors = visitFloors(kBlackErases[type]);
    if (floors.empty()) {
        state.SkipWithError("the visit did not show its screens on the headless terminal");
        return;
    }
    const std::array<std::string, 2> peers = {programOnPath("whiptail"), programOnPath("dialog")};
    Averages figures;
    for (auto _ : state) {
        auto run = startProgram(25, term);
        if (!run) {
            state.SkipWithError("the program did not show its about box and menu");
            break;
        }
        PtySession& session = *run->session;
        figures.add("about_bytes", static_cast<double>(run->aboutBytes));
        figures.add("menu_bytes", static_cast<double>(run->menuBytes));
        const auto changeFile = pressKey(session, "c", kChangeFileMarker);
        if (!changeFile) {
            state.SkipWithError("the change-file screen did not come");
            break;
        }
        figures.add("change_file_bytes", changeFile->bytes);
        if (!typeName(session, [&figures](const Change& echo) { figures.add("echo_bytes", echo.bytes); })) {
            state.SkipWithError("a typed key was not echoed");
            break;
        }
        const auto cleared = pressKey(session, "\033", {});
        const auto back = cleared ? pressKey(session, "\r", kMenuMarker) : std::nullopt;
        if (!back) {
            state.SkipWithError("Esc or the way back to the menu failed");
            break;
        }
        figures.add("esc_clear_bytes", cleared->bytes);
        figures.add("menu_redraw_bytes", back->bytes);
        const auto ended = exitBytes(session, "e");
        if (!ended) {
            state.SkipWithError("the program did not end on E");
            break;
        }
        figures.add("exit_bytes", *ended);
        double largest = 0;
        for (const std::string name : {"about", "menu", "change_file", "menu_redraw"})
            largest = std::max(largest, name == "about"         ? static_cast<double>(run->aboutBytes)
                                        : name == "menu"        ? static_cast<double>(run->menuBytes)
                                        : name == "change_file" ? changeFile->bytes
                                                                : back->bytes);
        double smallestPeer = 0;
        for (std::size_t peer = 0; peer < peers.size(); ++peer) {
            if (peers[peer].empty()) continue;
            testing::TempDir dir;
            auto menu = startMenu(peers[peer], dir, 25, term);
            if (!menu) {
                state.SkipWithError("a peer's menu did not show");
                break;
            }
            const auto bytes = static_cast<double>(menu->output().size());
            figures.add(peer == 0 ? "whiptail_menu_bytes" : "dialog_menu_bytes", bytes);
            smallestPeer = smallestPeer == 0 ? bytes : std::min(smallestPeer, bytes);
            static_cast<void>(exitBytes(*menu, "\r"));
        }
        if (smallestPeer > 0) figures.add("largest_vs_peers", largest / smallestPeer);
    }
    figures.report(state, {"echo_bytes", "largest_vs_peers"});
    // Each screen's bytes over its floor, from the means.
    for (const auto& [name, floor] : floors) {
        const std::string counter = name + "_bytes";
        if (state.counters.count(counter) != 0 && floor > 0)
            state.counters[name + "_vs_floor"] = state.counters[counter] / floor;
    }
}
BENCHMARK(programFramesOnTerminal)
    ->ArgName("term")
    ->DenseRange(0, 2)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

// The system calls a process makes for one key, as strace sees them while attached for that key:
// all of them, the write() calls among them, and the signal-handler and signal-mask calls.
struct KeyCalls {
    double calls = 0;
    double writes = 0;
    double signalCalls = 0;
};

std::optional<KeyCalls> systemCallsForKey(PtySession& session, const std::string& strace,
                                          std::string_view key, std::string_view marker) {
    const testing::TempDir dir;
    const std::string log = (dir.path() / "calls.txt").string();
    const std::vector<std::string> argv = {strace, "-p", std::to_string(session.pid()), "-o", log};
    std::fflush(nullptr);
    const pid_t tracer = fork();
    if (tracer < 0) return std::nullopt;
    if (tracer == 0) {
        std::vector<char*> args;
        for (const std::string& arg : argv)
            args.push_back(const_cast<char*>(arg.c_str()));
        args.push_back(nullptr);
        std::freopen("/dev/null", "w", stderr);
        execv(args[0], args.data());
        _exit(127);
    }
    // Attached once the log shows the call the process waits in.
    std::error_code missing;
    for (int i = 0; i < 200 && std::filesystem::file_size(log, missing) == 0; ++i)
        session.drain(10ms);
    session.drain(100ms);
    const bool changed = pressKey(session, key, marker).has_value();
    session.drain(100ms);
    kill(tracer, SIGINT);
    int status = 0;
    waitpid(tracer, &status, 0);
    if (!changed) return std::nullopt;
    std::ifstream in(log);
    KeyCalls calls;
    for (std::string line; std::getline(in, line);) {
        // The call the process was waiting in when strace left is the wait for the next key.
        if (line.find('(') == std::string::npos || line.find("<detached") != std::string::npos) continue;
        if (line.rfind("+++", 0) == 0 || line.rfind("---", 0) == 0) continue;
        ++calls.calls;
        if (line.rfind("write(", 0) == 0 || line.rfind("writev(", 0) == 0) ++calls.writes;
        if (line.rfind("rt_sig", 0) == 0) ++calls.signalCalls;
    }
    return calls;
}

// The system calls of a menu key (C, a whole new screen), of an echoed key in the change-file entry
// and of the exit by E, on each terminal type. Skipped without strace.
void programSystemCalls(benchmark::State& state) {
    const char* term = kTerminalTypes[static_cast<std::size_t>(state.range(0))];
    state.SetLabel(term);
    const std::string strace = programOnPath("strace");
    if (strace.empty()) {
        state.SkipWithError("strace is not installed");
        return;
    }
    Averages figures;
    for (auto _ : state) {
        auto run = startProgram(25, term);
        if (!run) {
            state.SkipWithError("the program did not show its menu");
            break;
        }
        const auto menuKey = systemCallsForKey(*run->session, strace, "c", kChangeFileMarker);
        const auto echo = menuKey ? systemCallsForKey(*run->session, strace, "t", {}) : std::nullopt;
        if (!echo) {
            state.SkipWithError("strace could not follow the program");
            break;
        }
        figures.add("menu_key_calls", menuKey->calls);
        figures.add("menu_key_writes", menuKey->writes);
        figures.add("menu_key_signal_calls", menuKey->signalCalls);
        figures.add("echo_calls", echo->calls);
        figures.add("echo_writes", echo->writes);
        figures.add("echo_signal_calls", echo->signalCalls);
        // Back at the menu, E: the key read, the cleared screen and the terminal given back.
        const auto exit = pressKey(*run->session, "\r", kMenuMarker)
                              ? systemCallsForKey(*run->session, strace, "e", {})
                              : std::nullopt;
        if (!exit) {
            state.SkipWithError("strace could not follow the program's exit");
            break;
        }
        figures.add("exit_calls", exit->calls);
        figures.add("exit_writes", exit->writes);
        figures.add("exit_signal_calls", exit->signalCalls);
    }
    figures.report(state);
}
BENCHMARK(programSystemCalls)
    ->ArgName("term")
    ->DenseRange(0, 2)
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond);

// The peers' menus on each terminal type: whiptail (peer 0) and dialog (peer 1), each skipped when it
// is not installed: the first frame, a letter key moving the highlight, its system calls, the exit.
void peerMenuOnTerminal(benchmark::State& state) {
    const char* name = state.range(0) == 0 ? "whiptail" : "dialog";
    const char* term = kTerminalTypes[static_cast<std::size_t>(state.range(1))];
    state.SetLabel(std::string(name) + " " + term);
    const std::string program = programOnPath(name);
    if (program.empty()) {
        state.SkipWithError("the program is not installed");
        return;
    }
    const std::string strace = programOnPath("strace");
    Averages figures;
    for (auto _ : state) {
        testing::TempDir dir;
        auto session = startMenu(program, dir, 25, term);
        if (!session) {
            state.SkipWithError("the menu did not show");
            break;
        }
        figures.add("menu_bytes", static_cast<double>(session->output().size()));
        const auto moved = pressKey(*session, "C", {});
        if (!moved) {
            state.SkipWithError("a letter key did not move the highlight");
            break;
        }
        figures.add("key_bytes", moved->bytes);
        if (!strace.empty()) {
            if (const auto calls = systemCallsForKey(*session, strace, "P", {})) {
                figures.add("key_calls", calls->calls);
                figures.add("key_writes", calls->writes);
            }
        }
        const auto ended = exitBytes(*session, "\r");
        if (!ended) {
            state.SkipWithError("the menu did not end on Enter");
            break;
        }
        figures.add("exit_bytes", *ended);
    }
    figures.report(state);
}
BENCHMARK(peerMenuOnTerminal)
    ->ArgNames({"peer", "term"})
    ->ArgsProduct({{0, 1}, {0, 1, 2}})
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

// Keys echoed by whiptail's input box, a one-line entry like the change-file screen's.
void whiptailEcho(benchmark::State& state) {
    const std::string program = peerOnPath(state, "whiptail");
    if (program.empty()) return;
    Averages figures;
    for (auto _ : state) {
        testing::TempDir dir;
        auto session = startInputBox(program, dir);
        if (!session) {
            state.SkipWithError("whiptail did not show its input box");
            break;
        }
        if (!typeName(*session, [&figures](const Change& echo) { figures.add("echo_bytes", echo.bytes); })) {
            state.SkipWithError("a typed key was not echoed");
            break;
        }
    }
    figures.report(state, {"echo_bytes"});
}
BENCHMARK(whiptailEcho)->Iterations(2)->Unit(benchmark::kMillisecond);

// ---- the floor: the fewest bytes that draw a screen ------------------------------------------------

// The ANSI colour number of each palette colour.
constexpr std::array<int, 16> kAnsiOfPalette = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};

std::size_t digitsOf(int number) {
    return std::to_string(number).size();
}

// The fewest bytes that turn `before` (empty: a screen just cleared in light grey on black), with the
// cursor at `from`, into `after` with the cursor shown as `cursor`, on an ANSI terminal with 16
// colours and back-colour erase: the glyph of every cell that changes in UTF-8, the shortest cursor
// move to each run of them (a column move, the next line's start, or an address), a colour change
// where the colour differs from the last one sent (one sequence for foreground and background; the
// first one is free), one erase to the end of the screen for the changed blanks after the last text,
// and the cursor's own move. A frame that changes most cells may clear the screen first instead.
// Where erases do not leave black (`blackErases` false: a terminal without back-colour erase, whose
// own background may be any colour), the clear leaves no cell as it should be and every black blank
// is written.
double floorBytes(const ScreenBuffer* before, const CursorState& from, const ScreenBuffer& after,
                  const CursorState& cursor, bool blackErases = true) {
    auto blank = [](const Cell& cell) { return glyphOf(cell.code) == U' '; };
    auto looksSame = [&](const Cell& a, const Cell& b) {
        if (glyphOf(a.code) != glyphOf(b.code) || ((a.attr >> 4) & 7) != ((b.attr >> 4) & 7)) return false;
        return blank(a) || (a.attr & 0x8F) == (b.attr & 0x8F);
    };
    const Cell cleared{' ', 0x07};
    double bytes = before == nullptr ? 7 : 0;  // ESC [ H ESC [ 2 J
    int row = before == nullptr ? 1 : (from.shape == CursorShape::hidden ? 0 : from.row);
    int column = before == nullptr ? 1 : from.column;
    int foreground = before == nullptr ? 7 : -1;
    int background = before == nullptr ? 0 : -1;
    auto moveTo = [&](int r, int c) {
        if (r == row && c == column) return;
        std::size_t cost = 4 + digitsOf(r) + digitsOf(c);  // ESC [ r ; c H
        const std::size_t toColumn = 3 + digitsOf(c);      // ESC [ c G
        if (r == row) {
            cost = std::min(cost, toColumn);
            if (c > column) cost = std::min(cost, 3 + digitsOf(c - column));  // ESC [ n C
            bool blanksBetween = c > column && column > 0;
            for (int k = column; k < c && blanksBetween; ++k)
                blanksBetween =
                    blank(after.at(r, k)) && kAnsiOfPalette[(after.at(r, k).attr >> 4) & 7] == background;
            if (blanksBetween) cost = std::min(cost, static_cast<std::size_t>(c - column));  // written again
            if (c < column && column - c <= 2) cost = static_cast<std::size_t>(column - c);  // backspaces
            if (c == 1) cost = 1;                                                            // CR
        } else if (row > 0 && r > row && r - row <= 3) {
            const auto down = static_cast<std::size_t>(r - row);  // line feeds
            cost = std::min(
                cost, down + (c == column ? 0 : std::min(toColumn, c == 1 ? std::size_t{1} : toColumn)));
        }
        bytes += static_cast<double>(cost);
        row = r;
        column = c;
    };
    auto colour = [&](int fg, int bg) {
        const bool fgChanges = fg >= 0 && foreground >= 0 && fg != foreground;
        const bool bgChanges = background >= 0 && bg != background;
        if (fgChanges && bgChanges)
            bytes += 8;
        else if (fgChanges || bgChanges)
            bytes += 5;
        if (fg >= 0) foreground = fg;
        background = bg;
    };
    auto changed = [&](int r, int c) {
        if (before == nullptr && !blackErases) return true;
        const Cell& was = before == nullptr ? cleared : before->at(r, c);
        return !looksSame(was, after.at(r, c));
    };
    int tail = ScreenBuffer::kRows * ScreenBuffer::kColumns;  // cells from here on are cleared blanks
    while (
        blackErases && tail > 0 &&
        looksSame(after.at(1 + (tail - 1) / ScreenBuffer::kColumns, 1 + (tail - 1) % ScreenBuffer::kColumns),
                  cleared))
        --tail;
    bool erased = false;
    int rowErased = 0;
    for (int index = 0; index < ScreenBuffer::kRows * ScreenBuffer::kColumns; ++index) {
        const int r = 1 + index / ScreenBuffer::kColumns;
        const int c = 1 + index % ScreenBuffer::kColumns;
        if (!changed(r, c) || rowErased == r) continue;
        // Changed blanks from here to the row's end: one erase to the line's end (ESC [ K).
        bool lineTail = blackErases && index < tail;
        int changedBlanks = 0;
        for (int k = c; k <= ScreenBuffer::kColumns && lineTail; ++k) {
            lineTail = looksSame(after.at(r, k), cleared);
            changedBlanks += changed(r, k) ? 1 : 0;
        }
        if (lineTail && changedBlanks > 3) {
            moveTo(r, c);
            colour(-1, 0);
            bytes += 3;
            rowErased = r;
            continue;
        }
        if (index >= tail) {
            if (!erased) {
                moveTo(r, c);
                colour(-1, 0);
                bytes += 3;  // ESC [ J
                erased = true;
            }
            continue;
        }
        const Cell& cell = after.at(r, c);
        moveTo(r, c);
        colour(blank(cell) ? -1 : kAnsiOfPalette[cell.attr & 15], kAnsiOfPalette[(cell.attr >> 4) & 7]);
        bytes += static_cast<double>(utf8Of(cell.code).size());
        ++column;
    }
    if (cursor.shape != CursorShape::hidden)
        moveTo(cursor.row, std::min(cursor.column, ScreenBuffer::kColumns));
    if (before != nullptr) bytes = std::min(bytes, floorBytes(nullptr, from, after, cursor, blackErases));
    return bytes;
}

// The screens of the visit that programFramesOnTerminal makes, from a run on the headless terminal,
// each once: about, menu, change-file, eight echoes, the cleared entry, the menu, the exit.
std::vector<testing::FakeTerminal::Presentation> visitScreens() {
    testing::TestApp app;
    app.terminal.barrier();  // the menu is shown before the first key
    for (const std::string_view key : {"c", "t", "r", "i", "p", ".", "d", "a", "t", "\033", "\r", "e"})
        app.terminal.type(key).barrier();
    app.run();
    std::vector<testing::FakeTerminal::Presentation> screens;
    for (const auto& shown : app.terminal.presentations())
        if (screens.empty() || !(screens.back().screen == shown.screen) ||
            !(screens.back().cursor == shown.cursor))
            screens.push_back(shown);
    return screens;
}

// The floor of each screen of the visit, by the names programFramesOnTerminal gives their bytes;
// empty when the visit did not show its screens.
std::map<std::string, double> visitFloors(bool blackErases) {
    const auto screens = visitScreens();
    if (screens.size() < 14) return {};
    const std::size_t last = screens.size() - 1;
    auto floorOf = [&](std::size_t i) {
        return floorBytes(&screens[i - 1].screen, screens[i - 1].cursor, screens[i].screen, screens[i].cursor,
                          blackErases);
    };
    std::map<std::string, double> floors;
    floors["about"] = floorBytes(nullptr, {}, screens[0].screen, screens[0].cursor, blackErases);
    floors["menu"] = floorOf(1);
    floors["change_file"] = floorOf(2);
    double echo = 0;
    for (std::size_t i = 3; i < 11; ++i)
        echo = std::max(echo, floorOf(i));
    floors["echo"] = echo;
    floors["esc_clear"] = floorOf(11);
    floors["menu_redraw"] = floorOf(last - 1);
    floors["exit"] = floorOf(last);
    return floors;
}

// The floor of each screen of the visit, on a terminal whose erases leave black and on one that
// writes its black blanks.
void screenFloors(benchmark::State& state) {
    for (auto _ : state) {
        for (const bool blackErases : {true, false}) {
            const auto floors = visitFloors(blackErases);
            if (floors.empty()) {
                state.SkipWithError("the visit did not show its screens");
                return;
            }
            for (const auto& [name, bytes] : floors)
                state.counters[name + (blackErases ? "_floor" : "_floor_written_blanks")] = bytes;
        }
    }
}
BENCHMARK(screenFloors)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kofferix
