// SPDX-License-Identifier: MIT
// The expansion follows the terminfo library's own step by step: the same reading of each %
// sequence, the same stack of twenty entries (a push beyond them is lost), the same termcap fallback
// and %i. Numbers are formatted by the C library's printf from the same format the library builds,
// so that flags and widths come out alike.
#include "terminal/terminfo_expansion.h"

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>

namespace kofferix {
namespace {

constexpr std::size_t kParameterCount = 9;
constexpr std::size_t kStackSize = 20;
constexpr int kWidthLimit = 10000;  // a wider field is an error: its flags are dropped

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
bool isUpper(char c) {
    return c >= 'A' && c <= 'Z';
}
bool isLower(char c) {
    return c >= 'a' && c <= 'z';
}

// The format as the library reads it: up to its first byte 0, and 0 past its end.
class Format {
public:
    explicit Format(std::string_view text) : m_text(text.substr(0, text.find('\0'))) {}
    char operator[](std::size_t at) const { return at < m_text.size() ? m_text[at] : '\0'; }
    std::size_t size() const { return m_text.size(); }

private:
    std::string_view m_text;
};

// Where the printf part of a % sequence ("[[:]flags][width[.precision]]") lies in the format: from
// `begin` (just after the %) to the conversion character at `conversion`; with `error` (a second
// dot, a width past the limit) its flags are dropped.
struct Spec {
    std::size_t begin = 0;
    std::size_t conversion = 0;
    bool error = false;

    // Whether there is nothing between the % and the conversion.
    bool plain() const { return begin == conversion || error; }

    // The printf format of the sequence: "%", the flags, width and precision, the conversion.
    std::string printfFormat(const Format& format) const {
        std::string text(1, '%');
        if (!error)
            for (std::size_t at = begin; at < conversion; ++at)
                if (format[at] != ':') text += format[at];
        if (format[conversion] != '\0') text += format[conversion];
        return text;
    }
};

// Reads the printf part of a % sequence from `at`, just after the %.
Spec readSpec(const Format& format, std::size_t at) {
    Spec spec;
    spec.begin = at;
    spec.conversion = at;
    // Most sequences have none: %d, %p1, %{8}, %+.
    const char first = format[at];
    if (!isDigit(first) && first != '.' && first != '#' && first != ' ' && first != ':') return spec;
    bool done = false;
    bool allowMinus = false;  // after ':' a '-' is a flag, not the subtraction
    bool dot = false;
    int value = 0;
    while (format[at] != '\0' && !done) {
        const char c = format[at];
        switch (c) {
            case 'c':
            case 'd':
            case 'o':
            case 'x':
            case 'X':
            case 's':
                done = true;
                break;
            case '.':
                ++at;
                spec.error = spec.error || dot;
                dot = true;
                value = 0;
                break;
            case '#':
            case ' ':
                ++at;
                break;
            case ':':
                ++at;
                allowMinus = true;
                break;
            case '-':
                if (allowMinus)
                    ++at;
                else
                    done = true;
                break;
            default:
                if (isDigit(c)) {
                    if (value <= kWidthLimit) value = value * 10 + (c - '0');
                    spec.error = spec.error || value > kWidthLimit;
                    ++at;
                } else {
                    done = true;
                }
        }
    }
    spec.conversion = at;
    return spec;
}

// Which parameters `format` takes as texts, and the counts the termcap fallback needs: the highest
// parameter it pushes (%p1 to %p9), and roughly how many pops it makes (at most two counted where
// nothing was pushed).
struct Analysis {
    std::array<bool, kParameterCount> isText{};
    int highestPushed = 0;
    int pops = 0;
};

Analysis analyse(const Format& format) {
    Analysis result;
    int lastPushed = -1;
    int level = -1;
    const auto bump = [&] {
        if (level < 0 && result.pops < 2) ++result.pops;
    };
    std::size_t at = 0;
    while (at < format.size()) {
        if (format[at] == '%') {
            at = readSpec(format, at + 1).conversion;
            switch (format[at]) {
                case 'd':
                case 'o':
                case 'x':
                case 'X':
                case 'c':
                    if (lastPushed <= 0) bump();
                    level -= 1;
                    lastPushed = -1;
                    break;
                case 'l':
                case 's':
                    if (lastPushed > 0) {
                        level -= 1;
                        result.isText[static_cast<std::size_t>(lastPushed - 1)] = true;
                    }
                    bump();
                    break;
                case 'p': {
                    const int number = format[++at] - '0';
                    if (number >= 0 && number <= static_cast<int>(kParameterCount)) {
                        ++level;
                        lastPushed = number;
                        result.highestPushed = std::max(result.highestPushed, number);
                    }
                    break;
                }
                case 'P':
                    ++at;
                    break;
                case 'g':
                    ++level;
                    ++at;
                    break;
                case '\'':
                    ++level;
                    at += 2;
                    lastPushed = -1;
                    break;
                case '{':
                    ++level;
                    ++at;
                    while (isDigit(format[at]))
                        ++at;
                    break;
                case '+':
                case '-':
                case '*':
                case '/':
                case 'm':
                case 'A':
                case 'O':
                case '&':
                case '|':
                case '^':
                case '=':
                case '<':
                case '>':
                    bump();
                    level -= 1;  // two popped, one pushed
                    lastPushed = -1;
                    break;
                case '!':
                case '~':
                    bump();
                    lastPushed = -1;
                    break;
                default:
                    break;
            }
        }
        if (format[at] != '\0') ++at;
    }
    result.pops = std::min(result.pops, static_cast<int>(kParameterCount));
    return result;
}

// Two's-complement arithmetic on the stack's numbers, which wraps where the library's would.
int wrapped(std::int64_t value) {
    return static_cast<int>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(value)));
}

