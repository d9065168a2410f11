// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>

#include "platform/terminal_signals.h"

namespace kofferix {

// What a wait on a slow printer watches besides the printer: the terminal session. A hang-up or a
// termination request among its signals, or the loss of the terminal itself, ends the wait. An empty
// watch (no signals, no terminal) lets the wait end only by its target or its time limit.
struct EndWatch {
    TerminalSignals* signals = nullptr;
    int terminalFd = -1;  // the terminal's input, polled for its hang-up only (never for its keys)
};

// How a wait ended.
enum class WaitOutcome { ready, timedOut, ended };

// Waits without using CPU until `fd` reports one of `events` (POLLOUT: it takes bytes again; POLLIN:
// a process descriptor's process has ended), `limit` has passed, or the program must end as `watch`
// says. A negative `fd` is not watched: the wait is then a sleep that an end cuts short.
WaitOutcome waitForTarget(int fd, short events, const EndWatch& watch, std::chrono::milliseconds limit);

}  // namespace kofferix
