// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The capabilities of one terminfo entry as data: its strings, numbers and flags by name, read once
// from the terminal's description and handed to whatever builds bytes from them. Pure: the platform
// fills it in.
namespace kofferix {

// `code` without its padding ("$<5>", "$<2*/>"): delays for terminals at low line speeds, which the
// terminals of today ignore, and which no write may carry as text.
std::string withoutPadding(std::string code);

class TerminfoEntry {
public:
    // Whether a string capability is one of terminfo's own (predefined) or one the entry adds
    // (extended, such as "Cs" or "kLFT5").
    enum class Origin { predefined, extended };

    // A string capability: its name and its text, padding stripped.
    struct String {
        std::string name;
        std::string value;
    };

    // Adds string capability `name` with `value`, stripped of its padding, after those added before;
    // each name is added once.
    void addString(std::string name, std::string_view value, Origin origin);
    void addNumber(std::string name, int value);
    void addFlag(std::string name);
    // Makes room for `strings` string capabilities.
    void reserveStrings(std::size_t strings) { m_strings.reserve(strings); }

    // The string capability `name`, or the empty text when the entry has none.
    const std::string& string(std::string_view name) const;
    // The numeric capability `name`, or nothing when the entry has none.
    std::optional<int> number(std::string_view name) const;
    // Whether the entry has the flag `name`.
    bool flag(std::string_view name) const;

    // The key capabilities (strings whose names begin with "k") in the entry's order, the predefined
    // ones first.
    std::vector<String> keyCapabilities() const;
    // How many of keyCapabilities() are predefined.
    std::size_t predefinedKeyCount() const;

private:
    struct StringEntry {
        String string;
        Origin origin;
    };
    // An entry has a few hundred capabilities, each looked up a few times at most: a search along
    // them costs less than an index would to build.
    std::vector<StringEntry> m_strings;
    std::vector<std::pair<std::string, int>> m_numbers;
    std::vector<std::string> m_flags;
};

}  // namespace kofferix