class Expansion {
public:
    Expansion(const Format& format, TerminfoVariables& variables) : m_format(format), m_statics(variables) {}

    std::string run(std::span<const TerminfoParameter> given) {
        const Analysis analysis = analyse(m_format);
        takeParameters(analysis, given);
        // A string that pushes no parameter has them on the stack already, the first on top.
        const bool termcapStyle = analysis.highestPushed == 0;
        if (termcapStyle)
            for (int i = analysis.pops - 1; i >= 0; --i)
                pushParameter(static_cast<std::size_t>(i));
        bool incremented = false;
        std::size_t at = 0;
        while (at < m_format.size()) {
            if (m_format[at] != '%') {
                m_out += m_format[at];
            } else {
                m_spec = readSpec(m_format, at + 1);
                at = step(m_spec.conversion, termcapStyle, incremented);
            }
            if (m_format[at] == '\0') break;
            ++at;
        }
        // What follows a byte 0 is not part of the library's text.
        m_out.resize(std::min(m_out.size(), m_out.find('\0')));
        return std::move(m_out);
    }

private:
    struct Entry {
        bool isNumber = true;
        int number = 0;
        std::string_view text;
    };

    void takeParameters(const Analysis& analysis, std::span<const TerminfoParameter> given) {
        const std::size_t read = static_cast<std::size_t>(std::max(analysis.highestPushed, analysis.pops));
        m_isText = analysis.isText;
        for (std::size_t i = 0; i < read && i < given.size(); ++i) {
            if (m_isText[i]) {
                if (const auto* text = std::get_if<std::string_view>(&given[i])) m_texts[i] = *text;
            } else if (const int* number = std::get_if<int>(&given[i])) {
                m_numbers[i] = *number;
            }
        }
    }

