// SPDX-License-Identifier: MIT
#include "platform/terminfo_entry.h"

#include <cstdint>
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

}  // namespace

bool loadTerminalDescription(const char* term, int outputFd) {
    int status = 0;
    return setupterm(term, outputFd, &status) == 0;
}

void unloadTerminalDescription() {
    if (cur_term != nullptr) del_curterm(cur_term);
}

std::vector<Capability> keyCapabilities(std::size_t& predefinedCount) {
    std::vector<Capability> keys;
    predefinedCount = 0;
    if (cur_term == nullptr) return keys;
    const TERMTYPE& type = cur_term->type;
    // The predefined strings come first, in the order of the library's table of names; the
    // extended ones follow, their names after those of the extended flags and numbers.
    const std::size_t extended = type.ext_Strings;
    const std::size_t predefined = type.num_Strings - extended;
    for (std::size_t i = 0; i < type.num_Strings; ++i) {
        const char* name = i < predefined
                               ? strnames[i]
                               : type.ext_Names[type.ext_Booleans + type.ext_Numbers + (i - predefined)];
        if (name == nullptr || name[0] != 'k' || !isString(type.Strings[i])) continue;
        keys.push_back({name, type.Strings[i]});
        if (i < predefined) ++predefinedCount;
    }
    return keys;
}

std::string stringCapabilityOf(const char* name) {
    const char* value = tigetstr(name);
    return isString(value) ? value : std::string();
}

int numberCapabilityOf(const char* name) {
    const int value = tigetnum(name);
    return value > 0 ? value : 0;
}

}  // namespace kofferix
