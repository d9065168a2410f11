// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "console/key.h"
#include "console/screen_buffer.h"

namespace kofferix::testing {

// A compact text of an input event for painting and comparing: "k0,72", "break", "interrupt",
// "hangup", "none".
inline std::string describe(const std::optional<Key>& key) {
    if (!key) return "none";
    if (key->isBreak()) return "break";
    if (key->isInterrupt()) return "interrupt";
    if (key->isTerminalLost()) return "hangup";
    std::string text = "k";
    for (std::size_t i = 0; i < key->text.size(); ++i)
        text += (i ? "," : "") + std::to_string(static_cast<unsigned char>(key->text[i]));
    return text;
}

// Writes `text` into `screen` from (row, column) on, each character in `attr`.
inline void put(ScreenBuffer& screen, int row, int column, std::string_view text, std::uint8_t attr = 0x07) {
    for (const char c : text)
        screen.at(row, column++) = {static_cast<std::uint8_t>(c), attr};
}

}  // namespace kofferix::testing
