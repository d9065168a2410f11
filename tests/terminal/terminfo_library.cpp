// SPDX-License-Identifier: MIT
#include "terminal/terminfo_library.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <set>
#include <system_error>

// The terminfo library's header names every capability with a macro: it comes last.
#include <term.h>

namespace kofferix::testing {

std::vector<std::string> installedTerminfoEntries() {
    std::set<std::string> names;
    for (const char* folder : {"/etc/terminfo", "/lib/terminfo", "/usr/share/terminfo"}) {
        std::error_code error;
        for (std::filesystem::recursive_directory_iterator it(folder, error), end; !error && it != end;
             it.increment(error)) {
            if (it->is_regular_file(error)) names.insert(it->path().filename().string());
        }
    }
    return {names.begin(), names.end()};
}

LibraryEntry::LibraryEntry(const std::string& name) {
    const int nowhere = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    int status = 0;
    m_loaded = setupterm(name.c_str(), nowhere, &status) == 0;
    ::close(nowhere);
}

LibraryEntry::~LibraryEntry() {
    if (m_loaded && cur_term != nullptr) del_curterm(cur_term);
}

std::vector<LibraryEntry::String> LibraryEntry::parameterisedStrings() const {
    std::vector<String> strings;
    if (!m_loaded || cur_term == nullptr) return strings;
    const TERMTYPE& type = cur_term->type;
    const std::size_t predefined = type.num_Strings - type.ext_Strings;
    for (std::size_t i = 0; i < type.num_Strings; ++i) {
        const char* text = type.Strings[i];
        // NOLINTNEXTLINE(performance-no-int-to-ptr)
        if (text == nullptr || text == reinterpret_cast<const char*>(static_cast<std::intptr_t>(-1)))
            continue;
        if (std::string_view(text).find('%') == std::string_view::npos) continue;
        const char* name = i < predefined
                               ? strnames[i]
                               : type.ext_Names[type.ext_Booleans + type.ext_Numbers + (i - predefined)];
        strings.push_back({name, text});
    }
    return strings;
}

std::optional<std::string> libraryExpansion(const std::string& format, unsigned textMask,
                                            const std::array<int, 9>& numbers,
                                            const std::array<std::string, 9>& texts) {
    // Each parameter goes as one machine word, a text's address or a number, which the library reads
    // back as the kind the format gives it.
    std::array<long, 9> words{};
    for (std::size_t i = 0; i < words.size(); ++i)
        words[i] = (textMask >> i & 1U) != 0 ? reinterpret_cast<long>(texts[i].c_str()) : numbers[i];
    const char* bytes = tiparm(format.c_str(), words[0], words[1], words[2], words[3], words[4], words[5],
                               words[6], words[7], words[8]);
    if (bytes == nullptr) return std::nullopt;
    return std::string(bytes);
}

}  // namespace kofferix::testing
