// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "terminal/terminfo_expansion.h"

// The cursor's colour, for terminals whose description has the extended capabilities Cs (set the
// cursor colour: a format that takes an X11 colour name as its string parameter) and Cr
// (give the cursor the terminal's own colour back). Without both nothing is ever sent.
namespace kofferix {

class CursorColor {
public:
    // A terminal that cannot colour its cursor.
    CursorColor() = default;
    // From the capabilities' texts, either empty where the description lacks it.
    CursorColor(std::string setFormat, std::string reset);

    // Whether the terminal can colour its cursor and give it its own colour back.
    bool available() const { return !m_setFormat.empty() && !m_reset.empty(); }

    // The bytes that colour the cursor as palette colour `paletteIndex` (0-15, as a cell's foreground
    // is numbered); empty when not available.
    std::string set(int paletteIndex) const;

    // The bytes that give the cursor the terminal's own colour back; empty when not available.
    std::string reset() const { return available() ? m_reset : std::string(); }

private:
    std::string m_setFormat;
    std::string m_reset;
    // Terminfo's static variables of the set format's expansions, kept from one to the next.
    mutable TerminfoVariables m_variables;
};

// The X11 colour name ("#aaaaaa") of palette colour `paletteIndex` (0-15) in the standard
// colours of the 16-colour text palette.
std::string colorSpecOf(int paletteIndex);

}  // namespace kofferix
