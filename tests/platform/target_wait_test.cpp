// SPDX-License-Identifier: MIT
#include "platform/target_wait.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "platform/terminal_signals.h"

namespace kofferix {
namespace {

TEST(TargetWait, SignalsThatDoNotEndTheWaitAreHandedOnMeanwhile) {
    // A window-size change comes before the wait, then another during it; the session takes each
    // as it comes, and a termination request it sends itself on the second ends the wait.
    TerminalSignals signals(-1, -1, termios{});
    ASSERT_TRUE(signals.active());
    std::vector<SignalEvent> taken;
    EndWatch watch{&signals, -1};
    watch.signalsCame = [&] {
        for (const SignalEvent event : signals.take())
            taken.push_back(event);
        const auto resizes = std::count(taken.begin(), taken.end(), SignalEvent::resize);
        if (resizes == 1) kill(getpid(), SIGWINCH);
        if (resizes == 2) kill(getpid(), SIGTERM);
    };
    kill(getpid(), SIGWINCH);
    const WaitOutcome outcome = waitForTarget(-1, 0, watch, std::chrono::minutes{10});
    EXPECT_EQ(outcome, WaitOutcome::ended);
    EXPECT_EQ(taken, (std::vector<SignalEvent>{SignalEvent::resize, SignalEvent::resize}));
    EXPECT_EQ(signals.take(), std::vector<SignalEvent>{SignalEvent::terminate});
}

}  // namespace
}  // namespace kofferix
