// SPDX-License-Identifier: MIT
#pragma once

#include <signal.h>
#include <termios.h>

#include <array>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/unique_fd.h"

namespace kofferix {

// A signal the terminal session acts on in its input loop: an interrupt, a termination request
// (SIGTERM), a hang-up (SIGHUP), a window-size change, a stop request (SIGTSTP) and the going on
// after a stop (SIGCONT).
enum class SignalEvent { interrupt, terminate, hangUp, resize, stop, resume };

// The signal handlers of an open terminal session. The signals of the events are written to a
// self-pipe, to be read in the input loop. Every other signal whose default action ends the process
// (a crash, an abort, SIGUSR1, SIGALRM, a SIGPIPE sent by another process and the like) restores the
// saved terminal mode and writes the reset sequence at once, while the session holds the terminal,
// then ends the process by the same signal as it would have. The SIGPIPE a write to a pipe without
// a reader raises is let pass, so that the write fails with EPIPE; SIGXFSZ is ignored, so that a
// write past the file-size limit fails with EFBIG. A SIGTSTP that the process was started ignoring
// (no job control) stays ignored. Only one instance may be active at a time.
//
// Once the instance is gone, a handler left in place does what the signal's default action does: a
// handler whose signal had its default action before is left there, as it changes nothing, and only
// the others are put back. A session that ends with the process costs no system call per signal.
class TerminalSignals {
public:
    // Installs the handlers; a fatal signal restores `saved` on `inputFd` and writes the reset to
    // `outputFd`.
    TerminalSignals(int inputFd, int outputFd, const termios& saved);
    // Puts back the handlers that did something else before.
    ~TerminalSignals();
    TerminalSignals(const TerminalSignals&) = delete;
    TerminalSignals& operator=(const TerminalSignals&) = delete;

    // Whether the handlers were installed (false when another instance is active or no pipe was made).
    bool active() const { return m_active; }

    // A descriptor that becomes readable when a signal is waiting to be taken.
    int wakeFd() const;

    // Whether signals read from the pipe wait to be taken (the wake-up descriptor no longer says so).
    bool eventsWaiting() const { return !m_waiting.empty(); }

    // The signals caught since the last call, in order.
    std::vector<SignalEvent> take();

    // Whether a hang-up or a termination request has come since the handlers were installed. The
    // signals it meets on the way stay waiting for `take`, and the wake-up descriptor is no longer
    // readable for them.
    bool endRequested();

    // The bytes a fatal signal writes to the terminal before the process ends (leave the alternate
    // screen, show the cursor and the like); at most a few hundred bytes are kept.
    void setCrashReset(std::string_view bytes);

    // Whether the terminal is the session's: only then does a fatal signal write the reset and
    // restore the saved mode (not while the terminal is given back for a stop, nor once it is gone).
    void setHolding(bool holding);

    // Stops the process as SIGTSTP's default action would, the handler put aside meanwhile; returns
    // once the process goes on (at once where the system drops the stop: a job nobody could resume).
    void stopProcess();

private:
    void collect();

    static constexpr std::array<int, 6> kEventSignals = {SIGINT, SIGTERM, SIGHUP, SIGWINCH, SIGCONT, SIGTSTP};

    bool m_active = false;
    bool m_endSeen = false;
    std::vector<SignalEvent> m_waiting;  // read from the pipe, not yet taken
    UniqueFd m_pipeRead;
    UniqueFd m_pipeWrite;  // the handlers write to it
    // The actions the handlers replaced, for those to put back.
    std::vector<std::pair<int, struct sigaction>> m_replaced;
    bool m_stopCaught = false;
    stack_t m_oldAltStack{};
};

}  // namespace kofferix
