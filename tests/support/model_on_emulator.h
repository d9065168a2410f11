// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "console/screen_buffer.h"
#include "support/emulated_terminal.h"

// Whether what a terminal emulator shows is the screen model: glyphs, and colours as the emulator
// shows them in its scheme, so that a colour left to the terminal's own counts only where the
// scheme happens to have it.
namespace kofferix::testing {

// The first cell where `shown` differs from `model`, described, or empty. `colors` is what the
// terminal type shows: 16 colours, 8 (bright foregrounds as bold) or 0, where a coloured background
// is reverse video and a bright foreground bold, in the terminal's own colours. A blank shows only
// its background. With `drawnCursor`, the cell under that cursor, which the terminal has drawn as the
// cursor, is left out.
std::string firstDifference(const EmulatedTerminal& shown, const ScreenBuffer& model, int colors,
                            const CursorState* drawnCursor = nullptr);

// Whether the cursor of `shown` is where and as `cursor` says, described where it is not.
std::string cursorDifference(const EmulatedTerminal& shown, const CursorState& cursor);

// The same for a cursor drawn in its cell, on a terminal with `colors` colours (16, or 8 with bright
// foregrounds bold): the terminal's own cursor hidden, and the cell under an underline cursor
// underlined in the colour of the text typed there, under a half-block cursor filled with that
// colour, its glyph in the model's background.
std::string drawnCursorDifference(const EmulatedTerminal& shown, const ScreenBuffer& model,
                                  const CursorState& cursor, int colors);

}  // namespace kofferix::testing
