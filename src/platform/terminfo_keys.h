#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The keys a terminal sends as sequences of bytes, bound to the key codes the key decoder takes, and
// the matching of what the terminal sent against them. Pure: the terminal's entry comes in as text.
namespace kofferix {

// Byte sequences bound to key codes.
class KeySequences {
public:
    // What the start of some input is: no bound sequence begins with it (its first byte is itself),
    // the beginning of a bound sequence that needs more bytes, or a bound sequence of `length` bytes.
    struct Match {
        enum class Kind { none, partial, key };
        Kind kind = Kind::none;
        int code = 0;
        std::size_t length = 0;
        friend bool operator==(const Match&, const Match&) = default;
    };

    // Binds `bytes` to `code`, in place of any code they had; empty bytes are ignored.
    void bind(std::string_view bytes, int code);

    // The code `bytes` are bound to; -1 when they are only the beginning of a longer bound sequence;
    // 0 when neither.
    int defined(std::string_view bytes) const;

    // The start of `input` as a key: the shortest bound sequence it begins with wins.
    Match match(std::string_view input) const;

    bool empty() const { return m_bound.empty(); }

private:
    std::map<std::string, int, std::less<>> m_bound;
};

// The key table of a terminal and the codes its modified keys got, for the key decoder.
struct TerminalKeys {
    KeySequences sequences;
    std::vector<std::pair<int, std::uint8_t>> modifiedKeyCodes;
};

// A string capability of a terminal's entry: its name ("kcuu1", "kLFT5") and its value.
struct Capability {
    std::string name;
    std::string value;
};

// The key table from the string capabilities of a terminal's entry whose names begin with "k":
// each predefined key capability on its key code (one the decoder refuses for keys it does not
// know), each extended one on a code of its own; then the common cursor and editing sequences the
// entry leaves out, and the modified keys, named by the entry or in the xterm form. `predefinedCount`
// is how many of `capabilities` (the first ones) are predefined.
TerminalKeys terminalKeys(const std::vector<Capability>& capabilities, std::size_t predefinedCount);

}  // namespace kofferix