    void pushParameter(std::size_t i) {
        if (m_isText[i])
            push(Entry{false, 0, m_texts[i]});
        else
            push(Entry{true, wrapped(m_numbers[i]), {}});
    }
    void push(const Entry& entry) {
        if (m_depth >= static_cast<int>(kStackSize)) return;
        if (m_depth >= 0) m_stack[static_cast<std::size_t>(m_depth)] = entry;
        ++m_depth;
    }
    void push(int number) { push(Entry{true, number, {}}); }
    void push(bool truth) { push(truth ? 1 : 0); }
    // A number popped from an empty stack is 0 and leaves it empty; a text popped from an empty stack
    // is empty and leaves it one short, so that the next push is lost.
    int popNumber() {
        if (m_depth-- <= 0) {
            m_depth = 0;
            return 0;
        }
        const Entry& entry = m_stack[static_cast<std::size_t>(m_depth)];
        return entry.isNumber ? entry.number : 0;
    }
    std::string_view popText() {
        if (m_depth-- <= 0) return {};
        const Entry& entry = m_stack[static_cast<std::size_t>(m_depth)];
        return entry.isNumber ? std::string_view() : entry.text;
    }

    void appendNumber(int number) {
        if (m_spec.plain() && m_format[m_spec.conversion] == 'd') {
            char digits[16];
            const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
            m_out.append(digits, end);
            return;
        }
        appendPrintf(number);
    }
    void appendText(std::string_view text) {
        if (m_spec.plain()) {
            m_out += text;
            return;
        }
        const std::string terminated(text.substr(0, text.find('\0')));
        appendPrintf(terminated.c_str());
    }
    // The format holds only flags, digits, a dot and one conversion, as readSpec found them: printf
    // reads exactly the one argument given.
    template <typename Argument>
    void appendPrintf(Argument argument) {
        const std::string format = m_spec.printfFormat(m_format);
        const int length = std::snprintf(nullptr, 0, format.c_str(), argument);
        if (length <= 0) return;
        const std::size_t start = m_out.size();
        m_out.resize(start + static_cast<std::size_t>(length) + 1);
        std::snprintf(m_out.data() + start, static_cast<std::size_t>(length) + 1, format.c_str(), argument);
        m_out.resize(start + static_cast<std::size_t>(length));
    }

    // Skips to the %e (when `elseToo`) or %; that ends the current branch, nested %? ... %; passed
    // over; returns where its character is.
    std::size_t skipBranch(std::size_t at, bool elseToo) const {
        int level = 0;
        ++at;
        while (m_format[at] != '\0') {
            if (m_format[at] == '%') {
                const char c = m_format[++at];
                if (c == '?') {
                    ++level;
                } else if (c == ';') {
                    if (level == 0) break;
                    --level;
                } else if (c == 'e' && elseToo && level == 0) {
                    break;
                }
            }
            if (m_format[at] != '\0') ++at;
        }
        return at;
    }

