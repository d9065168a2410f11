// SPDX-License-Identifier: MIT
#include "terminal/terminfo_library.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <set>
#include <system_error>
#include <utility>

// The terminfo library's headers name every capability with a macro: they come last. use_env is
// declared with the screen functions, whose macros are left out.
#define NCURSES_NOMACROS 1
#include <curses.h>
#include <term.h>

namespace kofferix::testing {

// Lists the installed entries, loads one into the terminfo library and reads back its names,
// values and expansions. What the parts share is the library's global cur_term: the constructor
// sets it, the destructor frees it, and the methods in between read it rather than anything held
// in the object. So an entry has to be alive while its capabilities are read, and only one should
// be loaded at a time. The names come first, since the values are looked up by them.
std::vector<std::string> installedTerminfoEntries() {
    // The set sorts the names and keeps one copy of an entry found in several folders.
    std::set<std::string> names;
    for (const char* folder : {"/etc/terminfo", "/lib/terminfo", "/usr/share/terminfo"}) {
        std::error_code error;
        // A folder that does not exist sets the error and gives the end iterator, so it adds
        // nothing.
        for (std::filesystem::recursive_directory_iterator it(folder, error), end; !error && it != end;
             it.increment(error)) {
            if (it->is_regular_file(error)) names.insert(it->path().filename().string());
        }
    }
    return {names.begin(), names.end()};
}

CapabilityNames libraryPredefinedNames() {
    CapabilityNames names;
    // The library's name tables end with a null pointer, not with a count.
    for (const char* const* name = boolnames; *name != nullptr; ++name)
        names.flags.emplace_back(*name);
    for (const char* const* name = numnames; *name != nullptr; ++name)
        names.numbers.emplace_back(*name);
    for (const char* const* name = strnames; *name != nullptr; ++name)
        names.strings.emplace_back(*name);
    return names;
}

LibraryEntry::LibraryEntry(const std::string& name) {
    // The entry's own size, whatever the environment says.
    use_env(false);
    const int nowhere = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    int status = 0;
    // With a place for the status, setupterm returns its failure; given null it would print a
    // message and exit the test program.
    m_loaded = setupterm(name.c_str(), nowhere, &status) == 0;
    ::close(nowhere);
}

LibraryEntry::~LibraryEntry() {
    // After a failed load cur_term may still be another entry's, so only a loaded one is freed.
    if (m_loaded && cur_term != nullptr) del_curterm(cur_term);
}

namespace {

// tigetstr has two answers that are no text: null for an absent string and the address -1 for a
// name that is no string capability.
bool isString(const char* text) {
    // NOLINTNEXTLINE(performance-no-int-to-ptr)
    return text != nullptr && text != reinterpret_cast<const char*>(static_cast<std::intptr_t>(-1));
}

}  // namespace

std::vector<LibraryEntry::String> LibraryEntry::parameterisedStrings() const {
    std::vector<String> strings;
    // The temporary lives until the loop ends, and it is this call's own copy, so its strings can
    // be moved out.
    for (String& string : capabilities().strings)
        if (string.text.find('%') != std::string::npos) strings.push_back(std::move(string));
    return strings;
}

CapabilityNames LibraryEntry::names() const {
    CapabilityNames names;
    if (!m_loaded || cur_term == nullptr) return names;
    // The names of the extended capabilities are in one table: the flags', the numbers', the strings'.
    const TERMTYPE& type = cur_term->type;
    const std::size_t flags = type.num_Booleans - type.ext_Booleans;
    for (std::size_t i = 0; i < type.num_Booleans; ++i)
        names.flags.emplace_back(i < flags ? boolnames[i] : type.ext_Names[i - flags]);
    const std::size_t numbers = type.num_Numbers - type.ext_Numbers;
    for (std::size_t i = 0; i < type.num_Numbers; ++i)
        names.numbers.emplace_back(i < numbers ? numnames[i]
                                               : type.ext_Names[type.ext_Booleans + (i - numbers)]);
    // The strings' names follow those of the extended flags and numbers: with 2 such flags and 1
    // such number, the first extended string is ext_Names[3].
    const std::size_t strings = type.num_Strings - type.ext_Strings;
    for (std::size_t i = 0; i < type.num_Strings; ++i)
        names.strings.emplace_back(
            i < strings ? strnames[i] : type.ext_Names[type.ext_Booleans + type.ext_Numbers + (i - strings)]);
    return names;
}

LibraryEntry::Capabilities LibraryEntry::capabilities() const {
    Capabilities all;
    const CapabilityNames names = this->names();
    for (const std::string& name : names.flags)
        if (tigetflag(name.c_str()) > 0) all.flags.push_back(name);
    // Negative answers mean absent or not a number; 0 is a real value and is kept.
    for (const std::string& name : names.numbers)
        if (const int value = tigetnum(name.c_str()); value >= 0) all.numbers.emplace_back(name, value);
    for (const std::string& name : names.strings)
        if (const char* text = tigetstr(name.c_str()); isString(text)) all.strings.push_back({name, text});
    return all;
}

std::optional<std::string> libraryExpansion(const std::string& format, unsigned textMask,
                                            const std::array<int, 9>& numbers,
                                            const std::array<std::string, 9>& texts) {
    // Each parameter goes as one machine word, a text's address or a number, which the library reads
    // back as the kind the format gives it.
    std::array<long, 9> words{};
    // A mask of 5 (bits 0 and 2) sends the first and third parameters as addresses, which stay
    // valid because the caller's texts outlive the call.
    for (std::size_t i = 0; i < words.size(); ++i)
        words[i] = (textMask >> i & 1U) != 0 ? reinterpret_cast<long>(texts[i].c_str()) : numbers[i];
    const char* bytes = tiparm(format.c_str(), words[0], words[1], words[2], words[3], words[4], words[5],
                               words[6], words[7], words[8]);
    if (bytes == nullptr) return std::nullopt;
    // Copied at once, as the library reuses its buffer for the next expansion. The copy ends at
    // the first zero byte.
    return std::string(bytes);
}

}  // namespace kofferix::testing
