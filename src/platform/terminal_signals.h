#pragma once

#include <signal.h>
#include <termios.h>

#include <array>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/unique_fd.h"

namespace kofferix {

// A signal the terminal turns into input or a redraw.
enum class SignalEvent { interrupt, hangUp, resize };

// The signal handlers of an open terminal session. An interrupt, a hang-up, a termination request and
// a window-size change are written to a self-pipe, to be read in the input loop; a crash (a fault, an
// abort) restores the saved terminal mode and writes the reset sequence at once, then dies of the
// signal as it would have. Only one instance may be active at a time.
class TerminalSignals {
public:
    // Installs the handlers; a crash restores `saved` on `inputFd` and writes the reset to `outputFd`.
    TerminalSignals(int inputFd, int outputFd, const termios& saved);
    // Puts back the handlers that were there before.
    ~TerminalSignals();
    TerminalSignals(const TerminalSignals&) = delete;
    TerminalSignals& operator=(const TerminalSignals&) = delete;

    // Whether the handlers were installed (false when another instance is active or no pipe was made).
    bool active() const { return m_active; }

    // A descriptor that becomes readable when a signal is waiting to be taken.
    int wakeFd() const;

    // The signals caught since the last call, in order.
    std::vector<SignalEvent> take();

    // The bytes a crash writes to the terminal before it dies (leave the alternate screen, show the
    // cursor and the like); at most a few hundred bytes are kept.
    void setCrashReset(std::string_view bytes);

private:
    static constexpr std::array<int, 4> kEventSignals = {SIGINT, SIGTERM, SIGHUP, SIGWINCH};
    static constexpr std::array<int, 6> kCrashSignals = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGQUIT};

    bool m_active = false;
    UniqueFd m_pipeRead;
    UniqueFd m_pipeWrite;  // the handlers write to it
    std::array<struct sigaction, kEventSignals.size()> m_oldEvent{};
    std::array<struct sigaction, kCrashSignals.size()> m_oldCrash{};
    std::unique_ptr<char[]> m_altStack;
    stack_t m_oldAltStack{};
};

}  // namespace kofferix
