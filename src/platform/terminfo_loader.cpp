// SPDX-License-Identifier: MIT
#include "platform/terminfo_loader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "platform/unique_fd.h"
#include "terminal/compiled_terminfo.h"

namespace kofferix {
namespace {

constexpr std::array<const char*, 3> kSystemFolders = {"/etc/terminfo", "/lib/terminfo",
                                                       "/usr/share/terminfo"};

// The largest compiled entry there is: the format's string offsets count 16 bits.
constexpr off_t kLargestEntry = 32768;

void addFolder(std::vector<std::string>& folders, std::string folder) {
    if (std::find(folders.begin(), folders.end(), folder) == folders.end())
        folders.push_back(std::move(folder));
}

void addSystemFolders(std::vector<std::string>& folders) {
    for (const char* folder : kSystemFolders)
        addFolder(folders, folder);
}

bool isSet(const char* value) {
    return value != nullptr && *value != '\0';
}

// Whether `term` names a terminal type, not a path that would lead out of the folder it is looked
// for in.
bool isTypeName(std::string_view term) {
    return !term.empty() && term.front() != '.' && term.find('/') == std::string_view::npos &&
           term.find('\0') == std::string_view::npos;
}

// The bytes of the regular file `path`, where it is one no larger than an entry can be. It is opened
// without waiting, so that a pipe of that name never holds the program up.
std::optional<std::string> entryFileBytes(const std::string& path) {
    const UniqueFd file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK), ::close);
    struct stat info {};
    if (!file.isOpen() || ::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode) ||
        info.st_size > kLargestEntry)
        return std::nullopt;
    std::string bytes(static_cast<std::size_t>(kLargestEntry) + 1, '\0');
    std::size_t size = 0;
    while (size < bytes.size()) {
        const ssize_t got = ::read(file.get(), bytes.data() + size, bytes.size() - size);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return std::nullopt;
        if (got == 0) break;
        size += static_cast<std::size_t>(got);
    }
    if (size > static_cast<std::size_t>(kLargestEntry)) return std::nullopt;  // it grew while read
    bytes.resize(size);
    return bytes;
}

}  // namespace

std::vector<std::string> terminfoFolders(const char* terminfo, const char* home, const char* terminfoDirs) {
    std::vector<std::string> folders;
    if (isSet(terminfo)) addFolder(folders, terminfo);
    if (isSet(home)) addFolder(folders, std::string(home) + "/.terminfo");
    if (terminfoDirs != nullptr) {
        const std::string_view listed(terminfoDirs);
        for (std::size_t start = 0;;) {
            const std::size_t end = std::min(listed.find(':', start), listed.size());
            const std::string_view folder = listed.substr(start, end - start);
            if (folder.empty())
                addSystemFolders(folders);
            else
                addFolder(folders, std::string(folder));
            if (end == listed.size()) break;
            start = end + 1;
        }
    }
    addSystemFolders(folders);
    return folders;
}

std::optional<TerminfoEntry> loadTerminfoEntry(std::string_view term,
                                               const std::vector<std::string>& folders) {
    if (!isTypeName(term)) return std::nullopt;
    std::array<char, 3> hex{};
    std::snprintf(hex.data(), hex.size(), "%02x", static_cast<unsigned char>(term.front()));
    for (const std::string& folder : folders) {
        for (const std::string_view letter : {term.substr(0, 1), std::string_view(hex.data(), 2)}) {
            const std::string path = folder + "/" + std::string(letter) + "/" + std::string(term);
            const std::optional<std::string> bytes = entryFileBytes(path);
            if (!bytes) continue;
            // A file that is no entry leaves the search to the folders after it.
            if (std::optional<TerminfoEntry> entry = readCompiledTerminfo(*bytes)) return entry;
        }
    }
    return std::nullopt;
}

std::optional<TerminfoEntry> loadTerminfoEntry(std::string_view term) {
    return loadTerminfoEntry(
        term, terminfoFolders(std::getenv("TERMINFO"), std::getenv("HOME"), std::getenv("TERMINFO_DIRS")));
}

}  // namespace kofferix
