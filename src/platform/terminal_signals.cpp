// SPDX-License-Identifier: MIT
#include "platform/terminal_signals.h"

#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <utility>

namespace kofferix {
namespace {

constexpr std::size_t kResetCapacity = 512;
constexpr std::size_t kAltStackSize = std::size_t{64} * 1024;

// The signals, besides the four the session turns into events and SIGXFSZ, whose default action
// ends the process; the real-time signals come on top of these.
constexpr std::array kFatalSignals = {SIGSEGV,   SIGBUS,  SIGFPE,  SIGILL,  SIGABRT, SIGQUIT,
                                      SIGTRAP,   SIGSYS,  SIGUSR1, SIGUSR2, SIGALRM, SIGPIPE,
                                      SIGVTALRM, SIGPROF, SIGXCPU, SIGPOLL, SIGPWR,  SIGSTKFLT};

// What the handlers may touch: plain data, written before the handlers are installed. This is the
// platform layer's one piece of process-wide state, as a signal handler has no other way to reach it.
struct SignalTarget {
    volatile sig_atomic_t active = 0;
    int pipeWrite = -1;
    int inputFd = -1;
    int outputFd = -1;
    termios saved{};
    char reset[kResetCapacity]{};
    volatile sig_atomic_t resetLength = 0;
};
SignalTarget g_target;

char eventByte(int signal) {
    switch (signal) {
        case SIGINT:
            return 'I';
        case SIGWINCH:
            return 'W';
        default:
            return 'H';  // SIGHUP and SIGTERM both end the session
    }
}

void onEventSignal(int signal) {
    const int savedErrno = errno;
    if (g_target.active && g_target.pipeWrite >= 0) {
        const char byte = eventByte(signal);
        [[maybe_unused]] const ssize_t written = write(g_target.pipeWrite, &byte, 1);
    }
    errno = savedErrno;
}

// The SIGPIPE that the kernel raises for a write to a pipe without a reader comes as if the process
// had sent it to itself.
bool isOwnBrokenPipe(int signal, const siginfo_t* info) {
    return signal == SIGPIPE && info != nullptr && info->si_code == SI_USER && info->si_pid == getpid();
}

void onFatalSignal(int signal, siginfo_t* info, void*) {
    if (isOwnBrokenPipe(signal, info)) return;  // the write fails with EPIPE instead
    // Only async-signal-safe calls: put the terminal back, then die of the same signal.
    if (g_target.active) {
        tcsetattr(g_target.inputFd, TCSANOW, &g_target.saved);
        const auto length = static_cast<std::size_t>(g_target.resetLength);
        if (length > 0) {
            [[maybe_unused]] const ssize_t written = write(g_target.outputFd, g_target.reset, length);
        }
    }
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    sigaction(signal, &fallback, nullptr);
    // SA_NODEFER lets this raise act at once, with the default action just put back.
    ::raise(signal);  // the C library's, not the program's error raise
}

// Every signal handed to onFatalSignal.
std::vector<int> fatalSignals() {
    std::vector<int> signals(kFatalSignals.begin(), kFatalSignals.end());
    for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal)
        signals.push_back(signal);
    return signals;
}

}  // namespace

TerminalSignals::TerminalSignals(int inputFd, int outputFd, const termios& saved) {
    if (g_target.active) return;
    int fds[2];
    if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) return;
    m_pipeRead = UniqueFd(fds[0], ::close);
    m_pipeWrite = UniqueFd(fds[1], ::close);
    g_target.pipeWrite = m_pipeWrite.get();
    g_target.inputFd = inputFd;
    g_target.outputFd = outputFd;
    g_target.saved = saved;
    g_target.resetLength = 0;
    g_target.active = 1;

    // A crash from a stack overflow needs a stack of its own to run the handler on. It is left
    // uninitialised: its pages are only touched (and only then take memory) when a handler runs.
    m_altStack = std::make_unique_for_overwrite<char[]>(kAltStackSize);
    stack_t stack{};
    stack.ss_sp = m_altStack.get();
    stack.ss_size = kAltStackSize;
    sigaltstack(&stack, &m_oldAltStack);

    struct sigaction event {};
    event.sa_handler = onEventSignal;
    sigemptyset(&event.sa_mask);
    event.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < kEventSignals.size(); ++i)
        sigaction(kEventSignals[i], &event, &m_oldEvent[i]);

    struct sigaction fatal {};
    fatal.sa_sigaction = onFatalSignal;
    sigemptyset(&fatal.sa_mask);
    fatal.sa_flags = static_cast<int>(SA_SIGINFO | SA_NODEFER | SA_ONSTACK | SA_RESTART);
    for (const int signal : fatalSignals()) {
        struct sigaction old {};
        if (sigaction(signal, &fatal, &old) == 0) m_oldFatal.emplace_back(signal, old);
    }

    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGXFSZ, &ignore, &m_oldFileSize);
    m_active = true;
}

TerminalSignals::~TerminalSignals() {
    if (!m_active) return;
    for (std::size_t i = 0; i < kEventSignals.size(); ++i)
        sigaction(kEventSignals[i], &m_oldEvent[i], nullptr);
    for (const auto& [signal, old] : m_oldFatal)
        sigaction(signal, &old, nullptr);
    sigaction(SIGXFSZ, &m_oldFileSize, nullptr);
    sigaltstack(&m_oldAltStack, nullptr);
    g_target.active = 0;
    g_target.pipeWrite = -1;
    // The pipe closes with its members, once no handler writes to it.
}

int TerminalSignals::wakeFd() const {
    return m_pipeRead.get();
}

void TerminalSignals::collect() {
    if (!m_active) return;
    char buffer[64];
    for (;;) {
        const ssize_t n = read(m_pipeRead.get(), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        for (ssize_t i = 0; i < n; ++i) {
            switch (buffer[i]) {
                case 'I':
                    m_waiting.push_back(SignalEvent::interrupt);
                    break;
                case 'W':
                    m_waiting.push_back(SignalEvent::resize);
                    break;
                default:
                    m_waiting.push_back(SignalEvent::hangUp);
                    m_endSeen = true;
                    break;
            }
        }
    }
}

std::vector<SignalEvent> TerminalSignals::take() {
    collect();
    return std::exchange(m_waiting, {});
}

bool TerminalSignals::endRequested() {
    collect();
    return m_endSeen;
}

void TerminalSignals::setCrashReset(std::string_view bytes) {
    g_target.resetLength = 0;
    const std::size_t length = std::min(bytes.size(), kResetCapacity);
    std::memcpy(g_target.reset, bytes.data(), length);
    g_target.resetLength = static_cast<sig_atomic_t>(length);
}

}  // namespace kofferix
