// SPDX-License-Identifier: MIT
#include "terminal/terminfo_keys.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace kofferix {
namespace {

struct NamedKey {
    std::string_view capability;
    std::uint8_t scanCode;
};

// The predefined cursor and editing key capabilities and their PC scan codes. Shifted cursor keys
// give the unshifted key's code, as on the PC; the keypad's corner keys are Home, PgUp, End and PgDn.
// clang-format off
constexpr std::array<NamedKey, 28> kCursorKeys = {{
    {"kcuu1", 72}, {"kcud1", 80}, {"kcub1", 75}, {"kcuf1", 77},  // arrows
    {"khome", 71}, {"kend", 79},  {"kpp", 73},   {"knp", 81},    // paging
    {"kich1", 82}, {"kdch1", 83}, {"kcbt", 15},  {"kb2", 76},    // editing, Shift-Tab, keypad 5
    {"ka1", 71},   {"ka3", 73},   {"kc1", 79},   {"kc3", 81},    // keypad corners
    {"kfnd", 71},  {"kslt", 79},  {"kri", 72},   {"kind", 80},   // vt220 keys, Shift-Up/Down
    {"kLFT", 75},  {"kRIT", 77},  {"kHOM", 71},  {"kEND", 79},   // Shift with arrows
    {"kPRV", 73},  {"kNXT", 81},  {"kIC", 82},   {"kDC", 83},    // Shift with paging
}};
// clang-format on

// The scan codes of the function keys kf1 to kf60: F1-F12, then as xterm numbers them Shift (13-24),
// Ctrl (25-36), Ctrl-Shift (37-48, no scan codes) and Alt (49-60) with F1-F12; 0 for a key without
// a scan code.
// clang-format off
constexpr std::array<std::uint8_t, 60> kFunctionKeys = {
     59,  60,  61,  62,  63,  64,  65,  66,  // F1 to F8
     67,  68, 133, 134,  84,  85,  86,  87,  // F9 to F12, Shift-F1 to Shift-F4
     88,  89,  90,  91,  92,  93, 135, 136,  // Shift-F5 to Shift-F12
     94,  95,  96,  97,  98,  99, 100, 101,  // Ctrl-F1 to Ctrl-F8
    102, 103, 137, 138,   0,   0,   0,   0,  // Ctrl-F9 to Ctrl-F12, Ctrl-Shift-F1 to Ctrl-Shift-F4
      0,   0,   0,   0,   0,   0,   0,   0,  // Ctrl-Shift-F5 to Ctrl-Shift-F12
    104, 105, 106, 107, 108, 109, 110, 111,  // Alt-F1 to Alt-F8
    112, 113, 139, 140,                      // Alt-F9 to Alt-F12
};
// clang-format on

// A key with modifiers that an entry names with an extended capability ("kLFT5" is Ctrl-Left), the
// xterm sequence to bind when it does not, and the key's scan code.
struct ModifiedKey {
    std::string_view capability;
    std::string_view xtermSequence;
    std::uint8_t scanCode;
};

// The modified keys of the program: Ctrl and Alt with the cursor and editing keys.
// clang-format off
constexpr std::array<ModifiedKey, 20> kModifiedKeys = {{
    {"kLFT5", "\033[1;5D", 115}, {"kRIT5", "\033[1;5C", 116}, {"kHOM5", "\033[1;5H", 119},  // Ctrl
    {"kEND5", "\033[1;5F", 117}, {"kUP5", "\033[1;5A", 141},  {"kDN5", "\033[1;5B", 145},
    {"kPRV5", "\033[5;5~", 132}, {"kNXT5", "\033[6;5~", 118}, {"kIC5", "\033[2;5~", 146},
    {"kDC5", "\033[3;5~", 147},  {"kLFT3", "\033[1;3D", 155}, {"kRIT3", "\033[1;3C", 157},  // Alt
    {"kUP3", "\033[1;3A", 152},  {"kDN3", "\033[1;3B", 160},  {"kHOM3", "\033[1;3H", 151},
    {"kEND3", "\033[1;3F", 159}, {"kPRV3", "\033[5;3~", 153}, {"kNXT3", "\033[6;3~", 161},
    {"kIC3", "\033[2;3~", 162},  {"kDC3", "\033[3;3~", 163},
}};
// clang-format on

// The cursor and editing keys in both of the forms terminals send (normal and application mode),
// by the capability each stands for; bound where the entry leaves them out, so that a terminal that
// ignores the keypad mode still has working arrows.
struct CommonSequence {
    std::string_view bytes;
    std::string_view capability;
};
// clang-format off
constexpr std::array<CommonSequence, 20> kCommonSequences = {{
    {"\033[A", "kcuu1"},  {"\033[B", "kcud1"},  {"\033[C", "kcuf1"},  {"\033[D", "kcub1"},
    {"\033[H", "khome"},  {"\033[F", "kend"},   {"\033OA", "kcuu1"},  {"\033OB", "kcud1"},
    {"\033OC", "kcuf1"},  {"\033OD", "kcub1"},  {"\033OH", "khome"},  {"\033OF", "kend"},
    {"\033[1~", "khome"}, {"\033[2~", "kich1"}, {"\033[3~", "kdch1"}, {"\033[4~", "kend"},
    {"\033[5~", "kpp"},   {"\033[6~", "knp"},   {"\033[7~", "khome"}, {"\033[8~", "kend"},
}};
// clang-format on

// The number of the function key capability `name` ("kf12" is 12), or 0 when it is none.
int functionKeyNumber(std::string_view name) {
    if (name.size() <= 2 || name.size() > 4 || name.substr(0, 2) != "kf") return 0;
    int number = 0;
    for (const char digit : name.substr(2)) {
        if (digit < '0' || digit > '9') return 0;
        number = number * 10 + (digit - '0');
    }
    return number;
}

bool isKey(const Decoded& decoded) {
    return std::holds_alternative<Key>(decoded);
}

}  // namespace

