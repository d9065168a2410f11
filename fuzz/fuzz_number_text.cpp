// SPDX-License-Identifier: MIT
// Numbers and their texts. Any text reads as a finite number or fails with 6 or 13 only; the text of
// any single-precision number reads back as that number to its seven significant digits, and so does
// the text of whatever a text reads as, when it fits in single precision.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>

#include "console/failure.h"
#include "console/textconv.h"

namespace {

using kofferix::Failure;

void check(bool condition) {
    if (!condition) std::abort();
}

// The text of `value` must read back to `value` within the rounding of its seven digits.
void checkRoundTrip(float value) {
    if (!std::isfinite(value)) return;
    const std::string text = kofferix::numberToText(value);
    check(!text.empty() && text.size() <= 15);
    const double back = kofferix::toSingle(kofferix::textToNumber(text));
    const double magnitude = std::max(std::fabs(static_cast<double>(value)),
                                      static_cast<double>(std::numeric_limits<float>::min()));
    check(std::fabs(back - static_cast<double>(value)) <= 1e-6 * magnitude);
    check((back < 0) == (value < 0) || back == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size >= sizeof(float)) {
        float value = 0;
        std::memcpy(&value, data, sizeof value);
        checkRoundTrip(value);
    }
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        const double number = kofferix::textToNumber(text);
        check(std::isfinite(number));
        try {
            checkRoundTrip(kofferix::toSingle(number));
        } catch (const Failure& failure) {
            check(failure.code == kofferix::error::kOverflow);  // beyond the single range
        }
    } catch (const Failure& failure) {
        check(failure.code == kofferix::error::kOverflow || failure.code == kofferix::error::kTypeMismatch);
    }
    return 0;
}
