// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "console/key.h"
#include "terminal/color_report.h"

// The keys a terminal sends as sequences of bytes, each bound to the key of the program it stands
// for, and the matching of what the terminal sent against them. Pure: the terminal's entry comes in
// as text.
namespace kofferix {

// Input that makes no key the program knows; the terminal answers it with a bell.
struct Refusal {
    friend bool operator==(const Refusal&, const Refusal&) = default;
};

// What a key sequence, or any input, stands for: a key of the program, a refusal, or (never from a
// key sequence) the terminal's answer to a query of one of its colours, which is no key.
using Decoded = std::variant<Key, Refusal, ColorReport>;

// Byte sequences bound to what they stand for.
class KeySequences {
public:
    // What the start of some input is: no bound sequence begins with it (its first byte is itself),
    // the beginning of a bound sequence that needs more bytes, or the bound sequence of `length`
    // bytes that stands for `key`.
    struct Match {
        enum class Kind { none, partial, key };
        Kind kind = Kind::none;
        Decoded key = Refusal{};
        std::size_t length = 0;
        friend bool operator==(const Match&, const Match&) = default;
    };

    // Binds `bytes` to `key`, in place of what they stood for; empty bytes are ignored.
    void bind(std::string_view bytes, Decoded key);

    // What `bytes` are as a whole: a bound sequence (kind key), only the beginning of a longer one
    // (partial), or neither (none).
    Match lookUp(std::string_view bytes) const;

    // The start of `input` as a key: the shortest bound sequence it begins with wins.
    Match match(std::string_view input) const;

    bool empty() const { return m_bound.empty(); }

private:
    std::map<std::string, Decoded, std::less<>> m_bound;
};

// A string capability of a terminal's entry: its name ("kcuu1", "kLFT5") and its value.
struct Capability {
    std::string name;
    std::string value;
};

// The key a predefined key capability stands for: the cursor, editing and function keys as their
// PC scan codes (kcuu1 is 0, 72; kf1 is 0, 59; Shift with an arrow gives the arrow), Backspace,
// Enter and the suspend key as their characters; a refusal for a key the program does not have.
Decoded keyOfCapability(std::string_view name);

// The key table from the string capabilities of a terminal's entry whose names begin with "k":
// each predefined key capability on the key it stands for, each extended one refused; then the
// common cursor and editing sequences the entry leaves out, and the modified keys (Ctrl and Alt
// with the cursor and editing keys), named by the entry or in the xterm form. Where the entry gives
// one sequence to two keys, a key of the program wins over a refusal. `predefinedCount` is how many
// of `capabilities` (the first ones) are predefined.
KeySequences terminalKeys(const std::vector<Capability>& capabilities, std::size_t predefinedCount);

}  // namespace kofferix
