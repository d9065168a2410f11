// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string_view>

#include "terminal/terminfo_entry.h"

// A terminal's compiled terminfo entry, the file the terminfo compiler writes, read into the model.
// Pure: the platform finds the file and reads its bytes.
namespace kofferix {

// The entry the bytes of a compiled terminfo file hold: the legacy format (16-bit numbers) or the
// extended-number one (32-bit numbers), each with the capabilities of the entry's own that may
// follow them. Absent and cancelled capabilities are left out. Nothing when the bytes are not such an
// entry, whole and consistent: a section that runs past the end, a count or size below zero, a string
// that does not lie inside its table, an extended capability without a name.
std::optional<TerminfoEntry> readCompiledTerminfo(std::string_view bytes);

}  // namespace kofferix
