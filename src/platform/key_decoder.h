#pragma once

#include <cstdint>
#include <utility>
#include <variant>
#include <vector>

#include "console/key.h"

// Turns what the curses library reads from the keyboard into the program's key texts: one byte for an
// ordinary key, the byte 0 and a PC scan code for an extended key. Pure: no terminal is needed.
namespace kofferix {

// One unit of keyboard input as the curses library delivers it: a character, or a key code it decoded.
struct CursesInput {
    enum class Kind { character, keyCode };
    Kind kind = Kind::character;
    std::uint32_t value = 0;
};

// Input that makes no key the program knows; the terminal answers it with a bell.
struct Refusal {
    friend bool operator==(const Refusal&, const Refusal&) = default;
};

// What one unit of input (or the end of a burst) yields: an ordinary key to deliver, or a refusal.
using Decoded = std::variant<Key, Refusal>;

// A key with modifiers that the terminal description names with an extended capability ("kLFT5" is
// Ctrl-Left), the xterm sequence to bind when it does not, and the scan code it gives.
struct ModifiedKey {
    const char* capability;
    const char* xtermSequence;
    std::uint8_t scanCode;
};

// The modified keys the decoder knows: Ctrl and Alt with the cursor and editing keys.
const std::vector<ModifiedKey>& modifiedKeys();

// Sequences for the cursor and editing keys in both of the forms terminals send (normal and
// application mode), with the curses key code each stands for; bound where the terminal description
// leaves them out, so that a terminal that ignores the keypad mode still has working arrows.
const std::vector<std::pair<const char*, int>>& commonKeySequences();

// The Alt scan code of a letter or digit typed after Esc ("q" and "Q" give 16), or 0 when it has none.
std::uint8_t altScanCodeOf(char32_t character);

// Decodes a stream of curses input. Esc followed at once by a letter is that Alt key; Esc followed at
// once by an escape sequence the library did not recognise swallows the sequence with a refusal; Esc
// with nothing after it is the Esc key, decided when the burst of input ends.
class KeyDecoder {
public:
    // A decoder that also knows the key codes the library assigned to modified keys: pairs of
    // (key code, scan code).
    explicit KeyDecoder(std::vector<std::pair<int, std::uint8_t>> modifiedKeyCodes = {});

    // The keys and refusals that `input` completes, in order.
    std::vector<Decoded> feed(CursesInput input);

    // The end of a burst: no more input is waiting. Completes a pending Esc or refuses a cut sequence.
    std::vector<Decoded> idle();

    // Forgets any pending Esc or sequence.
    void reset() { m_state = State::ground; }

    // Whether no Esc or sequence is pending.
    bool ground() const { return m_state == State::ground; }

private:
    enum class State { ground, afterEscape, controlSequence, singleShift };
    void decodeGround(CursesInput input, std::vector<Decoded>& out) const;
    Decoded decodeKeyCode(std::uint32_t code) const;

    std::vector<std::pair<int, std::uint8_t>> m_modifiedKeyCodes;
    State m_state = State::ground;
    int m_sequenceLength = 0;
};

}  // namespace kofferix
