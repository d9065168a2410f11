// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "terminal/terminfo_entry.h"
#include "terminal/terminfo_expansion.h"

namespace kofferix {

// The control sequences of one terminal type, as its terminfo entry gives them; empty where the
// entry has none. Parameterised ones keep their terminfo form and are expanded with `expand`.
struct TerminalCodes {
    std::string cursorAddress;      // cup: row and column, counted from 0
    std::string columnAddress;      // hpa: column, counted from 0
    std::string rowAddress;         // vpa: row, counted from 0
    std::string cursorRight;        // cuf: n columns to the right
    std::string cursorRightOne;     // cuf1
    std::string cursorLeftOne;      // cub1
    std::string cursorDownOne;      // cud1
    std::string carriageReturn;     // cr
    std::string cursorHome;         // home
    std::string clearScreen;        // clear: the whole screen, cursor home
    std::string clearToLineEnd;     // el
    std::string clearToScreenEnd;   // ed
    std::string eraseCharacters;    // ech: n cells from the cursor, which stays
    std::string repeatCharacter;    // rep: a character, then n times in all
    std::string resetAttributes;    // sgr0
    std::string foreground;         // setaf: ANSI colour number
    std::string background;         // setab: ANSI colour number
    std::string originalColors;     // op: the terminal's own colours again
    std::string bold;               // bold
    std::string blink;              // blink
    std::string reverse;            // rev
    std::string underline;          // smul
    std::string enterLineDrawing;   // smacs
    std::string exitLineDrawing;    // rmacs
    std::string enableLineDrawing;  // enacs
    std::string hideCursor;         // civis
    std::string showCursor;         // cnorm
    std::string veryVisibleCursor;  // cvvis
    std::string enterFullScreen;    // smcup
    std::string exitFullScreen;     // rmcup
    std::string enablePaste;        // BE: bracketed paste on, where the terminal offers it
    std::string disablePaste;       // BD
    std::string setCursorStyle;     // Ss: DECSCUSR style number
    std::string resetCursorStyle;   // Se
    std::string bell;               // bel
    bool backColorErase = false;    // bce: erased cells take the current background
    bool autoMargins = false;       // am
    bool newlineGlitch = false;     // xenl: the cursor waits at the last column after writing there
    bool moveInStandout = false;    // msgr: the cursor may move with attributes on
    int noColorVideo = 0;           // ncv: the attributes not shown beside colours, as bits
    int magicCookieCells = 0;       // xmc: the cells an attribute's start or end takes
    int colors = 0;                 // colors

    // The sequences of the terminal type whose terminfo entry is `entry`.
    static TerminalCodes from(const TerminfoEntry& entry);
};

// `code` with its parameters filled in (terminfo's parameter language), its static variables starting
// at 0; empty when `code` is.
std::string expand(const std::string& code, int first, int second = 0);

// The expansions of the sequences of one TerminalCodes, each made once for each set of parameters:
// the renderer weighs several cursor moves and colour changes for every cell it draws. A sequence
// that keeps terminfo's static variables from one expansion to the next is expanded every time; the
// variables are the cache's own, shared by all its sequences. The entries name their sequences by
// address, so a copy starts with no entries (and the variables as they are).
class ExpansionCache {
public:
    ExpansionCache() = default;
    ExpansionCache(const ExpansionCache& other) : m_variables(other.m_variables) {}
    ExpansionCache& operator=(const ExpansionCache& other);
    ~ExpansionCache() = default;

    // The bytes of `code` with these parameters, expanded the first time they are asked for.
    const std::string& of(const std::string& code, int first, int second = 0);

    // The bytes of `code` with these parameters, expanded now and not kept (for a sequence seldom sent).
    std::string once(const std::string& code, int first, int second = 0);

private:
    struct Key {
        const std::string* code;
        int first;
        int second;
        friend bool operator==(const Key&, const Key&) = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& key) const;
    };
    struct Entry {
        std::string bytes;
        bool fixed = true;  // the same parameters always give these bytes
    };
    // Whether `code` always gives the same bytes for the same parameters.
    bool isFixed(const std::string& code);

    TerminfoVariables m_variables;
    std::unordered_map<Key, Entry, KeyHash> m_entries;
    std::vector<std::pair<const std::string*, bool>> m_fixedCodes;
};

}  // namespace kofferix
