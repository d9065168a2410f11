// SPDX-License-Identifier: MIT
// The date and time texts and the operations on texts.

#include "console/textconv.h"

#include <array>
#include <charconv>
#include <cstring>

#include "console/failure.h"

namespace kofferix {
namespace {

// Appends `value` with at least `width` digits, zeros filling on the left.
void appendPadded(std::string& out, int value, int width) {
    // The sign is not part of the width: -5 at width 2 gives "-05". A number longer than the width
    // is written whole.
    if (value < 0) {
        out.push_back('-');
        value = -value;
    }
    std::array<char, 16> scratch{};
    const auto end = std::to_chars(scratch.data(), scratch.data() + scratch.size(), value).ptr;
    const auto length = static_cast<int>(end - scratch.data());
    if (length < width) out.append(static_cast<std::size_t>(width - length), '0');
    out.append(scratch.data(), end);
}

}  // namespace

// Month, day, year: 7 March 1994 reads "03-07-1994".
std::string dateText(const ClockReading& reading) {
    std::string text;
    text.reserve(10);
    appendPadded(text, reading.month, 2);
    text.push_back('-');
    appendPadded(text, reading.day, 2);
    text.push_back('-');
    appendPadded(text, reading.year, 4);
    return text;
}

std::string timeText(const ClockReading& reading) {
    int hour = reading.hour;
    int minute = reading.minute;
    int second = reading.second;
    // Rounds to the nearest second, and the carry must run from seconds to minutes to hours:
    // 10:59:59 and 73 hundredths becomes 60 seconds, then 60 minutes, and reads "11:00:00".
    if (reading.hundredths >= 50) ++second;
    if (second >= 60) {
        second -= 60;
        ++minute;
    }
    if (minute >= 60) {
        minute -= 60;
        ++hour;  // not wrapped: the last half second of the day reads 24:00:00
    }
    std::string text;
    text.reserve(8);
    appendPadded(text, hour, 2);
    text.push_back(':');
    appendPadded(text, minute, 2);
    text.push_back(':');
    appendPadded(text, second, 2);
    return text;
}

std::string upperCase(std::string_view text) {
    std::string result(text);
    for (char& c : result) {
        // Only the ASCII letters change; accented letters of the code page keep their bytes.
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return result;
}

std::string trimLeft(std::string_view text) {
    const std::size_t first = text.find_first_not_of(' ');
    // A text of nothing but spaces has no first character to keep, and substr would throw on npos.
    // Tabs are not trimmed.
    return first == std::string_view::npos ? std::string() : std::string(text.substr(first));
}

std::string leftPart(std::string_view text, int count) {
    // Refused before the cast, which would turn a negative count into a huge one and return the
    // whole text. A count beyond the end simply gives all there is.
    if (count < 0) raise(error::kIllegalFunctionCall);
    return std::string(text.substr(0, static_cast<std::size_t>(count)));
}

std::string rightPart(std::string_view text, int count) {
    if (count < 0) raise(error::kIllegalFunctionCall);
    const auto wanted = static_cast<std::size_t>(count);
    // The comparison keeps text.size() - wanted from wrapping below zero when more is wanted than
    // the text holds.
    return wanted >= text.size() ? std::string(text) : std::string(text.substr(text.size() - wanted));
}

std::int16_t findText(std::string_view text, std::string_view pattern) {
    // An empty text gives 0 even for an empty pattern, which would otherwise be found at the start
    // and give 1. Positions count from 1, so 0 is free to mean not found.
    if (text.empty()) return 0;
    const std::size_t found = text.find(pattern);
    return found == std::string_view::npos ? std::int16_t{0} : static_cast<std::int16_t>(found + 1);
}

std::strong_ordering compareText(std::string_view a, std::string_view b) {
    // memcmp compares bytes as unsigned char.
    const std::size_t common = a.size() < b.size() ? a.size() : b.size();
    // memcmp must not be given a null pointer, which an empty view may hold, so it is skipped when
    // there is nothing to compare.
    const int order = common == 0 ? 0 : std::memcmp(a.data(), b.data(), common);
    if (order != 0) return order < 0 ? std::strong_ordering::less : std::strong_ordering::greater;
    // With the common part equal the shorter text comes first: "AB" is less than "ABC".
    return a.size() <=> b.size();
}

std::int16_t textLength(std::string_view text) {
    return static_cast<std::int16_t>(text.size());
}

std::string repeatChar(int count, int code) {
    // Both ranges are checked before the casts, so a negative count cannot become a huge length
    // nor a code above 255 lose its upper bits.
    if (count < 0 || count > kMaxTextLength || code < 0 || code > 255) raise(error::kIllegalFunctionCall);
    return std::string(static_cast<std::size_t>(count), static_cast<char>(code));
}

std::string charOfCode(int code) {
    if (code < 0 || code > 255) raise(error::kIllegalFunctionCall);
    return std::string(1, static_cast<char>(code));
}

std::string joinTexts(std::initializer_list<std::string_view> texts) {
    std::size_t length = 0;
    for (const std::string_view text : texts)
        length += text.size();
    // The total is checked before anything is built. concatenated does the same joining without
    // this limit.
    if (length > static_cast<std::size_t>(kMaxTextLength)) raise(error::kIllegalFunctionCall);
    return concatenated(texts);
}

std::string concatenated(std::initializer_list<std::string_view> texts) {
    std::size_t length = 0;
    for (const std::string_view text : texts)
        length += text.size();
    std::string joined;
    // Reserving the full length first lets the appends below run without growing the string again.
    joined.reserve(length);
    for (const std::string_view text : texts)
        joined += text;
    return joined;
}

}  // namespace kofferix
