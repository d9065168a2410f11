// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// The terminfo library itself, for tests that compare the terminal engine with it: its entries, the
// parameterised strings of one, and its expansion. The library's header stays in this file's source.
namespace kofferix::testing {

// The names of every entry in the terminfo folders of the system, sorted.
std::vector<std::string> installedTerminfoEntries();

// Capability names by kind.
struct CapabilityNames {
    std::vector<std::string> flags;
    std::vector<std::string> numbers;
    std::vector<std::string> strings;
};

// The library's own tables of the predefined capabilities' names, in its order.
CapabilityNames libraryPredefinedNames();

// An entry the library has loaded: the current one for the library's expansions while it lives, its
// static variables starting at 0. Its "lines" and "cols" are the entry's own, not the size of a
// window or of the LINES and COLUMNS variables.
class LibraryEntry {
public:
    // Loads `name`; `loaded()` says whether that worked.
    explicit LibraryEntry(const std::string& name);
    ~LibraryEntry();
    LibraryEntry(const LibraryEntry&) = delete;
    LibraryEntry& operator=(const LibraryEntry&) = delete;

    bool loaded() const { return m_loaded; }

    // The entry's string capabilities that take parameters (those with a %), as name and text.
    struct String {
        std::string name;
        std::string text;
    };
    std::vector<String> parameterisedStrings() const;

    // Every capability the entry has, as the library's look-ups by name give them.
    struct Capabilities {
        std::vector<String> strings;  // in the entry's order
        std::vector<std::pair<std::string, int>> numbers;
        std::vector<std::string> flags;
    };
    Capabilities capabilities() const;

    // The name of every capability the entry has a place for, present or not: the predefined ones,
    // then the entry's own.
    CapabilityNames names() const;

private:
    bool m_loaded = false;
};

// The library's expansion of `format`: parameter i is `texts[i]` where bit i of `textMask` is set,
// `numbers[i]` otherwise; empty when the library gives none.
std::optional<std::string> libraryExpansion(const std::string& format, unsigned textMask,
                                            const std::array<int, 9>& numbers,
                                            const std::array<std::string, 9>& texts);

}  // namespace kofferix::testing