void KeySequences::bind(std::string_view bytes, Decoded key) {
    if (bytes.empty()) return;
    const auto place = m_bound.lower_bound(bytes);
    if (place != m_bound.end() && place->first == bytes)
        place->second = std::move(key);
    else
        m_bound.emplace_hint(place, bytes, std::move(key));
}

KeySequences::Match KeySequences::lookUp(std::string_view bytes) const {
    // In byte order, the sequences that begin with `bytes` follow `bytes` itself directly.
    const auto place = m_bound.lower_bound(bytes);
    if (place == m_bound.end()) return {};
    if (place->first == bytes) return {Match::Kind::key, place->second, bytes.size()};
    if (std::string_view(place->first).starts_with(bytes)) return {Match::Kind::partial, Refusal{}, 0};
    return {};
}

KeySequences::Match KeySequences::match(std::string_view input) const {
    for (std::size_t length = 1; length <= input.size(); ++length) {
        Match start = lookUp(input.substr(0, length));
        if (start.kind != Match::Kind::partial) return start;
    }
    return {input.empty() ? Match::Kind::none : Match::Kind::partial, Refusal{}, 0};
}

Decoded keyOfCapability(std::string_view name) {
    if (name == "kbs") return Key::typed("\b");
    if (name == "kent") return Key::typed("\r");
    if (name == "kspd") return Key::typed("\x1A");  // the console names Ctrl-Z its suspend key
    for (const NamedKey& key : kCursorKeys)
        if (key.capability == name) return Key::extended(key.scanCode);
    const int number = functionKeyNumber(name);
    if (number >= 1 && number <= static_cast<int>(kFunctionKeys.size())) {
        const std::uint8_t scanCode = kFunctionKeys[static_cast<std::size_t>(number - 1)];
        if (scanCode != 0) return Key::extended(scanCode);
    }
    return Refusal{};
}

KeySequences terminalKeys(const std::vector<Capability>& capabilities, std::size_t predefinedCount) {
    KeySequences keys;
    const std::size_t predefined = std::min(predefinedCount, capabilities.size());
    // The refused keys go in first, the program's keys over them.
    for (const bool taken : {false, true}) {
        for (std::size_t i = 0; i < predefined; ++i) {
            Decoded key = keyOfCapability(capabilities[i].name);
            if (isKey(key) == taken) keys.bind(capabilities[i].value, std::move(key));
        }
    }
    // An extended key still takes its whole sequence, so that its bytes never arrive as keys.
    for (std::size_t i = predefined; i < capabilities.size(); ++i) {
        const std::string& value = capabilities[i].value;
        if (keys.lookUp(value).kind == KeySequences::Match::Kind::none) keys.bind(value, Refusal{});
    }
    for (const CommonSequence& common : kCommonSequences)
        if (keys.lookUp(common.bytes).kind == KeySequences::Match::Kind::none)
            keys.bind(common.bytes, keyOfCapability(common.capability));
    const auto extended = capabilities.begin() + static_cast<std::ptrdiff_t>(predefined);
    for (const ModifiedKey& modified : kModifiedKeys) {
        // The entry's own sequence for the key where it is a key sequence of the table, else the
        // xterm one; either is the key unless it already stands for another of the program's keys.
        const auto named = std::find_if(extended, capabilities.end(),
                                        [&](const Capability& c) { return c.name == modified.capability; });
        std::string_view sequence;
        KeySequences::Match bound;
        if (named != capabilities.end() && !named->value.empty()) {
            sequence = named->value;
            bound = keys.lookUp(sequence);
        }
        if (bound.kind != KeySequences::Match::Kind::key) {
            sequence = modified.xtermSequence;
            bound = keys.lookUp(sequence);
            if (bound.kind == KeySequences::Match::Kind::partial) continue;
        }
        if (!isKey(bound.key)) keys.bind(sequence, Key::extended(modified.scanCode));
    }
    return keys;
}

}  // namespace kofferix
