// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

// How a cell's colour attribute becomes terminal colours. The text palette and the terminal's ANSI
// colours order red and blue the other way round (palette 1 is blue, ANSI 1 is red), so bits 0 and 2
// swap; brown is ANSI yellow. Pure: no terminal is needed.
namespace kofferix {

// What the terminal can show: 16 colours, 8 colours (bright foregrounds drawn bold), or none.
enum class ColorMode { sixteen, eight, none };

// A colour pair number and the attributes to draw a cell with.
struct CellStyle {
    short pair = 0;
    bool bold = false;
    bool blink = false;
    bool reverse = false;
    friend bool operator==(const CellStyle&, const CellStyle&) = default;
};

// The pair's foreground and background as ANSI colour numbers.
struct PairColors {
    short foreground = 7;
    short background = 0;
    friend bool operator==(const PairColors&, const PairColors&) = default;
};

// With 16 colours, pair 0 is the terminal's own default colours, so that the reset the library sends
// after every update is short, and light grey on black has a pair of its own. With 8 colours there
// is no pair to spare: pair 0 itself is light grey on black.
inline constexpr short kLightGreyOnBlackPair = 128;

// The ANSI colour number (0-15) of a palette index (0-15).
int ansiColorOf(int paletteIndex);

// The mode for a terminal with `colors` colours. Each cell's colours are set as such, so the colour
// pairs a terminal declares do not matter.
ColorMode colorModeFor(int colors);

// The pair of an ANSI foreground (0-15) on an ANSI background (0-7): (7 - fg) * 8 + bg for the eight
// dark foregrounds, 64 more for the bright ones, so light grey on black is pair 0, which needs no set-up.
short pairNumberOf(int ansiForeground, int ansiBackground);

// The colours of pair `pair`, the inverse of pairNumberOf.
PairColors colorsOfPair(short pair);

// How a cell with attribute `attr` (bits 0-3 foreground, 4-6 background, 7 blinking) is drawn.
CellStyle cellStyleOf(std::uint8_t attr, ColorMode mode);

}  // namespace kofferix
