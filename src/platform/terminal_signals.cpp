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

// The signals, besides those the session turns into events and SIGXFSZ, whose default action
// ends the process; the real-time signals come on top of these.
constexpr std::array kFatalSignals = {SIGSEGV,   SIGBUS,  SIGFPE,  SIGILL,  SIGABRT, SIGQUIT,
                                      SIGTRAP,   SIGSYS,  SIGUSR1, SIGUSR2, SIGALRM, SIGPIPE,
                                      SIGVTALRM, SIGPROF, SIGXCPU, SIGPOLL, SIGPWR,  SIGSTKFLT};

// What the handlers may touch: plain data, written before the handlers act. This is the platform
// layer's one piece of process-wide state, as a signal handler has no other way to reach it. The
// stack the handlers run on after a stack overflow lives here too, for as long as a handler may
// run; its pages are only touched (and only then take memory) when a handler runs on it. Every
// member starts as zero, so that the whole lies in the program's zeroed data and adds nothing to it.
struct SignalTarget {
    volatile sig_atomic_t active = 0;   // an instance's handlers act; else each acts as the default
    volatile sig_atomic_t holding = 0;  // the terminal is the session's to give back
    int pipeWrite = 0;                  // the descriptors are used only while active
    int inputFd = 0;
    int outputFd = 0;
    termios saved{};
    char reset[kResetCapacity]{};
    volatile sig_atomic_t resetLength = 0;
    alignas(16) char altStack[kAltStackSize]{};
};
SignalTarget g_target;

// What the signal's default action does, done now: the handler gives way to it for good.
void actAsDefault(int signal) {
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    sigaction(signal, &fallback, nullptr);
    // With the default action back, the signal acts at once, or as soon as the handler that
    // blocks it returns.
    ::raise(signal);  // the C library's, not the program's error raise
}

char eventByte(int signal) {
    switch (signal) {
        case SIGINT:
            return 'I';
        case SIGTERM:
            return 'T';
        case SIGHUP:
            return 'H';
        case SIGWINCH:
            return 'W';
        case SIGTSTP:
            return 'Z';
        default:
            return 'C';  // SIGCONT
    }
}

void onEventSignal(int signal) {
    if (!g_target.active) {
        actAsDefault(signal);
        return;
    }
    const int savedErrno = errno;
    const char byte = eventByte(signal);
    [[maybe_unused]] const ssize_t written = write(g_target.pipeWrite, &byte, 1);
    errno = savedErrno;
}

// While a session is active the signal is ignored, so that a write past the limit fails with EFBIG.
void onFileSizeSignal(int signal) {
    if (!g_target.active) actAsDefault(signal);
}

// The SIGPIPE that the kernel raises for a write to a pipe without a reader comes as if the process
// had sent it to itself.
bool isOwnBrokenPipe(int signal, const siginfo_t* info) {
    return signal == SIGPIPE && info != nullptr && info->si_code == SI_USER && info->si_pid == getpid();
}

void onFatalSignal(int signal, siginfo_t* info, void*) {
    if (g_target.active) {
        if (isOwnBrokenPipe(signal, info)) return;  // the write fails with EPIPE instead
        // Only async-signal-safe calls: put the terminal back, then die of the same signal.
        if (g_target.holding) {
            tcsetattr(g_target.inputFd, TCSANOW, &g_target.saved);
            const auto length = static_cast<std::size_t>(g_target.resetLength);
            if (length > 0) {
                [[maybe_unused]] const ssize_t written = write(g_target.outputFd, g_target.reset, length);
            }
        }
    }
    // SA_NODEFER lets the raise act at once, with the default action just put back.
    actAsDefault(signal);
}

// Whether `signal`'s default action ends the process: a handler that then acts as the default
// changes nothing for it, and can stay in place.
bool endsByDefault(int signal) {
    return signal != SIGWINCH && signal != SIGCONT && signal != SIGTSTP;
}

bool isOwnHandler(const struct sigaction& action) {
    return action.sa_handler == onEventSignal || action.sa_handler == onFileSizeSignal ||
           action.sa_sigaction == onFatalSignal;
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
    g_target.holding = 1;
    g_target.active = 1;

    // A crash from a stack overflow needs a stack of its own to run the handler on.
    stack_t stack{};
    stack.ss_sp = g_target.altStack;
    stack.ss_size = kAltStackSize;
    sigaltstack(&stack, &m_oldAltStack);

    // Installs `action` for `signal`, keeping what it replaces where that must be put back.
    const auto replace = [this](int signal, const struct sigaction& action) {
        struct sigaction old {};
        if (sigaction(signal, &action, &old) != 0) return;
        const bool leftAlone = isOwnHandler(old) || (old.sa_handler == SIG_DFL && endsByDefault(signal));
        if (!leftAlone) m_replaced.emplace_back(signal, old);
    };

    struct sigaction event {};
    event.sa_handler = onEventSignal;
    sigemptyset(&event.sa_mask);
    event.sa_flags = SA_RESTART;
    for (const int signal : kEventSignals) {
        if (signal == SIGTSTP) {
            // A process started with SIGTSTP ignored runs where nobody could resume it.
            struct sigaction current {};
            sigaction(SIGTSTP, nullptr, &current);
            if (current.sa_handler == SIG_IGN) continue;
            m_stopCaught = true;
        }
        replace(signal, event);
    }

    struct sigaction fatal {};
    fatal.sa_sigaction = onFatalSignal;
    sigemptyset(&fatal.sa_mask);
    fatal.sa_flags = static_cast<int>(SA_SIGINFO | SA_NODEFER | SA_ONSTACK | SA_RESTART);
    for (const int signal : kFatalSignals)
        replace(signal, fatal);
    for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal)
        replace(signal, fatal);

    struct sigaction fileSize {};
    fileSize.sa_handler = onFileSizeSignal;
    sigemptyset(&fileSize.sa_mask);
    fileSize.sa_flags = SA_RESTART;
    replace(SIGXFSZ, fileSize);
    m_active = true;
}

TerminalSignals::~TerminalSignals() {
    if (!m_active) return;
    // From here on every handler left in place acts as its signal's default.
    g_target.active = 0;
    g_target.holding = 0;
    for (const auto& [signal, old] : m_replaced)
        sigaction(signal, &old, nullptr);
    // The handlers left in place may still need their stack; another one is given back.
    if ((m_oldAltStack.ss_flags & SS_DISABLE) == 0 && m_oldAltStack.ss_sp != g_target.altStack)
        sigaltstack(&m_oldAltStack, nullptr);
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
                case 'Z':
                    m_waiting.push_back(SignalEvent::stop);
                    break;
                case 'C':
                    m_waiting.push_back(SignalEvent::resume);
                    break;
                case 'T':
                    m_waiting.push_back(SignalEvent::terminate);
                    m_endSeen = true;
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

void TerminalSignals::setHolding(bool holding) {
    if (m_active) g_target.holding = holding ? 1 : 0;
}

void TerminalSignals::stopProcess() {
    if (!m_active || !m_stopCaught) return;
    struct sigaction stop {};
    stop.sa_handler = SIG_DFL;
    sigemptyset(&stop.sa_mask);
    struct sigaction caught {};
    sigaction(SIGTSTP, &stop, &caught);
    ::raise(SIGTSTP);
    sigaction(SIGTSTP, &caught, nullptr);
}

}  // namespace kofferix
