// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>
#include <vector>

// What a terminal shows, decoded by a terminal emulator library rather than by the program's own
// code: for checking the bytes the program writes as a real terminal would take them.
namespace kofferix {

// The rows (each as UTF-8, trailing blanks kept) that a UTF-8 terminal of `rows` x `columns` shows
// after receiving `bytes`.
std::vector<std::string> shownRows(std::string_view bytes, int rows = 25, int columns = 80);

// The bytes a Latin-1 terminal receives, as the UTF-8 of the characters it takes them for: every
// byte is the Unicode character of its number.
std::string latin1ToUtf8(std::string_view bytes);

}  // namespace kofferix
