// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <optional>

#include "console/key.h"
#include "console/screen_buffer.h"

namespace kofferix {

// The real screen and keyboard behind the console model. The model paints through `present`; the
// implementation sends only what changed, and redraws by itself when the terminal is resized.
class Terminal {
public:
    virtual ~Terminal() = default;
    // Shows the screen and the cursor as they stand in the model.
    virtual void present(const ScreenBuffer& screen, const CursorState& cursor) = 0;
    // Shows the screen the program ends on: it may go out with the terminal's reset, in the same
    // write, unless something is shown or read before.
    virtual void presentLast(const ScreenBuffer& screen, const CursorState& cursor) {
        present(screen, cursor);
    }
    // The next input, waiting at most `wait` (for ever when empty) without using CPU; empty on timeout.
    virtual std::optional<Key> readInput(std::optional<std::chrono::milliseconds> wait) = 0;
    // Sounds the bell once.
    virtual void beep() = 0;
    // Drops every key typed but not yet read.
    virtual void discardInput() = 0;
};

}  // namespace kofferix
