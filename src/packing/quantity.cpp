// SPDX-License-Identifier: MIT
#include "packing/quantity.h"

#include "console/textconv.h"

namespace kofferix {

std::optional<std::int16_t> tripQuantity(std::string_view rateText, float tripDays) {
    const double rate = textToNumber(rateText);
    if (rate == 0) return std::nullopt;
    // Narrowed to single before rounding, so the rounding sees the single value: 0.5 for 5 days is
    // 2.5, giving 2.
    const float quantity = toSingle(rate * static_cast<double>(tripDays));
    return roundToInteger(quantity);
}

}  // namespace kofferix
