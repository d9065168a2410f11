// SPDX-License-Identifier: MIT
#include "terminal/color_map.h"

namespace kofferix {

// Bits 1 and 3 stay while bits 0 and 2 trade places: palette 6 (0110) becomes ANSI 3 (0011).
int ansiColorOf(int paletteIndex) {
    const int i = paletteIndex & 15;
    return (i & 0b1010) | ((i & 1) << 2) | ((i >> 2) & 1);
}

ColorMode colorModeFor(int colors) {
    if (colors >= 16) return ColorMode::sixteen;
    if (colors >= 8) return ColorMode::eight;
    return ColorMode::none;
}

// Results run from 0 to 127, which leaves 128 free for kLightGreyOnBlackPair. White (15) on blue
// (4) gives 64 + 0 + 4 = 68.
short pairNumberOf(int ansiForeground, int ansiBackground) {
    const int bright = ansiForeground >= 8 ? 64 : 0;
    return static_cast<short>(bright + (7 - (ansiForeground & 7)) * 8 + (ansiBackground & 7));
}

PairColors colorsOfPair(short pair) {
    // This pair lies outside the formula and must be caught first: the arithmetic below would turn
    // 128 into 15 on 0, white on black.
    if (pair == kLightGreyOnBlackPair) return {7, 0};
    const int bright = pair >= 64 ? 8 : 0;
    const int rest = pair & 63;
    return {static_cast<short>(bright + 7 - rest / 8), static_cast<short>(rest % 8)};
}

CellStyle cellStyleOf(std::uint8_t attr, ColorMode mode) {
    const int foreground = attr & 15;
    const int background = (attr >> 4) & 7;
    CellStyle style;
    style.blink = (attr & 0x80) != 0;
    switch (mode) {
        case ColorMode::sixteen:
            style.pair = pairNumberOf(ansiColorOf(foreground), ansiColorOf(background));
            if (style.pair == 0) style.pair = kLightGreyOnBlackPair;
            break;
        case ColorMode::eight:
            // Dropping the bright bit keeps the pair below 64; bold stands in for it. Attribute
            // 0x1E has foreground 14, reduced to 6 (ANSI 3), on background 1 (ANSI 4): pair 36,
            // bold.
            style.pair = pairNumberOf(ansiColorOf(foreground & 7), ansiColorOf(background));
            style.bold = foreground >= 8;
            break;
        case ColorMode::none:
            // Without colours, a coloured background shows as reverse video and bright text as bold.
            style.bold = foreground >= 8;
            style.reverse = background != 0;
            break;
    }
    return style;
}

}  // namespace kofferix
