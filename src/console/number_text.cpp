// SPDX-License-Identifier: MIT
// Numbers to texts and back, rounding to whole numbers and the "#" field format.
// Kept as one file past the usual size: the exact decimal rounding is shared by every conversion
// here, and its integer arithmetic reads best beside the conversions that rely on it.

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <string_view>
#include <system_error>

#include "console/failure.h"
#include "console/textconv.h"

namespace kofferix {
namespace {

constexpr int kSignificantDigits = 7;

// A positive number rounded to seven significant digits: `count` digits, worth digits × 10^exponent.
struct Rounded {
    std::uint32_t digits;
    int count;
    int exponent;
};

// Reads the exponent of a scientific text "d.ddd...e+XX" that starts at `text`.
int scientificExponent(const char* text, const char* end) {
    int exponent = 0;
    const char* mark = text;
    while (mark != end && *mark != 'e') {
        ++mark;
    }
    ++mark;  // the 'e'
    const bool negative = *mark == '-';
    ++mark;  // the sign, always written
    std::from_chars(mark, end, exponent);
    return negative ? -exponent : exponent;
}

// Seven significant digits of a positive finite number taken from its full decimal expansion: a float's
// exact value never has more than 112 significant digits, so 120 hold all of it.
Rounded roundExactly(double magnitude) {
    constexpr int kExactPrecision = 120;
    std::array<char, kExactPrecision + 16> text{};
    // printf's conversion, as the standard defines to_chars with a precision, without the tables
    // that the library's own takes (a tenth of the program's size): the digits are exact either way.
    const int length = std::snprintf(text.data(), text.size(), "%.*e", kExactPrecision, magnitude);
    const char* end = text.data() + length;
    // text: digit 1 at [0], the point at [1], digit k (k >= 2) at [k].
    std::uint32_t digits = static_cast<std::uint32_t>(text[0] - '0');
    for (int k = 2; k <= kSignificantDigits; ++k) {
        digits = digits * 10 + static_cast<std::uint32_t>(text[static_cast<std::size_t>(k)] - '0');
    }
    if (text[kSignificantDigits + 1] >= '5') ++digits;
    return Rounded{digits, kSignificantDigits,
                   scientificExponent(text.data(), end) - (kSignificantDigits - 1)};
}

constexpr int kLowestPower = -34;
// clang-format off
constexpr std::array<double, 88> kPowersOfTen{
    1e-34, 1e-33, 1e-32, 1e-31, 1e-30, 1e-29, 1e-28, 1e-27,  // 1e-34 to 1e-27
    1e-26, 1e-25, 1e-24, 1e-23, 1e-22, 1e-21, 1e-20, 1e-19,  // 1e-26 to 1e-19
    1e-18, 1e-17, 1e-16, 1e-15, 1e-14, 1e-13, 1e-12, 1e-11,  // 1e-18 to 1e-11
    1e-10, 1e-9, 1e-8, 1e-7, 1e-6, 1e-5, 1e-4, 1e-3,  // 1e-10 to 1e-3
    1e-2, 1e-1, 1e0, 1e1, 1e2, 1e3, 1e4, 1e5,  // 1e-2 to 1e5
    1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13,  // 1e6 to 1e13
    1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21,  // 1e14 to 1e21
    1e22, 1e23, 1e24, 1e25, 1e26, 1e27, 1e28, 1e29,  // 1e22 to 1e29
    1e30, 1e31, 1e32, 1e33, 1e34, 1e35, 1e36, 1e37,  // 1e30 to 1e37
    1e38, 1e39, 1e40, 1e41, 1e42, 1e43, 1e44, 1e45,  // 1e38 to 1e45
    1e46, 1e47, 1e48, 1e49, 1e50, 1e51, 1e52, 1e53,  // 1e46 to 1e53
};
// clang-format on

// The power of two of a positive finite `magnitude` with a mantissa in [0.5, 1), as frexp gives it;
// read from the bits, without a call into the maths library.
int binaryExponentOf(double magnitude) {
    if (!(magnitude > 0)) return 0;
    const auto bits = std::bit_cast<std::uint64_t>(magnitude);
    const auto field = static_cast<int>((bits >> 52) & 0x7FF);
    if (field == 0) return binaryExponentOf(magnitude * 0x1p54) - 54;  // a subnormal: scaled exactly
    return field - 1022;
}

// `value` (finite) rounded to a whole number, a half away from zero, as std::round does, without a
// call into the maths library.
double roundHalfAwayFromZero(double value) {
    const double magnitude = value < 0 ? -value : value;
    double whole = std::floor(magnitude);
    if (magnitude - whole >= 0.5) whole += 1;  // the difference is exact
    return value < 0 ? -whole : whole;
}

// Rounds the exact value of `magnitude` (a positive finite float) to seven significant digits, an
// eighth digit of 5 or more rounding up. The value is scaled to seven digits before the point in
// double precision, which is off by far less than 1e-7; only when the part after the point lies that
// close to a half is the decision left to the exact expansion.
Rounded roundToSevenDigits(double magnitude) {
    const int binaryExponent = binaryExponentOf(magnitude);
    // floor((binaryExponent - 1) * log10(2)): the power of ten of the first digit, or one below it.
    int lead = ((binaryExponent - 1) * 78913) >> 18;
    const auto scaledBy = [&](int power) {
        return magnitude * kPowersOfTen[static_cast<std::size_t>(power - kLowestPower)];
    };
    double scaled = scaledBy(kSignificantDigits - 1 - lead);
    if (scaled >= 1e7) scaled = scaledBy(kSignificantDigits - 1 - ++lead);
    const double whole = std::floor(scaled);
    const double fraction = scaled - whole;
    Rounded r{};
    if (std::fabs(fraction - 0.5) < 1e-7) {
        r = roundExactly(magnitude);
    } else {
        r = Rounded{static_cast<std::uint32_t>(whole) + (fraction > 0.5 ? 1U : 0U), kSignificantDigits,
                    lead - (kSignificantDigits - 1)};
    }
    if (r.digits == 10'000'000) {
        r.digits = 1'000'000;
        ++r.exponent;
    }
    while (r.digits % 10 == 0) {
        r.digits /= 10;
        --r.count;
        ++r.exponent;
    }
    return r;
}

// Writes `value` (at least 0) with at least `width` digits at `out`; returns the end.
char* writeDigits(char* out, unsigned value, int width) {
    std::array<char, 16> scratch{};
    const auto end = std::to_chars(scratch.data(), scratch.data() + scratch.size(), value).ptr;
    for (auto length = end - scratch.data(); length < width; ++length) {
        *out++ = '0';
    }
    for (const char* c = scratch.data(); c != end; ++c) {
        *out++ = *c;
    }
    return out;
}

bool isBlankInNumber(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// The value of "&H..." or "&O..." / "&..." digits starting at `pos` (just after the "&"), with the
// position after the last digit. `digitsRead` is false when no digit follows.
struct RadixNumber {
    double value;
    std::size_t end;
    bool digitsRead;
};

RadixNumber readRadixNumber(std::string_view text, std::size_t pos) {
    unsigned radix = 8;
    if (pos < text.size() && (text[pos] == 'H' || text[pos] == 'h')) {
        radix = 16;
        ++pos;
    } else if (pos < text.size() && (text[pos] == 'O' || text[pos] == 'o')) {
        ++pos;
    }
    std::uint64_t whole = 0;
    double large = 0;  // used once the digits pass what 64 bits hold
    bool overflowed = false;
    bool digitsRead = false;
    for (; pos < text.size(); ++pos) {
        const char c = text[pos];
        unsigned digit = 0;
        if (c >= '0' && c <= (radix == 16 ? '9' : '7')) {
            digit = static_cast<unsigned>(c - '0');
        } else if (radix == 16 && c >= 'A' && c <= 'F') {
            digit = static_cast<unsigned>(c - 'A' + 10);
        } else if (radix == 16 && c >= 'a' && c <= 'f') {
            digit = static_cast<unsigned>(c - 'a' + 10);
        } else {
            break;
        }
        digitsRead = true;
        if (!overflowed && whole > (std::numeric_limits<std::uint64_t>::max() - digit) / radix) {
            overflowed = true;
            large = static_cast<double>(whole);
        }
        if (overflowed) {
            large = large * radix + digit;
        } else {
            whole = whole * radix + digit;
        }
    }
    if (overflowed) {
        if (std::isinf(large)) raise(error::kOverflow);
        return RadixNumber{large, pos, digitsRead};
    }
    double value = static_cast<double>(whole);
    if (whole < 65536) {
        // Below 65536 the digits are a 16-bit pattern: &HFFFF is -1.
        value = static_cast<double>(static_cast<std::int16_t>(static_cast<std::uint16_t>(whole)));
    }
    return RadixNumber{value, pos, digitsRead};
}

// Checks a type mark standing at `pos` against the number read; raises 13 when the number fails it.
void checkTypeMark(std::string_view text, std::size_t pos, double value, bool plainWhole) {
    if (pos >= text.size()) return;
    double low = 0;
    double high = 0;
    if (text[pos] == '%') {
        low = -32768;
        high = 32767;
    } else if (text[pos] == '&') {
        low = -2147483648.0;
        high = 2147483647.0;
    } else {
        return;  // "!" and "#" accept every number; anything else is not a mark
    }
    if (!plainWhole || value < low || value > high) raise(error::kTypeMismatch);
}

// Turns a digit string and a power of ten into a double; raises 6 beyond the double range.
// `leadPower` is the power of ten of the first digit, which tells an overflow from an underflow.
double decimalValue(std::string_view digits, std::int64_t exponent, std::int64_t leadPower) {
    // Up to 15 digits make a whole number a double holds exactly, and 10 to the 22nd is the highest
    // power of ten it holds exactly: one multiplication or division of the two is rounded once, to
    // the nearest double, which is what the full conversion below gives too.
    constexpr std::int64_t kExactPowers = 22;
    if (digits.size() <= 15 && exponent >= -kExactPowers && exponent <= kExactPowers) {
        std::uint64_t whole = 0;
        for (const char digit : digits)
            whole = whole * 10 + static_cast<std::uint64_t>(digit - '0');
        const double mantissa = static_cast<double>(whole);
        const double power =
            kPowersOfTen[static_cast<std::size_t>((exponent < 0 ? -exponent : exponent) - kLowestPower)];
        return exponent < 0 ? mantissa / power : mantissa * power;
    }
    // digits "e" sign exponent; short texts stay in the local buffer.
    std::array<char, 64> local{};
    std::string spill;
    char* buffer = local.data();
    const std::size_t needed = digits.size() + 25;  // and the terminating zero
    if (needed > local.size()) {
        spill.resize(needed);
        buffer = spill.data();
    }
    char* out = buffer;
    for (const char c : digits) {
        *out++ = c;
    }
    *out++ = 'e';
    out = std::to_chars(out, buffer + needed, exponent).ptr;
    *out = '\0';
    // strtod rounds correctly as from_chars does; the text has no decimal point, so the locale does
    // not enter. (The library's from_chars for doubles would load the maths library for one call.)
    const double value = std::strtod(buffer, nullptr);
    if (std::isinf(value)) {
        if (leadPower > 0) raise(error::kOverflow);
        return 0;
    }
    return value;
}

}  // namespace

std::string numberToText(float value) {
    if (value == 0) return " 0";
    if (std::isnan(value)) return " NaN";
    if (std::isinf(value)) return value < 0 ? "-Inf" : " Inf";

    const Rounded r = roundToSevenDigits(std::fabs(static_cast<double>(value)));
    std::array<char, 8> digitText{};
    writeDigits(digitText.data(), r.digits, 0);
    const auto digit = [&](int k) { return digitText[static_cast<std::size_t>(k)]; };

    std::array<char, 40> out{};
    char* o = out.data();
    *o++ = value < 0 ? '-' : ' ';
    const int n = r.count;
    const int e = r.exponent;
    const int p = e + n;  // digits before the decimal point
    if (e >= -7 && e <= 7 && p <= 7) {
        if (e >= 0) {
            for (int k = 0; k < n; ++k) {
                *o++ = digit(k);
            }
            for (int k = 0; k < e; ++k) {
                *o++ = '0';
            }
        } else if (p > 0) {
            for (int k = 0; k < p; ++k) {
                *o++ = digit(k);
            }
            *o++ = '.';
            for (int k = p; k < n; ++k) {
                *o++ = digit(k);
            }
        } else {
            *o++ = '.';
            for (int k = 0; k < -p; ++k) {
                *o++ = '0';
            }
            for (int k = 0; k < n; ++k) {
                *o++ = digit(k);
            }
        }
    } else {
        *o++ = digit(0);
        if (n > 1) {
            *o++ = '.';
            for (int k = 1; k < n; ++k) {
                *o++ = digit(k);
            }
        }
        const int shown = e + n - 1;
        *o++ = 'E';
        *o++ = shown < 0 ? '-' : '+';
        o = writeDigits(o, static_cast<unsigned>(shown < 0 ? -shown : shown), 2);
    }
    return std::string(out.data(), o);
}

double textToNumber(std::string_view text) {
    std::size_t pos = 0;
    while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t' || text[pos] == '\n')) {
        ++pos;
    }

