// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>

#include "console/clock.h"

namespace kofferix {

// The machine's clock: local time from the wall clock, elapsed time from the steady clock.
class SystemClock : public Clock {
public:
    // The local date and time now, hundredths of a second included.
    ClockReading now() override;
    // Milliseconds on the steady clock, which never jumps with the wall clock.
    std::chrono::milliseconds steady() override;
};

// The date and time of `seconds` and `nanoseconds` since the epoch, in the local time zone.
ClockReading localReading(long long seconds, long nanoseconds);

}  // namespace kofferix
