// SPDX-License-Identifier: MIT
// The system calls of printing the list of 200 items (20 categories) to a pipe: a print command that
// reads the report and discards it. A child process prints while this one counts every system call
// it makes (as a tracer, like strace -c), the command's own calls aside. The goal is at most 300.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <map>
#include <string>

#include "full_tables.h"
#include "packing/develop.h"
#include "packing/report.h"
#include "shell/app.h"
#include "support/test_app.h"

namespace {

using namespace kofferix;

// The system calls a traced child makes from its stop to its end, by number; empty when it cannot
// be traced.
std::map<long, int> tracedCalls(pid_t child) {
    std::map<long, int> calls;
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFSTOPPED(status)) return calls;
    ptrace(PTRACE_SETOPTIONS, child, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL);
    int deliver = 0;
    for (;;) {
        if (ptrace(PTRACE_SYSCALL, child, nullptr, deliver) != 0) break;
        deliver = 0;
        if (waitpid(child, &status, 0) != child || WIFEXITED(status) || WIFSIGNALED(status)) break;
        if (!WIFSTOPPED(status)) continue;
        if (WSTOPSIG(status) != (SIGTRAP | 0x80)) {
            deliver = WSTOPSIG(status);
            continue;
        }
        __ptrace_syscall_info info{};
        if (ptrace(PTRACE_GET_SYSCALL_INFO, child, reinterpret_cast<void*>(sizeof info), &info) > 0 &&
            info.op == PTRACE_SYSCALL_INFO_ENTRY)
            ++calls[static_cast<long>(info.entry.nr)];
    }
    return calls;
}

void printToPipeSystemCalls(benchmark::State& state) {
    testing::TestApp t;
    App& app = t.app;
    t.printers = ConfiguredPrinterPorts(PrinterSettings{{"|cat > /dev/null", "lpt2.prn"}}, t.dir.path());
    bench::fillFullTables(app);
    developList(app.items, app.categories, app.list);
    std::map<long, int> calls;
    for (auto _ : state) {
        const pid_t child = fork();
        if (child == 0) {
            ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
            ::raise(SIGSTOP);
            printReport(app.console, app.trap, app.list, app.state);
            app.console.closeAllFiles();
            _exit(t.dir.exists("kofferix.err") ? 1 : 0);
        }
        calls = tracedCalls(child);
        int status = 0;
        waitpid(child, &status, 0);
    }
    if (calls.empty()) {
        state.SkipWithError("the printing process could not be traced");
        return;
    }
    int total = 0;
    for (const auto& [number, count] : calls)
        total += count;
    const auto count = [&calls](long number) {
        const auto found = calls.find(number);
        return found == calls.end() ? 0 : found->second;
    };
    state.counters["system_calls"] = total;
    state.counters["writes"] = count(SYS_write);
    state.counters["signal_calls"] = count(SYS_rt_sigprocmask) + count(SYS_rt_sigaction) +
                                     count(SYS_rt_sigpending) + count(SYS_rt_sigtimedwait);
    state.counters["goal"] = 300;
}
BENCHMARK(printToPipeSystemCalls)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