    if (pos < text.size() && text[pos] == '&') {
        const RadixNumber number = readRadixNumber(text, pos + 1);
        if (!number.digitsRead) return 0;
        checkTypeMark(text, number.end, number.value, true);
        return number.value;
    }

    const auto skipBlanks = [&] {
        while (pos < text.size() && isBlankInNumber(text[pos])) {
            ++pos;
        }
    };
    const auto at = [&](std::size_t i) { return i < text.size() ? text[i] : '\0'; };

    // The digits are gathered without the point and without leading zeros; `scale` counts the digits
    // after the point, so the value is digits × 10^(exponent - scale).
    std::array<char, 64> local{};
    std::string spill;
    std::size_t digitCount = 0;
    const auto keepDigit = [&](char c) {
        if (digitCount < local.size()) {
            local[digitCount] = c;
        } else {
            if (spill.empty()) spill.assign(local.data(), local.size());
            spill.push_back(c);
        }
        ++digitCount;
    };

    skipBlanks();
    bool negative = false;
    if (at(pos) == '+' || at(pos) == '-') {
        negative = at(pos) == '-';
        ++pos;
    }
    bool anyDigit = false;
    bool seenPoint = false;
    bool seenExponent = false;
    std::int64_t scale = 0;
    std::int64_t wholeDigits = 0;  // significant digits before the point
    std::int64_t leadingFractionZeros = 0;
    std::size_t end = pos;  // just after the last character that belongs to the number
    for (;;) {
        skipBlanks();
        const char c = at(pos);
        if (isDigit(c)) {
            anyDigit = true;
            if (digitCount > 0 || c != '0') {
                keepDigit(c);
                if (!seenPoint) ++wholeDigits;
            } else if (seenPoint) {
                ++leadingFractionZeros;
            }
            if (seenPoint) ++scale;
        } else if (c == '.' && !seenPoint) {
            seenPoint = true;
        } else {
            break;
        }
        end = ++pos;
    }
    if (!anyDigit) return 0;

