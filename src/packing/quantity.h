// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace kofferix {

// The quantity of an item with the per-day rate `rateText` for a trip of `tripDays` days: the rate
// times the days in single precision, rounded to a whole number with a half going to the even
// neighbour; nothing when the rate reads as zero. Raises 6 when the product or its rounding cannot be
// held, and as textToNumber raises for the rate.
std::optional<std::int16_t> tripQuantity(std::string_view rateText, float tripDays);

}  // namespace kofferix
