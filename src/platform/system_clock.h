// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>

#include "console/clock.h"

namespace kofferix {

// The machine's clock: local time from the wall clock, elapsed time from the steady clock, less the
// time the program spent stopped.
class SystemClock : public Clock {
public:
    // The local date and time now, hundredths of a second included.
    ClockReading now() override;
    // Milliseconds on the steady clock, which never jumps with the wall clock, less the time left out.
    std::chrono::milliseconds steady() override;
    // Leaves `stopped` out of the elapsed time from now on: a pause goes on after a stop for the
    // time it still had.
    void leaveOut(std::chrono::milliseconds stopped) { m_leftOut += stopped; }

private:
    std::chrono::milliseconds m_leftOut{0};
};

// The date and time of `seconds` and `nanoseconds` since the epoch, in the local time zone.
ClockReading localReading(long long seconds, long nanoseconds);

}  // namespace kofferix
