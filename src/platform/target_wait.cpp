// SPDX-License-Identifier: MIT
#include "platform/target_wait.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>

namespace kofferix {

namespace {
using SteadyClock = std::chrono::steady_clock;

constexpr short kLost = POLLHUP | POLLERR | POLLNVAL;

bool endRequested(const EndWatch& watch) {
    return watch.signals != nullptr && watch.signals->endRequested();
}
}  // namespace

WaitOutcome waitForTarget(int fd, short events, const EndWatch& watch, std::chrono::milliseconds limit) {
    const auto deadline = SteadyClock::now() + limit;
    for (;;) {
        if (endRequested(watch)) return WaitOutcome::ended;
        if (watch.signalsCame && watch.signals->eventsWaiting()) watch.signalsCame();
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - SteadyClock::now()).count();
        if (left <= 0) return WaitOutcome::timedOut;
        pollfd fds[3] = {{fd, events, 0},
                         {watch.signals != nullptr ? watch.signals->wakeFd() : -1, POLLIN, 0},
                         {watch.terminalFd, static_cast<short>(watch.escapeTyped ? POLLIN : 0), 0}};
        const int ready = poll(fds, 3, static_cast<int>(std::min<long long>(left, 24LL * 3600 * 1000)));
        if (ready < 0 && errno != EINTR && errno != EAGAIN) return WaitOutcome::timedOut;  // cannot wait
        if (ready <= 0) continue;
        if ((fds[2].revents & kLost) != 0) return WaitOutcome::ended;
        if ((fds[2].revents & POLLIN) != 0 && watch.escapeTyped()) return WaitOutcome::cancelled;
        // A target that has failed is ready too: the next write or wait says how.
        if (fds[0].revents != 0) return WaitOutcome::ready;
        // A signal came: endRequested takes it, and keeps what is not an end for the terminal.
    }
}

}  // namespace kofferix
