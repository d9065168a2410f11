// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "terminal/terminfo_entry.h"

// The terminal's terminfo entry: its compiled file found in the terminfo folders, as the terminfo
// variables of the environment order them, and read into the terminal engine's model.
namespace kofferix {

// The folders an entry is looked for in, in order: the folder TERMINFO names, the .terminfo folder in
// HOME, each folder of TERMINFO_DIRS (split at ':', an empty one standing for the system's folders),
// then the system's folders /etc/terminfo, /lib/terminfo and /usr/share/terminfo; each folder once.
// Each argument is its variable's value, null where the variable is not set.
std::vector<std::string> terminfoFolders(const char* terminfo, const char* home, const char* terminfoDirs);

// The entry of terminal type `term` from the first of `folders` that holds a compiled entry of that
// name, under the name's first character or that character's two hex digits (FOLDER/x/xterm or
// FOLDER/78/xterm). Nothing when none does, or when `term` would name a path rather than a type: one
// that holds a '/' or begins with '.'.
std::optional<TerminfoEntry> loadTerminfoEntry(std::string_view term,
                                               const std::vector<std::string>& folders);

// The entry of terminal type `term`, looked for in the folders this process's environment gives.
std::optional<TerminfoEntry> loadTerminfoEntry(std::string_view term);

}  // namespace kofferix
