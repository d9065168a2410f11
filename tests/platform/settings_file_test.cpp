// SPDX-License-Identifier: MIT
#include "platform/settings_file.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "support/faulty_calls.h"
#include "support/temp_dir.h"

namespace kofferix {
namespace {

// Checks how settings travel from a configuration file to the printer ports and the character set.
// Text goes through parseSettings, either directly or by way of readSettingsFile, and comes back
// as optional values with their line numbers, or as an error naming the path. printerSettingsFrom
// then combines those values with the environment, while charsetFrom supplies the character set
// and its origin. The path and home folder here are mostly plain data: the parsing tests never
// open that path.
const std::filesystem::path kPath = "/home/ann/.config/kofferix/kofferix.conf";
const std::string kHome = "/home/ann";

std::string valueOf(const std::optional<FileSetting>& setting) {
    return setting ? setting->value + " @" + std::to_string(setting->line) : "(none)";
}

TEST(SettingsFile, FoundInTheConfigurationFolder) {
    EXPECT_EQ(settingsFilePath("/xdg", "/home/ann"), "/xdg/kofferix/kofferix.conf");
    EXPECT_EQ(settingsFilePath("", "/home/ann"), kPath);
    EXPECT_EQ(settingsFilePath("relative/xdg", "/home/ann"), kPath) << "a relative one is not used";
    // With neither folder known the result is an empty path, not one relative to the current
    // directory.
    EXPECT_EQ(settingsFilePath("", ""), "");
}

TEST(SettingsFile, EachKeyWithTheHomeFolderForATilde) {
    const std::string text =
        "\xEF\xBB\xBF; where the reports go\n"
        "[printers]\n"
        "lpt1 = cups:office\n"
        "# the second port\n"
        "LPT2=~/Documents/packing.pdf\n"
        "\n"
        "[Terminal]\n"
        "charset = ISO-8859-1\r\n";
    const SettingsRead read = parseSettings(text, kPath, kHome);
    ASSERT_EQ(read.error, "");
    EXPECT_TRUE(read.settings.found);
    EXPECT_EQ(valueOf(read.settings.printers[0]), "cups:office @3");
    EXPECT_EQ(valueOf(read.settings.printers[1]), "/home/ann/Documents/packing.pdf @5");
    EXPECT_EQ(valueOf(read.settings.charset), "ISO-8859-1 @8");

    // Only a leading "~/" is the home folder's; commands and other values are taken as written.
    const SettingsRead others =
        parseSettings("[printers]\nlpt1 = |lp -d office ~/x\nlpt2 = ~user/list.pdf\n", kPath, kHome);
    ASSERT_EQ(others.error, "");
    EXPECT_EQ(valueOf(others.settings.printers[0]), "|lp -d office ~/x @2");
    EXPECT_EQ(valueOf(others.settings.printers[1]), "~user/list.pdf @3");
}

TEST(SettingsFile, AMalformedLineIsNamed) {
    struct Case {
        std::string text;
        std::string error;  // after "PATH:"
    };
    // The expected text starts with the number of the offending line. The overlong line has 8
    // characters before the 250 x's, 258 in all, against the limit of 199. An indented line
    // repeats the name before it, so "  b" is reported as a second lpt1 instead of silently
    // replacing "a".
    const Case cases[] = {
        {"[printers]\nlpt1\n", "2: not \"name = value\", a [section] or a comment"},
        {"[printers]\nlpt1 = a\n[terminal\n", "3: not \"name = value\", a [section] or a comment"},
        {"lpt1 = cups:\n", "1: \"lpt1\" stands before any [section] ([printers], [terminal])"},
        {"[printer]\nlpt1 = cups:\n", "2: unknown section [printer] ([printers], [terminal])"},
        {"[printers]\nlpt3 = cups:\n", "2: unknown setting \"lpt3\" in [printers] (lpt1, lpt2)"},
        {"[terminal]\ncharacters = UTF-8\n", "2: unknown setting \"characters\" in [terminal] (charset)"},
        {"[printers]\nlpt1 = a\nlpt1 = b\n",
         "3: \"lpt1\" is set a second time (first on line 2; an indented line continues the line before it)"},
        {"[printers]\nlpt1 = a\n  b\n",
         "3: \"lpt1\" is set a second time (first on line 2; an indented line continues the line before it)"},
        {"[printers]\nlpt1 = |" + std::string(250, 'x') + "\n", "2: the line is longer than 199 characters"},
        // The first problem is named, whichever kind it is.
        {"[printers]\nlpt3 = a\nnonsense\n", "2: unknown setting \"lpt3\" in [printers] (lpt1, lpt2)"},
        {"[printers]\nnonsense\nlpt3 = a\n", "2: not \"name = value\", a [section] or a comment"},
    };
    for (const Case& c : cases) {
        const SettingsRead read = parseSettings(c.text, kPath, kHome);
        EXPECT_EQ(read.error, kPath.string() + ":" + c.error) << c.text;
    }
    // An empty home folder is an error once a value needs it; otherwise "~/x.pdf" would turn into
    // "/x.pdf" at the root.
    EXPECT_EQ(parseSettings("[printers]\nlpt1 = ~/x.pdf\n", kPath, "").error,
              kPath.string() + ":2: no home folder to put in place of \"~\" (HOME is not set)");
}

TEST(SettingsFile, MissingIsNoSettingsUnreadableIsAnError) {
    testing::TempDir dir;
    const std::filesystem::path file = dir.path() / "kofferix.conf";
    // Has to come before the file is written below. A missing file is told apart by found being
    // false, not by an error.
    const SettingsRead missing = readSettingsFile(file, kHome);
    EXPECT_EQ(missing.error, "");
    EXPECT_FALSE(missing.settings.found);
    EXPECT_EQ(valueOf(missing.settings.printers[0]), "(none)");

    dir.write("kofferix.conf", "[printers]\nlpt2 = out.prn\n");
    EXPECT_EQ(valueOf(readSettingsFile(file, kHome).settings.printers[1]), "out.prn @2");
    {
        // The tests may run as root, who reads every file: the refusal is injected.
        testing::FaultScope scope;
        testing::injectedFaults() = {.pathSuffix = "kofferix.conf", .openError = EACCES};
        EXPECT_EQ(readSettingsFile(file, kHome, testing::faultyCalls()).error,
                  "cannot read the settings file " + file.string() + ": Permission denied");
        // Assigning the whole structure also sets openError back to 0, so the file opens this time
        // and the failure comes from reading it.
        testing::injectedFaults() = {.pathSuffix = "kofferix.conf", .readError = EIO};
        EXPECT_EQ(readSettingsFile(file, kHome, testing::faultyCalls()).error,
                  "cannot read the settings file " + file.string() + ": Input/output error");
    }
    // The file must go first, because a directory cannot be created under a name that a file
    // holds.
    std::filesystem::remove(file);
    std::filesystem::create_directory(file);
    EXPECT_EQ(readSettingsFile(file, kHome).error,
              "cannot read the settings file " + file.string() + ": it is a folder");
}

TEST(SettingsFile, TheEnvironmentWinsOverTheFile) {
    FileSettings file;
    file.path = kPath;
    file.found = true;
    file.printers = {FileSetting{"cups:office", 2}, FileSetting{"/home/ann/list.pdf", 3}};
    file.charset = FileSetting{"ISO-8859-1", 5};
    setenv("KOFFERIX_LPT1", "|lp", 1);
    unsetenv("KOFFERIX_LPT2");
    const PrinterSettings settings = printerSettingsFrom(file);
    // Cleared as soon as the settings are built, before any check, so that later tests do not
    // inherit it.
    unsetenv("KOFFERIX_LPT1");
    EXPECT_EQ(settings.targets, (std::array<std::string, 2>{"|lp", "/home/ann/list.pdf"}));
    // The source names what supplied the value: the variable itself, or the file's name and line.
    // The character set's source further down gives the full path instead.
    EXPECT_EQ(settings.sources, (std::array<std::string, 2>{"KOFFERIX_LPT1", "kofferix.conf line 3"}));
    EXPECT_EQ(settings.hints[1], "lpt2 in kofferix.conf line 3");
    const NamedCharset charset = charsetFrom(file);
    EXPECT_EQ(charset.name, "ISO-8859-1");
    EXPECT_EQ(charset.source, kPath.string() + " line 5");
    // An empty value leaves its setting unset, as an empty variable does.
    file.printers[1]->value.clear();
    // The optional still holds a setting here, only with empty text, so it is the value and not
    // its presence that decides.
    EXPECT_EQ(printerSettingsFrom(file).targets[1], "");
}

TEST(SettingsFile, TheInstalledExampleReadsAndEachOfItsSettingsToo) {
    const std::filesystem::path example =
        std::filesystem::path(KOFFERIX_SOURCE_DIR) / "docs" / "kofferix.conf";
    // Read from the source tree, so a change to the example that the parser rejects fails this
    // test.
    const SettingsRead asShipped = readSettingsFile(example, kHome);
    ASSERT_EQ(asShipped.error, "");
    ASSERT_TRUE(asShipped.settings.found);
    EXPECT_FALSE(asShipped.settings.printers[0] || asShipped.settings.printers[1] ||
                 asShipped.settings.charset)
        << "every setting of the example is commented out";

    // Each commented setting, its semicolon taken away.
    std::ifstream in(example, std::ios::binary);
    std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    for (const char* name : {"lpt1", "lpt2", "charset"}) {
        // The newline in front ties the match to the start of a line, so a mention of the setting
        // within a sentence is not taken for it.
        const std::string commented = std::string("\n;") + name + " = ";
        const std::size_t at = text.find(commented);
        ASSERT_NE(at, std::string::npos) << name;
        // The match begins at the newline, so the semicolon is one further on. Only that character
        // goes, and the line numbers stay as they were.
        text.erase(at + 1, 1);
    }
    const SettingsRead used = parseSettings(text, example, kHome);
    ASSERT_EQ(used.error, "");
    // Cutting after 12 characters keeps "cups:office" and the space before "@", which proves that
    // the value ends there while leaving the line number free to change when the example is
    // edited.
    EXPECT_EQ(valueOf(used.settings.printers[0]).substr(0, 12), "cups:office ");
    EXPECT_EQ(valueOf(used.settings.printers[1]).substr(0, 31), "/home/ann/Documents/packing.pdf");
    EXPECT_EQ(valueOf(used.settings.charset).substr(0, 6), "UTF-8 ");
}

}  // namespace
}  // namespace kofferix
