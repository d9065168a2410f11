// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// The terminal's answer to a query of one of its own colours: Esc ] 11 ; ? asks for the default
// background, and the terminal answers Esc ] 11 ; rgb:RRRR/GGGG/BBBB (10 the default foreground, 12
// the cursor). Pure: the answer comes in as the text between the string's introducer and its end.
namespace kofferix {

struct ColorReport {
    // Which colour: 10 the default foreground, 11 the default background, 12 the cursor.
    int slot = 0;
    // Its red, green and blue, each 0-65535.
    std::uint16_t red = 0;
    std::uint16_t green = 0;
    std::uint16_t blue = 0;
    friend bool operator==(const ColorReport&, const ColorReport&) = default;

    // Whether the colour is black as far as any screen can show: each component 0 in eight bits.
    bool black() const { return red < 0x100 && green < 0x100 && blue < 0x100; }
};

// The query of the default background, the answer ended by BEL as the query is.
inline constexpr std::string_view kBackgroundQuery = "\033]11;?\a";

// The report in `text` ("11;rgb:0000/0000/0000": the slot, then one to four hexadecimal digits for
// each component), or nothing when it is none: another command, another colour form, or garbage.
std::optional<ColorReport> colorReportOf(std::string_view text);

}  // namespace kofferix
