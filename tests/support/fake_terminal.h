// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "console/terminal.h"
#include "fake_clock.h"

namespace kofferix::testing {

// Thrown when the program waits for a key that the script does not hold: the run is over.
struct ScriptExhausted {};

// A headless terminal: keys come from a script, frames are kept, the clock moves while it waits.
// A barrier in the script marks keys typed later: discarding input drops the keys before it.
class FakeTerminal final : public Terminal {
public:
    explicit FakeTerminal(FakeClock& clock) : m_clock(clock) {}

    // Queues every byte of `keys` as an ordinary key.
    FakeTerminal& type(std::string_view keys);
    // Queues an extended key (0 followed by its scan code).
    FakeTerminal& extended(int scanCode);
    // Queues Ctrl-Break.
    FakeTerminal& breakKey();
    // Queues a paste of `text` (code page 437), as the terminal marks one.
    FakeTerminal& paste(std::string_view text);
    // Queues an interrupt from outside the keyboard.
    FakeTerminal& interrupt();
    // Queues the loss of the terminal.
    FakeTerminal& hangUp();
    // Keys queued after this are typed after the program has discarded its input.
    FakeTerminal& barrier();
    // Keys queued after this are typed once the program has waited `delay` for them, in one wait or
    // several; discarding input drops only the keys before it.
    FakeTerminal& later(std::chrono::milliseconds delay);

    void present(const ScreenBuffer& screen, const CursorState& cursor) override {
        if (m_frames.empty() || !(m_frames.back() == screen)) m_frames.push_back(screen);
        m_screen = screen;
        m_cursor = cursor;
        m_presentations.push_back({screen, cursor});
        ++m_presents;
    }
    std::optional<Key> readInput(std::optional<std::chrono::milliseconds> wait) override;
    void beep() override { ++m_beeps; }
    void discardInput() override;

    int beeps() const { return m_beeps; }
    int presents() const { return m_presents; }
    const ScreenBuffer& lastScreen() const { return m_screen; }
    const CursorState& lastCursor() const { return m_cursor; }
    bool scriptEmpty() const { return m_script.empty(); }
    // Every distinct screen presented, in order.
    const std::vector<ScreenBuffer>& frames() const { return m_frames; }
    // Every screen and cursor presented, in order, repeats included.
    struct Presentation {
        ScreenBuffer screen;
        CursorState cursor;
    };
    const std::vector<Presentation>& presentations() const { return m_presentations; }

private:
    struct Barrier {};
    struct Delay {
        std::chrono::milliseconds left;
    };
    using Entry = std::variant<Key, Barrier, Delay>;

    FakeClock& m_clock;
    std::deque<Entry> m_script;
    ScreenBuffer m_screen;
    CursorState m_cursor;
    std::vector<ScreenBuffer> m_frames;
    std::vector<Presentation> m_presentations;
    int m_beeps = 0;
    int m_presents = 0;
};

inline FakeTerminal& FakeTerminal::type(std::string_view keys) {
    for (char key : keys)
        m_script.emplace_back(Key::typed(std::string(1, key)));
    return *this;
}

inline FakeTerminal& FakeTerminal::extended(int scanCode) {
    m_script.emplace_back(Key::extended(scanCode));
    return *this;
}

inline FakeTerminal& FakeTerminal::breakKey() {
    m_script.emplace_back(Key::ctrlBreak());
    return *this;
}

inline FakeTerminal& FakeTerminal::paste(std::string_view text) {
    m_script.emplace_back(Key::pasted(std::string(text)));
    return *this;
}

inline FakeTerminal& FakeTerminal::interrupt() {
    m_script.emplace_back(Key::interrupt());
    return *this;
}

inline FakeTerminal& FakeTerminal::hangUp() {
    m_script.emplace_back(Key::terminalLost());
    return *this;
}

inline FakeTerminal& FakeTerminal::barrier() {
    m_script.emplace_back(Barrier{});
    return *this;
}

inline FakeTerminal& FakeTerminal::later(std::chrono::milliseconds delay) {
    m_script.emplace_back(Delay{delay});
    return *this;
}

inline std::optional<Key> FakeTerminal::readInput(std::optional<std::chrono::milliseconds> wait) {
    if (!m_script.empty() && std::holds_alternative<Delay>(m_script.front())) {
        Delay& delay = std::get<Delay>(m_script.front());
        if (wait && *wait < delay.left) {
            m_clock.advance(*wait);
            delay.left -= *wait;
            return std::nullopt;
        }
        m_clock.advance(delay.left);
        if (wait) *wait -= delay.left;
        m_script.pop_front();
        return readInput(wait);
    }
    if (!m_script.empty() && std::holds_alternative<Key>(m_script.front())) {
        Key key = std::get<Key>(m_script.front());
        m_script.pop_front();
        return key;
    }
    if (wait) {
        m_clock.advance(*wait);
        return std::nullopt;
    }
    if (m_script.empty()) throw ScriptExhausted{};
    m_script.pop_front();  // a barrier: waiting for ever reaches the keys typed later
    return readInput(wait);
}

inline void FakeTerminal::discardInput() {
    while (!m_script.empty() && std::holds_alternative<Key>(m_script.front()))
        m_script.pop_front();
}

}  // namespace kofferix::testing
