// SPDX-License-Identifier: MIT
#include "terminal/color_report.h"

namespace kofferix {
namespace {

// One component of an X11 colour (rgb:RRRR/GGGG/BBBB): one to four hexadecimal digits, scaled to 16 bits
// ("f" is as bright as "ffff").
std::optional<std::uint16_t> componentOf(std::string_view digits) {
    // An empty component would make the divisor below zero. With four digits at most, the value
    // stays within 0xFFFF, and its product with 0xFFFF still fits 32 bits.
    if (digits.empty() || digits.size() > 4) return std::nullopt;
    unsigned value = 0;
    for (const char c : digits) {
        unsigned digit = 0;
        if (c >= '0' && c <= '9') {
            digit = static_cast<unsigned>(c - '0');
        } else if (c >= 'a' && c <= 'f') {
            digit = static_cast<unsigned>(c - 'a' + 10);
        } else if (c >= 'A' && c <= 'F') {
            digit = static_cast<unsigned>(c - 'A' + 10);
        } else {
            return std::nullopt;
        }
        value = value * 16 + digit;
    }
    // The largest value of that many digits maps to 0xFFFF: "8" gives 8 * 65535 / 15 = 0x8888, and
    // "80" gives 128 * 65535 / 255 = 0x8080.
    const unsigned largest = (1U << (4 * digits.size())) - 1;
    return static_cast<std::uint16_t>(value * 0xFFFFU / largest);
}

}  // namespace

std::optional<ColorReport> colorReportOf(std::string_view text) {
    ColorReport report;
    if (text.starts_with("10;")) {
        report.slot = 10;
    } else if (text.starts_with("11;")) {
        report.slot = 11;
    } else if (text.starts_with("12;")) {
        report.slot = 12;
    } else {
        return std::nullopt;
    }
    text.remove_prefix(3);
    if (!text.starts_with("rgb:")) return std::nullopt;
    text.remove_prefix(4);
    std::uint16_t* const components[] = {&report.red, &report.green, &report.blue};
    for (std::size_t i = 0; i < 3; ++i) {
        const std::size_t slash = text.find('/');
        // The first two components need a slash after them and the third must have none, so both
        // "rgb:0/0" and "rgb:0/0/0/0" are refused.
        if ((i < 2) == (slash == std::string_view::npos)) return std::nullopt;
        const std::optional<std::uint16_t> component = componentOf(text.substr(0, slash));
        if (!component) return std::nullopt;
        *components[i] = *component;
        // In the last round slash is npos, and npos + 1 would wrap to 0, so the whole remainder is
        // removed instead.
        text.remove_prefix(i < 2 ? slash + 1 : text.size());
    }
    return report;
}

}  // namespace kofferix
