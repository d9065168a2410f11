#pragma once

#include <chrono>
#include <functional>

#include "platform/clock.h"

namespace kofferix {

// The machine's clock: local time from the wall clock, elapsed time from the steady clock.
class SystemClock : public Clock {
public:
    // How a wait is spent; the terminal offers one that keeps the screen redrawn while it waits.
    using Sleeper = std::function<void(std::chrono::milliseconds)>;

    // A clock whose waits are plain sleeps, or spent in `sleeper` when one is given.
    explicit SystemClock(Sleeper sleeper = {});

    // The local date and time now, hundredths of a second included.
    ClockReading now() override;
    // Milliseconds on the steady clock, which never jumps with the wall clock.
    std::chrono::milliseconds steady() override;
    // Sleeps for `duration` (nothing for a zero or negative one).
    void sleepFor(std::chrono::milliseconds duration) override;

private:
    Sleeper m_sleeper;
};

// The date and time of `seconds` and `nanoseconds` since the epoch, in the local time zone.
ClockReading localReading(long long seconds, long nanoseconds);

}  // namespace kofferix
