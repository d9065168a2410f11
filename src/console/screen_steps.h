// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <string>
#include <string_view>

#include "console/console.h"
#include "console/step_runner.h"

namespace kofferix {

// The pieces every screen is drawn from: a text in its colours, the title banner and the one-line
// notice on row 23.

// Shows `text` from row `row`, column `column` in `foreground` on `background` with a line end, then
// sets the colours back to 7 on 0.
void showText(Console& console, int row, int column, int foreground, int background, std::string_view text);

// The first steps of every screen: clears the screen and draws the title line on row 1; leaves 7 on
// 0 and the cursor at row 2.
void titleBanner(Console& console, StepRunner& steps);

// Puts a one-line message centred on row 23 in bright white on red, after a beep; a message too long
// to be centred starts at column 1, cut to the row.
void placeNotice(Console& console, std::string_view message);

// The columns of a screen row, which a message must fit in.
inline constexpr std::size_t kRowColumns = 80;

// `text` as it fits in `width` columns: whole when it does, else "..." and as much of its end as
// fits (a file name keeps the part that tells one file from another).
std::string fitFromEnd(std::string_view text, std::size_t width);

// Shows a one-line message on row 23 as placeNotice does for 1.5 s, then blanks the row. A failure
// while showing it is the step runner's business; the notice never raises.
void showNotice(Console& console, StepRunner& steps, std::string_view message);

// Shows a one-line message on row 23 as placeNotice does until a key is pressed, or for `limit` at
// most, then blanks the row: a message to be read. Keys typed before it was shown are discarded,
// so that none ends it unseen; the key that ends it is taken. The notice never raises.
void showStandingNotice(Console& console, StepRunner& steps, std::string_view message,
                        std::chrono::milliseconds limit);

}  // namespace kofferix
