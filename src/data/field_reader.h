#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

#include "console/text_input.h"

namespace kofferix {

// The longest field the reader collects; a longer one raises 14 "Out of string space".
inline constexpr std::size_t kMaxFieldLength = 32767;

// The text of the next field of `input`, leaving the stream behind the field's separator. The data
// ends at the end of the file or at its first Ctrl-Z; NUL bytes are dropped wherever they stand.
// Raises 62 when the data ends before a field begins, 14 for a field longer than kMaxFieldLength.
std::string readField(TextInput& input);

// Whether no byte is left before the end of the data; consumes nothing but dropped NUL bytes.
bool atEndOfData(TextInput& input);

// The value as the writer stores it between double quotes, so that readField gives it back as
// stored: each double quote becomes an apostrophe, Ctrl-Z and NUL bytes are left out.
std::string writableValue(std::string_view value);

// One record as the writer lays it out, without its line end: each value as writableValue makes it,
// between double quotes, the values separated by commas.
std::string quotedRecord(std::initializer_list<std::string_view> values);

}  // namespace kofferix
