// SPDX-License-Identifier: MIT
#include "terminal/terminal_codes.h"

#include <algorithm>
#include <functional>

namespace kofferix {

// Each row of the table pairs a terminfo name with the field it fills, so a new string field needs
// a row here or it stays empty. The strings are copied, so the result doesn't depend on `entry`
// afterwards.
TerminalCodes TerminalCodes::from(const TerminfoEntry& entry) {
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
        {"rep", &TerminalCodes::repeatCharacter},    {"smul", &TerminalCodes::underline},
        {"setaf", &TerminalCodes::foreground},       {"setab", &TerminalCodes::background},
        {"op", &TerminalCodes::originalColors},      {"bold", &TerminalCodes::bold},
        {"blink", &TerminalCodes::blink},            {"rev", &TerminalCodes::reverse},
        {"smacs", &TerminalCodes::enterLineDrawing}, {"rmacs", &TerminalCodes::exitLineDrawing},
        {"enacs", &TerminalCodes::enableLineDrawing}, {"civis", &TerminalCodes::hideCursor},
        {"cnorm", &TerminalCodes::showCursor},       {"cvvis", &TerminalCodes::veryVisibleCursor},
        {"smcup", &TerminalCodes::enterFullScreen},  {"rmcup", &TerminalCodes::exitFullScreen},
        {"Ss", &TerminalCodes::setCursorStyle},      {"Se", &TerminalCodes::resetCursorStyle},
        {"bel", &TerminalCodes::bell},               {"BE", &TerminalCodes::enablePaste},
        {"BD", &TerminalCodes::disablePaste},
    };
    // clang-format on
    TerminalCodes codes;
    for (const Named& named : kStrings)
        codes.*named.code = entry.string(named.name);
    codes.backColorErase = entry.flag("bce");
    codes.autoMargins = entry.flag("am");
    codes.newlineGlitch = entry.flag("xenl");
    codes.moveInStandout = entry.flag("msgr");
    // An absent number and a negative one both become 0: with no "colors", or with -1, `colors` is
    // 0.
    codes.noColorVideo = std::max(entry.number("ncv").value_or(0), 0);
    codes.magicCookieCells = std::max(entry.number("xmc").value_or(0), 0);
    codes.colors = std::max(entry.number("colors").value_or(0), 0);
    return codes;
}

// The variables are new for each call, so a static variable stored by one expansion never reaches
// the next; ExpansionCache::once passes the cache's lasting ones instead.
std::string expand(const std::string& code, int first, int second) {
    if (code.empty()) return {};
    TerminfoVariables variables;
    return expandTerminfo(code, {first, second}, variables);
}

ExpansionCache& ExpansionCache::operator=(const ExpansionCache& other) {
    if (this != &other) {
        m_variables = other.m_variables;
        // Both tables know sequences by address, and the codes may be replaced along with the
        // cache: old bytes would then be found under an unchanged address. Clearing ends the
        // references `of` returned earlier.
        m_entries.clear();
        m_fixedCodes.clear();
    }
    return *this;
}

// `code` must stay at its address with its contents unchanged while the cache has entries for it,
// so a temporary string won't do. The returned reference survives later insertions, as
// unordered_map doesn't move its elements, but a sequence with static variables has its bytes
// overwritten at the next call with the same parameters.
const std::string& ExpansionCache::of(const std::string& code, int first, int second) {
    const auto [entry, added] = m_entries.try_emplace(Key{&code, first, second});
    Entry& expansion = entry->second;
    if (added) {
        expansion.fixed = isFixed(code);
        expansion.bytes = once(code, first, second);
    } else if (!expansion.fixed) {
        // A repeat has to run even if its bytes come out the same, since it may store a variable
        // that another sequence reads.
        expansion.bytes = once(code, first, second);
    }
    return expansion.bytes;
}

std::string ExpansionCache::once(const std::string& code, int first, int second) {
    if (code.empty()) return {};
    return expandTerminfo(code, {first, second}, m_variables);
}

bool ExpansionCache::isFixed(const std::string& code) {
    for (const auto& [known, fixed] : m_fixedCodes)
        if (known == &code) return fixed;
    // A static variable outlives the expansion, so the same parameters may give other bytes next time.
    const bool fixed = !usesStaticVariables(code);
    m_fixedCodes.emplace_back(&code, fixed);
    return fixed;
}

std::size_t ExpansionCache::KeyHash::operator()(const Key& key) const {
    // The casts through unsigned keep a negative parameter from sign-extending over the upper
    // bits. Parameters 1 and 2 give 0x10002; 0 and 65536 collide with 1 and 0, which Key's
    // equality tells apart.
    const std::size_t parameters = (static_cast<std::size_t>(static_cast<unsigned>(key.first)) << 16U) ^
                                   static_cast<unsigned>(key.second);
    return std::hash<const std::string*>{}(key.code) ^ (parameters * 0x9E3779B97F4A7C15ULL);
}

}  // namespace kofferix
