#include "platform/terminfo_keys.h"

#include <algorithm>
#include <array>

#include "platform/curses_api.h"
#include "platform/key_decoder.h"

namespace kofferix {
namespace {

// The key code of a key the terminal description names but the decoder does not know.
constexpr int kUnknownKeyCode = KEY_MAX;
// Codes for the extended key capabilities, and for modified keys the description lacks.
constexpr int kFirstExtendedKeyCode = 0x5000;
constexpr int kFirstOwnKeyCode = 0x6000;

struct NamedKey {
    std::string_view capability;
    int code;
};

// The predefined key capabilities that stand for a key code the decoder knows.
// clang-format off
constexpr std::array<NamedKey, 31> kNamedKeys = {{
    {"kcuu1", KEY_UP},    {"kcud1", KEY_DOWN},   {"kcub1", KEY_LEFT},   {"kcuf1", KEY_RIGHT},
    {"khome", KEY_HOME},  {"kend", KEY_END},     {"kpp", KEY_PPAGE},    {"knp", KEY_NPAGE},
    {"kich1", KEY_IC},    {"kdch1", KEY_DC},     {"kcbt", KEY_BTAB},    {"kb2", KEY_B2},
    {"ka1", KEY_A1},      {"ka3", KEY_A3},       {"kc1", KEY_C1},       {"kc3", KEY_C3},
    {"kfnd", KEY_FIND},   {"kslt", KEY_SELECT},  {"kri", KEY_SR},       {"kind", KEY_SF},
    {"kLFT", KEY_SLEFT},  {"kRIT", KEY_SRIGHT},  {"kHOM", KEY_SHOME},   {"kEND", KEY_SEND},
    {"kPRV", KEY_SPREVIOUS}, {"kNXT", KEY_SNEXT}, {"kIC", KEY_SIC},     {"kDC", KEY_SDC},
    {"kbs", KEY_BACKSPACE}, {"kent", KEY_ENTER}, {"kspd", KEY_SUSPEND},
}};
// clang-format on

// The key code of the predefined capability `name`: a function key kf0 to kf63, a key of the table
// above, or a key the decoder does not know.
int codeOfPredefined(std::string_view name) {
    for (const NamedKey& key : kNamedKeys)
        if (key.capability == name) return key.code;
    if (name.size() > 2 && name.size() <= 4 && name.substr(0, 2) == "kf" &&
        std::all_of(name.begin() + 2, name.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        int number = 0;
        for (const char digit : name.substr(2))
            number = number * 10 + (digit - '0');
        if (number <= 63) return KEY_F(number);
    }
    return kUnknownKeyCode;
}

}  // namespace

void KeySequences::bind(std::string_view bytes, int code) {
    if (bytes.empty()) return;
    const auto place = m_bound.lower_bound(bytes);
    if (place != m_bound.end() && place->first == bytes)
        place->second = code;
    else
        m_bound.emplace_hint(place, bytes, code);
}

int KeySequences::defined(std::string_view bytes) const {
    // In byte order, the sequences that begin with `bytes` follow `bytes` itself directly.
    const auto place = m_bound.lower_bound(bytes);
    if (place == m_bound.end()) return 0;
    if (place->first == bytes) return place->second;
    return std::string_view(place->first).starts_with(bytes) ? -1 : 0;
}

KeySequences::Match KeySequences::match(std::string_view input) const {
    for (std::size_t length = 1; length <= input.size(); ++length) {
        const int code = defined(input.substr(0, length));
        if (code > 0) return {Match::Kind::key, code, length};
        if (code == 0) return {};
    }
    return {input.empty() ? Match::Kind::none : Match::Kind::partial, 0, 0};
}

TerminalKeys terminalKeys(const std::vector<Capability>& capabilities, std::size_t predefinedCount) {
    TerminalKeys keys;
    KeySequences& sequences = keys.sequences;
    // The keys the decoder knows go in last, so that where a description gives one sequence to two
    // keys, the one the decoder knows wins.
    const std::size_t predefined = std::min(predefinedCount, capabilities.size());
    for (const bool known : {false, true}) {
        for (std::size_t i = 0; i < predefined; ++i) {
            const int code = codeOfPredefined(capabilities[i].name);
            if ((code != kUnknownKeyCode) == known) sequences.bind(capabilities[i].value, code);
        }
    }
    int extendedCode = kFirstExtendedKeyCode;
    for (std::size_t i = predefined; i < capabilities.size(); ++i) {
        const std::string& value = capabilities[i].value;
        if (!value.empty() && sequences.defined(value) == 0) sequences.bind(value, extendedCode++);
    }
    for (const auto& [sequence, code] : commonKeySequences())
        if (sequences.defined(sequence) == 0) sequences.bind(sequence, code);
    int ownCode = kFirstOwnKeyCode;
    for (const ModifiedKey& key : modifiedKeys()) {
        int code = 0;
        const auto named =
            std::find_if(capabilities.begin() + static_cast<std::ptrdiff_t>(predefined), capabilities.end(),
                         [&](const Capability& c) { return c.name == key.capability; });
        if (named != capabilities.end() && !named->value.empty()) code = sequences.defined(named->value);
        if (code <= 0) {
            code = sequences.defined(key.xtermSequence);
            if (code == 0) {
                sequences.bind(key.xtermSequence, ownCode);
                code = ownCode++;
            }
        }
        if (code > 0) keys.modifiedKeyCodes.emplace_back(code, key.scanCode);
    }
    return keys;
}

}  // namespace kofferix
