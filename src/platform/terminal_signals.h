// SPDX-License-Identifier: MIT
#pragma once

#include <signal.h>
#include <termios.h>

#include <array>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/unique_fd.h"

namespace kofferix {

// A signal the terminal turns into input or a redraw.
enum class SignalEvent { interrupt, hangUp, resize };

// The signal handlers of an open terminal session. An interrupt, a hang-up, a termination request and
// a window-size change are written to a self-pipe, to be read in the input loop. Every other signal
// whose default action ends the process (a crash, an abort, SIGUSR1, SIGALRM, a SIGPIPE sent by
// another process and the like) restores the saved terminal mode and writes the reset sequence at
// once, then ends the process by the same signal as it would have. The SIGPIPE a write to a pipe
// without a reader raises is let pass, so that the write fails with EPIPE; SIGXFSZ is ignored, so
// that a write past the file-size limit fails with EFBIG. Only one instance may be active at a time.
class TerminalSignals {
public:
    // Installs the handlers; a fatal signal restores `saved` on `inputFd` and writes the reset to
    // `outputFd`.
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

    // Whether a hang-up or a termination request has come since the handlers were installed. The
    // signals it meets on the way stay waiting for `take`, and the wake-up descriptor is no longer
    // readable for them.
    bool endRequested();

    // The bytes a fatal signal writes to the terminal before the process ends (leave the alternate
    // screen, show the cursor and the like); at most a few hundred bytes are kept.
    void setCrashReset(std::string_view bytes);

private:
    void collect();

    static constexpr std::array<int, 4> kEventSignals = {SIGINT, SIGTERM, SIGHUP, SIGWINCH};

    bool m_active = false;
    bool m_endSeen = false;
    std::vector<SignalEvent> m_waiting;  // read from the pipe, not yet taken
    UniqueFd m_pipeRead;
    UniqueFd m_pipeWrite;  // the handlers write to it
    std::array<struct sigaction, kEventSignals.size()> m_oldEvent{};
    std::vector<std::pair<int, struct sigaction>> m_oldFatal;
    struct sigaction m_oldFileSize {};
    std::unique_ptr<char[]> m_altStack;
    stack_t m_oldAltStack{};
};

}  // namespace kofferix
