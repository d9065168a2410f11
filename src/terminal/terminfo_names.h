// SPDX-License-Identifier: MIT
#pragma once

#include <string_view>
#include <vector>

// The names of terminfo's predefined capabilities, in the order a compiled entry stores their values:
// its flags, numbers and strings sections hold one value for each name here, by position; the
// capabilities an entry adds of its own carry their names with them.
namespace kofferix {

// The names of each kind, in order, separated by blanks.
extern const std::string_view kPredefinedFlagNames;
extern const std::string_view kPredefinedNumberNames;
extern const std::string_view kPredefinedStringNames;

// The names of `list` (one of the lists above), in order.
std::vector<std::string_view> namesOf(std::string_view list);

}  // namespace kofferix
