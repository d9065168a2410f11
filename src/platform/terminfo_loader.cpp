// SPDX-License-Identifier: MIT
#include "platform/terminfo_loader.h"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>

// The terminfo library's header names every capability with a macro: it comes last, and this file
// uses none of those names.
#include <term.h>

namespace kofferix {
namespace {

// Whether `value` is a string the description holds: the library marks an absent one with 0 and a
// cancelled one with the address -1.
bool isString(const char* value) {
    // NOLINTNEXTLINE(performance-no-int-to-ptr)
    return value != nullptr && value != reinterpret_cast<const char*>(static_cast<std::intptr_t>(-1));
}

// The entry the library has set up, as the model. The predefined capabilities of each kind come
// first, in the order of the library's tables of names; the extended ones follow, their names in
// one table: the flags', then the numbers', then the strings'.
TerminfoEntry currentEntry() {
    const TERMTYPE& type = cur_term->type;
    TerminfoEntry entry;
    const std::size_t predefinedFlags = type.num_Booleans - type.ext_Booleans;
    for (std::size_t i = 0; i < type.num_Booleans; ++i) {
        const char* name = i < predefinedFlags ? boolnames[i] : type.ext_Names[i - predefinedFlags];
        if (name != nullptr && type.Booleans[i] > 0) entry.addFlag(name);
    }
    const std::size_t predefinedNumbers = type.num_Numbers - type.ext_Numbers;
    for (std::size_t i = 0; i < type.num_Numbers; ++i) {
        const char* name =
            i < predefinedNumbers ? numnames[i] : type.ext_Names[type.ext_Booleans + (i - predefinedNumbers)];
        if (name == nullptr || type.Numbers[i] < 0) continue;
        // The table holds 16 bits; the library's look-up by name gives a larger number whole
        // (pairs#0x10000).
        const int value =
            type.Numbers[i] == std::numeric_limits<short>::max() ? tigetnum(name) : type.Numbers[i];
        if (value >= 0) entry.addNumber(name, value);
    }
    const std::size_t predefinedStrings = type.num_Strings - type.ext_Strings;
    entry.reserveStrings(type.num_Strings);
    for (std::size_t i = 0; i < type.num_Strings; ++i) {
        const bool predefined = i < predefinedStrings;
        const char* name =
            predefined ? strnames[i]
                       : type.ext_Names[type.ext_Booleans + type.ext_Numbers + (i - predefinedStrings)];
        if (name == nullptr || !isString(type.Strings[i])) continue;
        entry.addString(name, type.Strings[i],
                        predefined ? TerminfoEntry::Origin::predefined : TerminfoEntry::Origin::extended);
    }
    return entry;
}

}  // namespace

std::optional<TerminfoEntry> loadTerminfoEntry(const char* term, int outputFd) {
    int status = 0;
    if (setupterm(term, outputFd, &status) != 0 || cur_term == nullptr) return std::nullopt;
    TerminfoEntry entry = currentEntry();
    del_curterm(cur_term);
    return entry;
}

}  // namespace kofferix
