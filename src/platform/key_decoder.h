#pragma once

#include <cstdint>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

#include "console/key.h"
#include "platform/charset_decoder.h"

// Turns what the curses library reads from the keyboard into the program's key texts: one byte for an
// ordinary key, the byte 0 and a PC scan code for an extended key. Pure: no terminal is needed.
namespace kofferix {

// One unit of keyboard input as the curses library delivers it: a character, a key code it decoded,
// or a byte in the terminal's character set when that set is not UTF-8.
struct CursesInput {
    enum class Kind { character, keyCode, byte };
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
//
// The terminal's answers to queries are dropped without a sound, whether they come in 7-bit form
// (Esc [) or as 8-bit control codes: control sequences with a private marker (cursor and device
// attribute reports such as Esc [ ? 1 ; 2 c and Esc [ > 0 ; 1 c) or with a reporting final byte
// (Esc [ 24 ; 1 R and the device status, window and mode reports, final n, t, x or $ y), and the
// strings of operating-system commands, device controls and application programs (Esc ] 11 ; rgb:...
// ended by BEL or Esc \, Esc P ... Esc \, Esc _ ... Esc \), however long. Esc ] or Esc P with
// nothing more in the burst is still the keys Esc and "]", or Alt-P.
class KeyDecoder {
public:
    // A decoder that also knows the key codes the library assigned to modified keys: pairs of
    // (key code, scan code).
    explicit KeyDecoder(std::vector<std::pair<int, std::uint8_t>> modifiedKeyCodes = {});

    // Takes bytes of input (CursesInput::Kind::byte) in `charset`, a set other than UTF-8: a
    // character the code page has is that key, any other is refused.
    void useCharset(CharsetDecoder charset);

    // The keys and refusals that `input` completes, in order.
    std::vector<Decoded> feed(CursesInput input);

    // The end of a burst: no more input is waiting. Completes a pending Esc or refuses a cut sequence.
    std::vector<Decoded> idle();

    // Forgets any pending Esc, sequence or character begun.
    void reset();

    // Whether no Esc, sequence, string or character begun is pending.
    bool ground() const { return m_state == State::ground && !(m_charset && m_charset->pending()); }

private:
    enum class State { ground, afterEscape, controlSequence, singleShift, stringStart, string, stringEscape };
    void decodeGround(CursesInput input, std::vector<Decoded>& out);
    void feedByte(std::uint8_t byte, std::vector<Decoded>& out);
    void startControlSequence();
    bool isReply(std::uint32_t finalByte) const;
    void introducerAsKeys(std::vector<Decoded>& out) const;
    Decoded decodeKeyCode(std::uint32_t code) const;

    std::vector<std::pair<int, std::uint8_t>> m_modifiedKeyCodes;
    std::optional<CharsetDecoder> m_charset;
    State m_state = State::ground;
    bool m_stringCarried = false;  // the string under way has gone on across one quiet gap
    int m_sequenceLength = 0;
    bool m_privateMarker = false;          // the control sequence began with one of < = > ?
    bool m_dollar = false;                 // the control sequence holds the intermediate byte $
    std::uint32_t m_stringIntroducer = 0;  // the character after Esc that began a string
};

}  // namespace kofferix
