// SPDX-License-Identifier: MIT
#include "console/failure.h"

#include <array>
#include <utility>

namespace kofferix {

// Throws an error code as a bare number and, separately, looks up its text, so a code without a
// table entry can still be raised.
void raise(int code) {
    throw Failure{code};
}

// The array size must match the entries: a larger one would add pairs of 0 and an empty text,
// which code 0 would then match.
std::string_view errorMessage(int code) {
    // clang-format off
    static constexpr std::array<std::pair<int, std::string_view>, 25> kMessages{{
        {5, "Illegal function call"}, {6, "Overflow"}, {7, "Out of memory"},
        {9, "Subscript out of range"}, {11, "Division by zero"}, {13, "Type mismatch"},
        {14, "Out of string space"}, {24, "Device timeout"}, {25, "Device fault"},
        {27, "Out of paper"}, {52, "Bad file name or number"}, {53, "File not found"},
        {54, "Bad file mode"}, {55, "File already open"}, {57, "Device I/O error"},
        {61, "Disk full"}, {62, "Input past end of file"}, {64, "Bad file name"},
        {67, "Too many files"}, {68, "Device unavailable"}, {70, "Permission denied"},
        {71, "Disk not ready"}, {72, "Disk-media error"}, {75, "Path/File access error"},
        {76, "Path not found"},
    }};
    // clang-format on
    for (const auto& [number, text] : kMessages) {
        // The view points into a string literal, so it stays valid after the return.
        if (number == code) return text;
    }
    return "Unprintable error";
}

}  // namespace kofferix