    // Carries out the % sequence whose conversion character is at `at`; returns where the sequence's
    // last character is.
    std::size_t step(std::size_t at, bool termcapStyle, bool& incremented) {
        const char c = m_format[at];
        switch (c) {
            case '%':
                m_out += '%';
                break;
            case 'd':
            case 'o':
            case 'x':
            case 'X':
                appendNumber(popNumber());
                break;
            case 'c': {
                const int number = popNumber();
                m_out += static_cast<char>(number == 0 ? 0200 : number);
                break;
            }
            case 'l':
                push(static_cast<int>(popText().size()));
                break;
            case 's':
                appendText(popText());
                break;
            case 'p': {
                const int index = m_format[++at] - '1';
                if (index >= 0 && index < static_cast<int>(kParameterCount))
                    pushParameter(static_cast<std::size_t>(index));
                break;
            }
            case 'P': {
                const char name = m_format[++at];
                if (isUpper(name))
                    m_statics.values[static_cast<std::size_t>(name - 'A')] = popNumber();
                else if (isLower(name))
                    m_dynamics[static_cast<std::size_t>(name - 'a')] = popNumber();
                break;
            }
            case 'g': {
                const char name = m_format[++at];
                if (isUpper(name))
                    push(m_statics.values[static_cast<std::size_t>(name - 'A')]);
                else if (isLower(name))
                    push(m_dynamics[static_cast<std::size_t>(name - 'a')]);
                break;
            }
            case '\'':
                push(static_cast<int>(static_cast<unsigned char>(m_format[++at])));
                ++at;  // the closing quote
                break;
            case '{': {
                std::uint32_t number = 0;
                while (isDigit(m_format[++at]))
                    number = number * 10U + static_cast<std::uint32_t>(m_format[at] - '0');
                push(static_cast<int>(number));
                break;
            }
            case 'i':
                // The first two parameters count from 1, once, where they are numbers; in the termcap
                // style the two bottom entries of the stack take the new values.
                if (!incremented) {
                    incremented = true;
                    for (std::size_t i = 0; i < 2; ++i) {
                        if (m_isText[i]) continue;
                        ++m_numbers[i];
                        if (termcapStyle) m_stack[i].number = wrapped(m_numbers[i]);
                    }
                }
                break;
            case 't':
                if (popNumber() == 0) at = skipBranch(at, true);
                break;
            case 'e':
                at = skipBranch(at, false);
                break;
            case '!':
                push(popNumber() == 0);
                break;
            case '~':
                push(~popNumber());
                break;
            default:
                binary(c);
                break;
        }
        return at;
    }

    void binary(char operation) {
        switch (operation) {
            case '+':
            case '-':
            case '*':
            case '/':
            case 'm':
            case 'A':
            case 'O':
            case '&':
            case '|':
            case '^':
            case '=':
            case '<':
            case '>':
                break;
            default:
                return;  // %? and %; do nothing, nor does a character the language lacks
        }
        const std::int64_t y = popNumber();
        const std::int64_t x = popNumber();
        switch (operation) {
            case '+':
                push(wrapped(x + y));
                break;
            case '-':
                push(wrapped(x - y));
                break;
            case '*':
                push(wrapped(x * y));
                break;
            case '/':
                push(y == 0 ? 0 : wrapped(x / y));
                break;
            case 'm':
                push(y == 0 ? 0 : wrapped(x % y));
                break;
            case 'A':
                push(x != 0 && y != 0);
                break;
            case 'O':
                push(x != 0 || y != 0);
                break;
            case '&':
                push(wrapped(x & y));
                break;
            case '|':
                push(wrapped(x | y));
                break;
            case '^':
                push(wrapped(x ^ y));
                break;
            case '=':
                push(x == y);
                break;
            case '<':
                push(x < y);
                break;
            default:
                push(x > y);
                break;
        }
    }

    const Format& m_format;
    TerminfoVariables& m_statics;
    std::array<int, 26> m_dynamics{};
    std::array<bool, kParameterCount> m_isText{};
    std::array<std::int64_t, kParameterCount> m_numbers{};
    std::array<std::string_view, kParameterCount> m_texts{};
    std::array<Entry, kStackSize> m_stack{};
    int m_depth = 0;  // below 0 after texts were popped from an empty stack
    Spec m_spec;
    std::string m_out;
};

}  // namespace

std::string expandTerminfo(std::string_view format, std::span<const TerminfoParameter> parameters,
                           TerminfoVariables& variables) {
    const Format text(format);
    return Expansion(text, variables).run(parameters);
}

unsigned textParameters(std::string_view format) {
    const Analysis analysis = analyse(Format(format));
    unsigned mask = 0;
    for (std::size_t i = 0; i < kParameterCount; ++i)
        if (analysis.isText[i]) mask |= 1U << i;
    return mask;
}

bool usesStaticVariables(std::string_view format) {
    const Format text(format);
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (text[at] != '%') continue;
        at = readSpec(text, at + 1).conversion;
        if ((text[at] == 'P' || text[at] == 'g') && isUpper(text[at + 1])) return true;
    }
    return false;
}

}  // namespace kofferix
