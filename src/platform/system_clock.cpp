// SPDX-License-Identifier: MIT
#include "platform/system_clock.h"

#include <time.h>

#include <chrono>

namespace kofferix {

// Turns a count of seconds and nanoseconds into local calendar fields, and supplies both the wall
// clock and the elapsed time. The current time takes the same conversion as any given one, while
// elapsed time comes from a separate clock that shares only the left-out total.
ClockReading localReading(long long seconds, long nanoseconds) {
    const auto when = static_cast<time_t>(seconds);
    struct tm local {};
    localtime_r(&when, &local);
    ClockReading reading;
    // The C library counts years from 1900 and months from 0: 124 and 0 mean January 2024.
    reading.year = local.tm_year + 1900;
    reading.month = local.tm_mon + 1;
    reading.day = local.tm_mday;
    reading.hour = local.tm_hour;
    reading.minute = local.tm_min;
    reading.second = local.tm_sec > 59 ? 59 : local.tm_sec;  // a leap second stays inside the minute
    // The division cuts off, so 999,999,999 nanoseconds give 99 and never 100.
    reading.hundredths = static_cast<int>(nanoseconds / 10'000'000);
    return reading;
}

ClockReading SystemClock::now() {
    struct timespec ts {};
    clock_gettime(CLOCK_REALTIME, &ts);
    return localReading(static_cast<long long>(ts.tv_sec), ts.tv_nsec);
}

std::chrono::milliseconds SystemClock::steady() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch()) -
           m_leftOut;
}

}  // namespace kofferix