    constexpr std::int64_t kExponentCap = 1'000'000'000;
    std::int64_t exponent = 0;
    const char mark = at(pos);
    if (mark == 'E' || mark == 'e' || mark == 'D' || mark == 'd') {
        seenExponent = true;
        end = ++pos;
        skipBlanks();
        bool exponentNegative = false;
        if (at(pos) == '+' || at(pos) == '-') {
            exponentNegative = at(pos) == '-';
            end = ++pos;
        }
        for (;;) {
            skipBlanks();
            if (!isDigit(at(pos))) break;
            if (exponent < kExponentCap) exponent = exponent * 10 + (at(pos) - '0');
            end = ++pos;
        }
        if (exponentNegative) exponent = -exponent;
    }

    double value = 0;
    if (digitCount > 0) {
        const std::string_view digits =
            spill.empty() ? std::string_view(local.data(), digitCount) : std::string_view(spill);
        const std::int64_t leadPower =
            exponent + (wholeDigits > 0 ? wholeDigits - 1 : -leadingFractionZeros - 1);
        value = decimalValue(digits, exponent - scale, leadPower);
        if (negative && value != 0) value = -value;
    }
    checkTypeMark(text, end, value, !seenPoint && !seenExponent);
    return value;
}

float toSingle(double value) {
    if (!std::isfinite(value)) raise(error::kOverflow);
    const auto single = static_cast<float>(value);
    if (std::isinf(single)) raise(error::kOverflow);
    return single;
}

std::int16_t roundToInteger(double value) {
    // Whatever rounds into range lies strictly between these two; NaN fails both tests.
    if (!(value > -32769.0 && value < 32768.0)) raise(error::kOverflow);
    double whole = std::floor(value);
    const double fraction = value - whole;  // exact for doubles of this size
    if (fraction > 0.5 || (fraction == 0.5 && static_cast<std::int32_t>(whole) % 2 != 0)) whole += 1;
    if (whole < -32768 || whole > 32767) raise(error::kOverflow);
    return static_cast<std::int16_t>(whole);
}

double integerPart(double value) {
    return std::floor(value);
}

std::string formatUsing(std::string_view format, double value) {
    if (!std::isfinite(value)) raise(error::kOverflow);
    const std::size_t fieldStart = format.find('#');
    const std::size_t fieldEnd =
        fieldStart == std::string_view::npos ? format.size() : format.find_first_not_of('#', fieldStart);
    const std::size_t before = fieldStart == std::string_view::npos ? format.size() : fieldStart;
    const std::size_t after = fieldEnd == std::string_view::npos ? format.size() : fieldEnd;
    const std::size_t width = after - before;

    const double whole = roundHalfAwayFromZero(value);
    std::array<char, 320> fieldText{};  // the largest double has 309 digits
    char* fieldEndPtr = fieldText.data();
    if (whole == 0) {
        *fieldEndPtr++ = '0';
    } else {
        // A whole number: printf's digits are exact.
        fieldEndPtr += std::snprintf(fieldText.data(), fieldText.size(), "%.0f", whole);
    }
    const auto fieldLength = static_cast<std::size_t>(fieldEndPtr - fieldText.data());

    std::string result(format.substr(0, before));
    if (width == 0) {
        // No field in the format: the number follows the literal text.
        result.append(fieldText.data(), fieldLength);
    } else if (fieldLength > width) {
        result.push_back('%');
        result.append(fieldText.data(), fieldLength);
    } else {
        result.append(width - fieldLength, ' ');
        result.append(fieldText.data(), fieldLength);
    }
    result.append(format.substr(after));
    return result;
}

}  // namespace kofferix
