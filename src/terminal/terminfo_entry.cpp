// SPDX-License-Identifier: MIT
#include "terminal/terminfo_entry.h"

#include <algorithm>
#include <utility>

namespace kofferix {
namespace {

// The empty test comes first because front() needs a character.
bool isKey(const std::string& name) {
    return !name.empty() && name.front() == 'k';
}

}  // namespace

std::string withoutPadding(std::string code) {
    for (std::size_t start = code.find("$<"); start != std::string::npos; start = code.find("$<", start)) {
        const std::size_t end = code.find('>', start);
        // With no '>' from here on, no later "$<" can be closed either.
        if (end == std::string::npos) break;
        // True when only digits, dots, stars and slashes come before the '>': "a$<5>b" becomes
        // "ab", while "$<x>" stays and the search moves past its "$<".
        const bool delay = code.find_first_not_of("0123456789.*/", start + 2) == end;
        if (delay)
            code.erase(start, end - start + 1);
        else
            start += 2;
    }
    return code;
}

void TerminfoEntry::addString(std::string name, std::string_view value, Origin origin) {
    m_strings.push_back({{std::move(name), withoutPadding(std::string(value))}, origin});
}

void TerminfoEntry::addNumber(std::string name, int value) {
    m_numbers.emplace_back(std::move(name), value);
}

void TerminfoEntry::addFlag(std::string name) {
    m_flags.push_back(std::move(name));
}

// A reference to a found value holds until a later addString reallocates m_strings; the empty one
// is static and lasts. An absent capability and one with an empty value look the same.
const std::string& TerminfoEntry::string(std::string_view name) const {
    static const std::string kNone;
    for (const StringEntry& entry : m_strings)
        if (entry.string.name == name) return entry.string.value;
    return kNone;
}

std::optional<int> TerminfoEntry::number(std::string_view name) const {
    for (const auto& [known, value] : m_numbers)
        if (known == name) return value;
    return std::nullopt;
}

bool TerminfoEntry::flag(std::string_view name) const {
    return std::find(m_flags.begin(), m_flags.end(), name) != m_flags.end();
}

// One pass for each origin keeps the order of adding within it: an extended kLFT5 added before a
// predefined kcuu1 still comes after it.
std::vector<TerminfoEntry::String> TerminfoEntry::keyCapabilities() const {
    std::vector<String> keys;
    for (const Origin origin : {Origin::predefined, Origin::extended})
        for (const StringEntry& entry : m_strings)
            if (entry.origin == origin && isKey(entry.string.name)) keys.push_back(entry.string);
    return keys;
}

// The test matches the first pass of keyCapabilities, so the count is also the index where the
// extended keys start.
std::size_t TerminfoEntry::predefinedKeyCount() const {
    std::size_t count = 0;
    for (const StringEntry& entry : m_strings)
        if (entry.origin == Origin::predefined && isKey(entry.string.name)) ++count;
    return count;
}

}  // namespace kofferix
