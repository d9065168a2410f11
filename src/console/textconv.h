// SPDX-License-Identifier: MIT
#pragma once

#include <compare>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "console/clock.h"

// Conversions between numbers and text, rounding, formats, date and time texts, and the operations on
// texts. Texts are byte strings (code page 437) of at most kMaxTextLength bytes. Every failure throws
// kofferix::Failure with its error code (console/failure.h) and changes nothing.
namespace kofferix {

inline constexpr int kMaxTextLength = 32767;

// ---- numbers -------------------------------------------------------------------------------------

// The text form of a single-precision number: " 7", "-7", " .5", " 9.090909E-02", " 1E+07", " 0".
std::string numberToText(float value);

// The value of the longest beginning of `text` that forms a number (decimal, &H hex, &O octal), 0 when
// none does. Raises 6 beyond the double range, 13 on a "%" or "&" type mark the number does not meet.
double textToNumber(std::string_view text);

// `value` stored as a single-precision number (rounding to nearest); raises 6 beyond the single range.
float toSingle(double value);

// The nearest whole number, a half going to the even neighbour; raises 6 outside -32768 to 32767.
std::int16_t roundToInteger(double value);

// The largest whole number not greater than `value` (-2.5 gives -3).
double integerPart(double value);

// `value` formatted by a format of literal characters and one run of "#": "###" of 5 is "  5",
// " - ##" of 150 is " - %150" (a field too narrow is widened behind a "%").
std::string formatUsing(std::string_view format, double value);

// The date as month-day-year, ten characters: "03-05-1991".
std::string dateText(const ClockReading& reading);

// The time as hour:minute:second, eight characters, seconds rounded by the hundredths ("24:00:00" is
// possible just before midnight).
std::string timeText(const ClockReading& reading);

// ---- texts ---------------------------------------------------------------------------------------

// The bytes a to z turned into A to Z; every other byte unchanged.
std::string upperCase(std::string_view text);

// `text` without its leading blanks (byte 32 only).
std::string trimLeft(std::string_view text);

// The first `count` bytes (all when `count` is larger); raises 5 for a negative count.
std::string leftPart(std::string_view text, int count);

// The last `count` bytes (all when `count` is larger); raises 5 for a negative count.
std::string rightPart(std::string_view text, int count);

// Position from 1 of the first `pattern` in `text`; 0 when absent or `text` is empty; 1 for an empty
// pattern in a non-empty text.
std::int16_t findText(std::string_view text, std::string_view pattern);

// Byte-by-byte comparison as unsigned values; a text that begins a longer one is less.
std::strong_ordering compareText(std::string_view a, std::string_view b);

// The number of bytes of `text`.
std::int16_t textLength(std::string_view text);

// `count` copies of the byte `code`; raises 5 for a negative count or a code outside 0 to 255.
std::string repeatChar(int count, int code);

// The one byte of `code`; raises 5 outside 0 to 255.
std::string charOfCode(int code);

// The texts joined in order; raises 5 when the result would be longer than kMaxTextLength.
std::string joinTexts(std::initializer_list<std::string_view> texts);

// The texts joined in order, of any length: the words of a message, made in one piece.
std::string concatenated(std::initializer_list<std::string_view> texts);

}  // namespace kofferix
