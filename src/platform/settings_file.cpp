// SPDX-License-Identifier: MIT
#include "platform/settings_file.h"

#include <fcntl.h>
#include <ini.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/unique_fd.h"

namespace kofferix {

namespace {
constexpr const char* kFolder = "kofferix";
constexpr const char* kFileName = "kofferix.conf";
// More than any settings file holds; a larger one is no settings file.
constexpr std::size_t kLargestFile = std::size_t{64} * 1024;

bool sameName(std::string_view left, std::string_view right) {
    return left.size() == right.size() &&
           std::equal(left.begin(), left.end(), right.begin(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) ==
                      std::tolower(static_cast<unsigned char>(b));
           });
}

std::string inQuotes(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

// What the reading of the lines keeps: the text left to give the parser, the number of the line it
// gave last, the settings so far and the first problem met.
struct Reading {
    std::string_view rest;
    int line = 0;
    bool lineTooLong = false;
    const std::string* home = nullptr;
    FileSettings settings;
    int problemLine = 0;
    std::string problem;

    void complain(std::string text) {
        if (problemLine != 0) return;
        problemLine = line;
        problem = std::move(text);
    }
};

// Gives the parser one line of the text at a time (without its line end), so that the number of the
// line it reads is known; a line longer than the parser takes ends the reading there.
char* nextLine(char* buffer, int size, void* stream) {
    Reading& reading = *static_cast<Reading*>(stream);
    if (reading.rest.empty() || reading.lineTooLong || size < 2) return nullptr;
    const std::size_t end = reading.rest.find('\n');
    std::string_view line = reading.rest.substr(0, end);
    reading.rest.remove_prefix(end == std::string_view::npos ? reading.rest.size() : end + 1);
    ++reading.line;
    if (line.size() > static_cast<std::size_t>(size - 1)) {
        reading.lineTooLong = true;
        reading.complain("the line is longer than " + std::to_string(size - 1) + " characters");
        return nullptr;
    }
    std::memcpy(buffer, line.data(), line.size());
    buffer[line.size()] = '\0';
    return buffer;
}

// Keeps `value` in `slot` unless the line sets it a second time.
void keep(Reading& reading, std::optional<FileSetting>& slot, std::string_view name, std::string value) {
    if (slot) {
        reading.complain(inQuotes(name) + " is set a second time (first on line " +
                         std::to_string(slot->line) + "; an indented line continues the line before it)");
        return;
    }
    slot = FileSetting{std::move(value), reading.line};
}

// Takes one setting; false when it is none the program knows.
int takeSetting(void* user, const char* section, const char* name, const char* value) {
    Reading& reading = *static_cast<Reading*>(user);
    const std::string_view key = name;
    std::string text = value;
    if (*section == '\0') {
        reading.complain(inQuotes(key) + " stands before any [section] ([printers], [terminal])");
        return 0;
    }
    if (sameName(section, "printers")) {
        const bool first = sameName(key, "lpt1");
        if (!first && !sameName(key, "lpt2")) {
            reading.complain("unknown setting " + inQuotes(key) + " in [printers] (lpt1, lpt2)");
            return 0;
        }
        if (text.rfind("~/", 0) == 0) {
            if (reading.home->empty()) {
                reading.complain("no home folder to put in place of \"~\" (HOME is not set)");
                return 0;
            }
            text = *reading.home + text.substr(1);
        }
        keep(reading, reading.settings.printers[first ? 0 : 1], key, std::move(text));
        return reading.problemLine == 0 ? 1 : 0;
    }
    if (sameName(section, "terminal")) {
        if (!sameName(key, "charset")) {
            reading.complain("unknown setting " + inQuotes(key) + " in [terminal] (charset)");
            return 0;
        }
        keep(reading, reading.settings.charset, key, std::move(text));
        return reading.problemLine == 0 ? 1 : 0;
    }
    reading.complain("unknown section [" + std::string(section) + "] ([printers], [terminal])");
    return 0;
}

std::string lineText(int line) {
    return std::to_string(line);
}

// The source of a setting, for the messages that name it.
std::string sourceOf(const FileSettings& file, const FileSetting& setting) {
    return file.path.string() + " line " + lineText(setting.line);
}
}  // namespace

std::filesystem::path settingsFilePath(std::string_view configHome, std::string_view home) {
    // A relative XDG_CONFIG_HOME is not to be used.
    if (!configHome.empty() && configHome.front() == '/')
        return std::filesystem::path(configHome) / kFolder / kFileName;
    if (!home.empty()) return std::filesystem::path(home) / ".config" / kFolder / kFileName;
    return {};
}

std::string homeDirectory() {
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') return home;
    if (const passwd* user = ::getpwuid(::getuid()); user != nullptr && user->pw_dir != nullptr)
        return user->pw_dir;
    return {};
}

std::filesystem::path settingsFilePath() {
    const char* configHome = std::getenv("XDG_CONFIG_HOME");
    return settingsFilePath(configHome != nullptr ? configHome : "", homeDirectory());
}

SettingsRead parseSettings(std::string_view text, const std::filesystem::path& path,
                           const std::string& home) {
    Reading reading;
    reading.rest = text;
    reading.home = &home;
    reading.settings.path = path;
    reading.settings.found = true;
    const int failed = ini_parse_stream(nextLine, &reading, takeSetting, &reading);
    SettingsRead read{std::move(reading.settings), {}};
    if (failed == 0 && reading.problemLine == 0) return read;
    // The parser's own refusals (a line that is neither a setting nor a section nor a comment) are
    // known only by their line; a problem of the settings themselves has its words.
    const int line = reading.problemLine != 0 && (failed <= 0 || reading.problemLine <= failed)
                         ? reading.problemLine
                         : failed;
    const std::string what =
        line == reading.problemLine ? reading.problem : "not \"name = value\", a [section] or a comment";
    read.error = path.string() + ":" + lineText(line) + ": " + what;
    return read;
}

SettingsRead readSettingsFile(const std::filesystem::path& path, const std::string& home, SystemCalls calls) {
    SettingsRead read;
    read.settings.path = path;
    if (path.empty()) return read;
    const auto refused = [&](const std::string& why) {
        read.error = "cannot read the settings file " + path.string() + ": " + why;
        return read;
    };
    // Not waiting on a named pipe that stands in its place.
    UniqueFd fd(calls.open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0), calls.close);
    if (!fd.isOpen()) {
        if (errno == ENOENT || errno == ENOTDIR) return read;  // no settings file: no settings
        return refused(std::strerror(errno));
    }
    struct stat status {};
    if (calls.fstat(fd.get(), &status) != 0) return refused(std::strerror(errno));
    if (S_ISDIR(status.st_mode)) return refused("it is a folder");
    if (!S_ISREG(status.st_mode)) return refused("it is not a regular file");
    if (static_cast<std::uint64_t>(status.st_size) > kLargestFile)
        return refused("it is larger than " + std::to_string(kLargestFile / 1024) + " KiB");
    std::string text;
    char buffer[4096];
    for (;;) {
        const ssize_t count = calls.read(fd.get(), buffer, sizeof buffer);
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) return refused(std::strerror(errno));
        if (count == 0) break;
        text.append(buffer, static_cast<std::size_t>(count));
        if (text.size() > kLargestFile)
            return refused("it is larger than " + std::to_string(kLargestFile / 1024) + " KiB");
    }
    return parseSettings(text, path, home);
}

PrinterSettings printerSettingsFrom(const FileSettings& file) {
    PrinterSettings settings = printerSettingsFromEnvironment();
    for (std::size_t port = 0; port < file.printers.size(); ++port) {
        const std::optional<FileSetting>& setting = file.printers[port];
        if (!settings.targets[port].empty() || !setting || setting->value.empty()) continue;
        settings.targets[port] = setting->value;
        const std::string where = std::string(kFileName) + " line " + lineText(setting->line);
        settings.sources[port] = where;
        settings.hints[port] = "lpt" + std::to_string(port + 1) + " in " + where;
    }
    return settings;
}

NamedCharset charsetFrom(const FileSettings& file) {
    if (!file.charset || file.charset->value.empty()) return {};
    return {file.charset->value, sourceOf(file, *file.charset)};
}

std::string settingsFileText(const SettingsRead& read) {
    const FileSettings& file = read.settings;
    if (file.path.empty()) return "none (no home folder)";
    if (!read.error.empty()) return read.error + " (not used)";
    return file.path.string() + (file.found ? "" : " (not there)");
}

}  // namespace kofferix
