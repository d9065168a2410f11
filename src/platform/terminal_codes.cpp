// SPDX-License-Identifier: MIT
#include "platform/terminal_codes.h"

#include <cstdint>
#include <functional>

#include "platform/curses_api.h"

namespace kofferix {
namespace {

// `code` without its padding ("$<5>", "$<2*/>"): delays for terminals at low line speeds, which the
// terminals of today ignore, and which no write may carry as text.
std::string withoutPadding(std::string code) {
    // The search resumes at `start`, where an erase has moved the text that followed, so paddings
    // side by side are all found. "a$<5>b" has `start` 1 and `end` 4; four characters go and "ab"
    // is left.
    for (std::size_t start = code.find("$<"); start != std::string::npos; start = code.find("$<", start)) {
        const std::size_t end = code.find('>', start);
        if (end == std::string::npos) break;
        const bool delay = code.find_first_not_of("0123456789.*/", start + 2) == end;
        if (delay)
            code.erase(start, end - start + 1);
        else
            start += 2;
    }
    return code;
}

// Gives an empty string for a capability the terminal lacks, so callers have one value to test
// for.
std::string stringCapability(const char* name) {
    const char* value = tigetstr(name);
    // The library marks a capability that is not a string with the address -1.
    // NOLINTNEXTLINE(performance-no-int-to-ptr)
    const auto* notAString = reinterpret_cast<const char*>(static_cast<std::intptr_t>(-1));
    if (value == nullptr || value == notAString) return {};
    return withoutPadding(value);
}

// tigetflag answers 0 for an absent flag and -1 for a name that is no flag; both count as false.
bool flagCapability(const char* name) {
    return tigetflag(name) > 0;
}

// The negative answers of tigetnum, for an absent number or a name that is no number, become 0.
int numberCapability(const char* name) {
    const int value = tigetnum(name);
    return value > 0 ? value : 0;
}

}  // namespace

// The terminfo entry must have been loaded (setupterm or initscr) before this call. The strings
// are copied out, so the result does not point into the library's data.
TerminalCodes TerminalCodes::ofCurrentTerminal() {
    struct Named {
        const char* name;
        std::string TerminalCodes::*code;
    };
    // clang-format off
    static constexpr Named kStrings[] = {
        {"cup", &TerminalCodes::cursorAddress},      {"hpa", &TerminalCodes::columnAddress},
        {"vpa", &TerminalCodes::rowAddress},         {"cuf", &TerminalCodes::cursorRight},
        {"cuf1", &TerminalCodes::cursorRightOne},    {"cub1", &TerminalCodes::cursorLeftOne},
        {"cud1", &TerminalCodes::cursorDownOne},     {"cr", &TerminalCodes::carriageReturn},
        {"home", &TerminalCodes::cursorHome},        {"clear", &TerminalCodes::clearScreen},
        {"el", &TerminalCodes::clearToLineEnd},      {"ed", &TerminalCodes::clearToScreenEnd},
        {"ech", &TerminalCodes::eraseCharacters},    {"sgr0", &TerminalCodes::resetAttributes},
        {"setaf", &TerminalCodes::foreground},       {"setab", &TerminalCodes::background},
        {"op", &TerminalCodes::originalColors},      {"bold", &TerminalCodes::bold},
        {"blink", &TerminalCodes::blink},            {"rev", &TerminalCodes::reverse},
        {"smacs", &TerminalCodes::enterLineDrawing}, {"rmacs", &TerminalCodes::exitLineDrawing},
        {"enacs", &TerminalCodes::enableLineDrawing}, {"civis", &TerminalCodes::hideCursor},
        {"cnorm", &TerminalCodes::showCursor},       {"cvvis", &TerminalCodes::veryVisibleCursor},
        {"smcup", &TerminalCodes::enterFullScreen},  {"rmcup", &TerminalCodes::exitFullScreen},
        {"Ss", &TerminalCodes::setCursorStyle},      {"Se", &TerminalCodes::resetCursorStyle},
        {"bel", &TerminalCodes::bell},
    };
    // clang-format on
    TerminalCodes codes;
    for (const Named& named : kStrings)
        codes.*named.code = stringCapability(named.name);
    codes.backColorErase = flagCapability("bce");
    codes.autoMargins = flagCapability("am");
    codes.newlineGlitch = flagCapability("xenl");
    codes.colors = numberCapability("colors");
    codes.pairs = numberCapability("pairs");
    return codes;
}

// A delay may be built from a parameter: "$<%p1%d>" passes the first stripping because of its '%',
// and with `first` 5 expands to "$<5>". That is why the result is stripped again. It is copied as
// well, since tiparm reuses its buffer on the next call.
std::string expand(const std::string& code, int first, int second) {
    if (code.empty()) return {};
    const char* result = tiparm(code.c_str(), first, second);
    return result == nullptr ? std::string() : withoutPadding(result);
}

// Keys hold the addresses of code strings, so the entries of `other` would refer to its strings,
// and the ones here may describe text since replaced at the same addresses. Assignment therefore
// copies nothing and empties this cache; self-assignment keeps it.
ExpansionCache& ExpansionCache::operator=(const ExpansionCache& other) {
    if (this != &other) {
        m_entries.clear();
        m_fixedCodes.clear();
    }
    return *this;
}

// The address of `code` is the key, not its text: the string must stay in place and unchanged
// while its entries are used. For a code that is not fixed, a later call with the same parameters
// overwrites the bytes returned here.
const std::string& ExpansionCache::of(const std::string& code, int first, int second) {
    const auto [entry, added] = m_entries.try_emplace(Key{&code, first, second});
    Entry& expansion = entry->second;
    if (added) {
        expansion.fixed = isFixed(code);
        expansion.bytes = expand(code, first, second);
    } else if (!expansion.fixed) {
        expansion.bytes = expand(code, first, second);
    }
    return expansion.bytes;
}

// The answer is kept per code address, so the text is searched once however many parameters the
// code is expanded with. A literal "%%P" also counts as not fixed, which costs only repeated
// expansion.
bool ExpansionCache::isFixed(const std::string& code) {
    for (const auto& [known, fixed] : m_fixedCodes)
        if (known == &code) return fixed;
    // %P sets and %g reads a variable that outlives the expansion, so the same parameters may give
    // other bytes next time.
    const bool fixed = code.find("%P") == std::string::npos && code.find("%g") == std::string::npos;
    m_fixedCodes.emplace_back(&code, fixed);
    return fixed;
}

std::size_t ExpansionCache::KeyHash::operator()(const Key& key) const {
    // Going through unsigned keeps a negative parameter from filling the upper bits by sign
    // extension. The pairs (1, 0) and (0, 65536) both give 65536; such a collision costs time
    // only, as the keys themselves are still compared.
    const std::size_t parameters = (static_cast<std::size_t>(static_cast<unsigned>(key.first)) << 16U) ^
                                   static_cast<unsigned>(key.second);
    return std::hash<const std::string*>{}(key.code) ^ (parameters * 0x9E3779B97F4A7C15ULL);
}

}  // namespace kofferix
