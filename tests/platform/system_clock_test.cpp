// SPDX-License-Identifier: MIT
#include "platform/system_clock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace kofferix {
namespace {

// Pins the time zone to UTC, converts one fixed instant and puts the zone back before checking the
// fields, so the expected values hold on a machine in any zone.
TEST(SystemClock, LocalReadingCarriesHundredths) {
    const char* old = std::getenv("TZ");
    // Copied because setenv may invalidate the text getenv points to; nullopt keeps an unset TZ
    // apart from an empty one.
    const std::optional<std::string> saved = old ? std::optional<std::string>(old) : std::nullopt;
    setenv("TZ", "UTC0", 1);
    tzset();
    // 1991-03-05 23:59:59.999 UTC: hundredths are cut, not rounded up into the next day.
    const ClockReading r = localReading(668217599, 999'000'000);
    if (saved)
        setenv("TZ", saved->c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
    EXPECT_EQ(r.year, 1991);
    EXPECT_EQ(r.month, 3);
    EXPECT_EQ(r.day, 5);
    EXPECT_EQ(r.hour, 23);
    EXPECT_EQ(r.minute, 59);
    EXPECT_EQ(r.second, 59);
    EXPECT_EQ(r.hundredths, 99);
}

}  // namespace
}  // namespace kofferix
