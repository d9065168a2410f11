// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>

#include "console/clock.h"

namespace kofferix::testing {

// A clock that starts at a fixed moment and moves only when the program waits or a test advances it.
class FakeClock final : public Clock {
public:
    explicit FakeClock(ClockReading start = {2024, 3, 9, 8, 15, 42, 0}) : m_start(start) {}

    ClockReading now() override;
    std::chrono::milliseconds steady() override { return m_elapsed; }

    // Moves time on by `duration`.
    void advance(std::chrono::milliseconds duration) { m_elapsed += duration; }
    // Sets the wall clock to `reading` from now on.
    void set(ClockReading reading) {
        m_start = reading;
        m_base = m_elapsed;
    }

private:
    ClockReading m_start;
    std::chrono::milliseconds m_elapsed{0};
    std::chrono::milliseconds m_base{0};
};

inline ClockReading FakeClock::now() {
    // Wall time moves with the elapsed time; the date is kept (no test runs across midnight by
    // accident: a test that wants midnight sets the clock next to it).
    ClockReading t = m_start;
    long long hundredths =
        ((t.hour * 60LL + t.minute) * 60 + t.second) * 100 + t.hundredths + (m_elapsed - m_base).count() / 10;
    hundredths %= 24LL * 3600 * 100;
    t.hundredths = static_cast<int>(hundredths % 100);
    t.second = static_cast<int>(hundredths / 100 % 60);
    t.minute = static_cast<int>(hundredths / 6000 % 60);
    t.hour = static_cast<int>(hundredths / 360000);
    return t;
}

}  // namespace kofferix::testing
