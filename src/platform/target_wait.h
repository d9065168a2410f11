// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <functional>

#include "platform/terminal_signals.h"

namespace kofferix {

// What a wait on a slow printer watches besides the printer: the terminal session. A hang-up or a
// termination request among its signals, or the loss of the terminal itself, ends the wait. An empty
// watch (no signals, no terminal) lets the wait end only by its target or its time limit.
struct EndWatch {
    TerminalSignals* signals = nullptr;
    int terminalFd = -1;  // the terminal's input, polled for its hang-up (and for keys, below)
    // Called when keys come while a wait watches the terminal: takes them and says whether Esc was
    // among them, which stops the wait. Empty: the keys wait for the program as ever.
    std::function<bool()> escapeTyped{};
    // Called when signals came that do not end the wait, for the session to act on them at once (a
    // stop gives the terminal back, a resize draws the screen again). Empty: they wait for it.
    std::function<void()> signalsCame{};
};

// How a wait ended.
enum class WaitOutcome { ready, timedOut, ended, cancelled };

// Waits without using CPU until `fd` reports one of `events` (POLLOUT: it takes bytes again; POLLIN:
// a process descriptor's process has ended), `limit` has passed, the program must end as `watch`
// says, or the user typed Esc where the watch looks at the keys. A negative `fd` is not watched: the wait is
// then a sleep that an end cuts short.
WaitOutcome waitForTarget(int fd, short events, const EndWatch& watch, std::chrono::milliseconds limit);

}  // namespace kofferix
