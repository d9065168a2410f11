#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "console/screen_buffer.h"

namespace kofferix {

// What the keyboard delivers. A key's text is one byte for an ordinary key, or the byte 0 followed by
// the PC scan code for an extended key (F1 is 0, 59). Ctrl-Break (an interrupt) and the loss of the
// terminal (hang-up, end of input, termination request) are events of their own.
struct InputEvent {
    enum class Kind { key, breakKey, hangUp };
    Kind kind = Kind::key;
    std::string key;
    friend bool operator==(const InputEvent&, const InputEvent&) = default;
};

// The real screen and keyboard behind the console model. The model paints through `present`; the
// implementation sends only what changed, and redraws by itself when the terminal is resized.
class Terminal {
public:
    virtual ~Terminal() = default;
    // Shows the screen and the cursor as they stand in the model.
    virtual void present(const ScreenBuffer& screen, const CursorState& cursor) = 0;
    // The next input, waiting at most `wait` (for ever when empty) without using CPU; empty on timeout.
    virtual std::optional<InputEvent> readInput(std::optional<std::chrono::milliseconds> wait) = 0;
    // Sounds the bell once.
    virtual void beep() = 0;
    // Drops every key typed but not yet read.
    virtual void discardInput() = 0;
};

}  // namespace kofferix
