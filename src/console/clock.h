// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>

namespace kofferix {

// One reading of the local wall clock, with hundredths of a second as the clock gives them.
struct ClockReading {
    int year = 1980;
    int month = 1;  // 1 to 12
    int day = 1;    // 1 to 31
    int hour = 0;   // 0 to 23
    int minute = 0;
    int second = 0;
    int hundredths = 0;
};

// The system clock: the time of day for texts and logs, and a steady clock for elapsed waits.
class Clock {
public:
    virtual ~Clock() = default;
    // The local date and time now.
    virtual ClockReading now() = 0;
    // A steady time that never jumps, for measuring elapsed time across midnight.
    virtual std::chrono::milliseconds steady() = 0;
};

}  // namespace kofferix
