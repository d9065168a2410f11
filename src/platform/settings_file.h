// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/printer_ports.h"
#include "platform/system_calls.h"
#include "platform/terminal_charset.h"

// The settings file, kofferix.conf: where the printer ports lead and the terminal's character set,
// written once by the user. The environment's variables win over it.
//
//   [printers]
//   lpt1 = cups:office
//   lpt2 = ~/Documents/packing.pdf
//   [terminal]
//   charset = ISO-8859-1
namespace kofferix {

// A value of the settings file and the line it stands on.
struct FileSetting {
    std::string value;
    int line = 0;
};

// What the settings file holds.
struct FileSettings {
    std::filesystem::path path;  // where it was looked for; empty when there is no place for it
    bool found = false;
    std::array<std::optional<FileSetting>, 2> printers;  // [printers] lpt1 and lpt2, "~/" expanded
    std::optional<FileSetting> charset;                  // [terminal] charset
};

// The settings file as read: its settings, or, when it cannot be read or a line is not a setting
// the program knows, what is wrong ("PATH:LINE: what").
struct SettingsRead {
    FileSettings settings;
    std::string error;
};

// Where the settings file is: "kofferix/kofferix.conf" in `configHome` ($XDG_CONFIG_HOME) when that
// is an absolute path, else in ".config" of `home`; empty when neither is given.
std::filesystem::path settingsFilePath(std::string_view configHome, std::string_view home);

// The home folder: HOME, else the user database's; empty when neither has one.
std::string homeDirectory();

// The settings file of this user, as the environment places it.
std::filesystem::path settingsFilePath();

// Reads the settings file at `path` through `calls`: a file that is not there holds no settings; one
// that cannot be read (no permission, a folder, no regular file) is an error. A leading "~/" of a
// printer's value is `home`'s.
SettingsRead readSettingsFile(const std::filesystem::path& path, const std::string& home,
                              SystemCalls calls = SystemCalls::real());

// The settings in `text`, the file `path` holds, as readSettingsFile takes them.
SettingsRead parseSettings(std::string_view text, const std::filesystem::path& path, const std::string& home);

// The printer settings: each port's from its environment variable where that is set, else from the
// file.
PrinterSettings printerSettingsFrom(const FileSettings& file);

// The terminal's character set as the file names it (KOFFERIX_CHARSET, which wins, is read where the
// set is chosen); empty when it names none.
NamedCharset charsetFrom(const FileSettings& file);

// What --help says of the settings file: where it is and whether it is there, or what keeps it from
// being used.
std::string settingsFileText(const SettingsRead& read);

}  // namespace kofferix
