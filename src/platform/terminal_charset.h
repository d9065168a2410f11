// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <string>
#include <string_view>

// Which character set the terminal shows text in: the one the locale names, unless KOFFERIX_CHARSET
// names another; where the locale is C or POSIX (which says nothing about the terminal), the terminal
// is asked once whether it takes UTF-8.
namespace kofferix {

// The terminal's character set, by a name iconv knows ("UTF-8", "ISO-8859-1", "ANSI_X3.4-1968").
struct TerminalCharset {
    std::string name;
    bool utf8 = false;
};

// A character set a setting names, and where it was named ("/home/ann/.config/kofferix/kofferix.conf
// line 4"); an empty name names none.
struct NamedCharset {
    std::string name;
    std::string source;
};

// The chosen set, or, when KOFFERIX_CHARSET or the setting names a set iconv does not know, the
// reason.
struct CharsetChoice {
    TerminalCharset charset;
    std::string error;
};

// How long the terminal has to answer whether it takes UTF-8.
inline constexpr std::chrono::milliseconds kCharsetProbePatience{100};

// Chooses the set of the terminal on `inputFd` and `outputFd`: the one KOFFERIX_CHARSET names, else
// the `configured` one; else UTF-8 where the locale the environment names (LC_ALL, else LC_CTYPE,
// else LANG) says so in its name; else the locale's character type is set from the environment and
// its set taken. Writes and reads nothing unless the locale is C or POSIX and no set is named; then
// see probeUtf8.
CharsetChoice chooseTerminalCharset(int inputFd, int outputFd, const NamedCharset& configured = {});

// The character set part of a locale name ("UTF-8" of "de_DE.UTF-8@euro"); empty when it has none.
std::string_view codesetOfLocaleName(std::string_view locale);

// What the terminal said to the question of probeUtf8.
enum class ProbeAnswer { utf8, notUtf8, noAnswer };

// Asks the terminal whether it takes UTF-8: at column 1 of the cursor's row it writes the two bytes
// of "é" (C3 A9: neither is a control code in any set) and asks for the cursor's position. A UTF-8
// terminal shows one character and reports column 2; any other shows two. The place is blanked and
// the cursor put back where it was. Waits at most `patience` for the answer, in the terminal mode
// it finds set to no echo and no line editing for the time; what else arrives meanwhile is dropped.
ProbeAnswer probeUtf8(int inputFd, int outputFd, std::chrono::milliseconds patience);

}  // namespace kofferix
