// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "console/text_input.h"

namespace kofferix {

// The longest field the reader collects; a longer one raises 14 "Out of string space".
inline constexpr std::size_t kMaxFieldLength = 32767;

// How a field stood in the stream: what a check of how cleanly a file was read looks at.
struct FieldTrace {
    enum class End {
        comma,      // a comma ended it
        lineEnd,    // a carriage return (with its line feed) ended it
        endOfData,  // the end of the data ended it
        nextField,  // a byte after its closing quote began the next field
    };
    std::size_t begin = 0;  // the stream position of its first byte, after the spaces before it
    End end = End::endOfData;
    bool quoted = false;
    bool crossedLineEnd = false;  // its value holds a line end, or line feeds inside it were dropped
};

// The text of the next field of `input`, leaving the stream behind the field's separator. The data
// ends at the end of the file or at its first Ctrl-Z; NUL bytes are dropped wherever they stand.
// Raises 62 when the data ends before a field begins, 14 for a field longer than kMaxFieldLength.
std::string readField(TextInput& input);

// readField, noting in `trace` how the field stood; `trace.begin` is set before a field that is too
// long raises 14.
std::string readField(TextInput& input, FieldTrace& trace);

// The position in `stream` of the first byte after the end of the data (its first Ctrl-Z) that is
// neither a blank, a line end nor a Ctrl-Z: the first of the bytes no reading ever sees, when any.
std::optional<std::size_t> dataAfterEnd(std::string_view stream);

// Whether no byte is left before the end of the data; consumes nothing but dropped NUL bytes.
bool atEndOfData(TextInput& input);

// The value as the writer stores it between double quotes, so that readField gives it back as
// stored: each double quote becomes an apostrophe, Ctrl-Z and NUL bytes are left out.
std::string writableValue(std::string_view value);

// One record as the writer lays it out, without its line end: each value as writableValue makes it,
// between double quotes, the values separated by commas.
std::string quotedRecord(std::initializer_list<std::string_view> values);

}  // namespace kofferix
