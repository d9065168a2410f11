// SPDX-License-Identifier: MIT
#include "terminal/cursor_color.h"

#include <array>
#include <string_view>
#include <utility>

namespace kofferix {
namespace {

// The 16 colours of the text palette: blue, green, cyan, red, magenta, brown, light grey, and
// their bright forms.
// clang-format off
constexpr std::array<const char*, 16> kPaletteSpecs = {
    "#000000", "#0000aa", "#00aa00", "#00aaaa", "#aa0000", "#aa00aa", "#aa5500", "#aaaaaa",  // 0-7
    "#555555", "#5555ff", "#55ff55", "#55ffff", "#ff5555", "#ff55ff", "#ffff55", "#ffffff",  // 8-15
};
// clang-format on

}  // namespace

CursorColor::CursorColor(std::string setFormat, std::string reset)
    : m_setFormat(std::move(setFormat)), m_reset(std::move(reset)) {}

std::string CursorColor::set(int paletteIndex) const {
    if (!available()) return {};
    const std::string spec = colorSpecOf(paletteIndex);
    return expandTerminfo(m_setFormat, {std::string_view(spec)}, m_variables);
}

std::string colorSpecOf(int paletteIndex) {
    return kPaletteSpecs[static_cast<std::size_t>(paletteIndex & 0x0F)];
}

}  // namespace kofferix
