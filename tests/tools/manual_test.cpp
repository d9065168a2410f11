// SPDX-License-Identifier: MIT
// The manual page: groff formats it without a warning, and it names the same settings as the README
// and the options the program answers.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "support/shell_command.h"

namespace kofferix {
namespace {

namespace fs = std::filesystem;
using testing::runCommand;
using testing::shellQuote;

const fs::path kManual = fs::path(KOFFERIX_SOURCE_DIR) / "docs/kofferix.1";

std::string contentOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Every match of `pattern` in `text`.
std::set<std::string> matches(const std::string& text, const std::regex& pattern) {
    std::set<std::string> found;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), pattern); it != std::sregex_iterator();
         ++it)
        found.insert(it->str());
    return found;
}

// The manual's text with roff's escaped dashes as plain ones.
std::string manualText() {
    std::string text = contentOf(kManual);
    for (std::size_t at = text.find("\\-"); at != std::string::npos; at = text.find("\\-", at))
        text.erase(at, 1);
    return text;
}

TEST(Manual, FormatsWithoutWarnings) {
    const auto formatted = runCommand("groff -man -ww -z " + shellQuote(kManual.string()));
    EXPECT_EQ(formatted.status, 0);
    EXPECT_EQ(formatted.output, "");
}

TEST(Manual, NamesTheSettingsOfTheReadmeAndTheOptionsOfTheProgram) {
    const std::regex variable("KOFFERIX_[A-Z0-9_]+");
    const std::string manual = manualText();
    // The build's own options (option(KOFFERIX_...) in CMakeLists.txt) are the README's business only.
    std::set<std::string> readmeSettings =
        matches(contentOf(fs::path(KOFFERIX_SOURCE_DIR) / "README.md"), variable);
    for (const std::string& buildOption : matches(contentOf(fs::path(KOFFERIX_SOURCE_DIR) / "CMakeLists.txt"),
                                                  std::regex("KOFFERIX_[A-Z0-9_]+")))
        readmeSettings.erase(buildOption);
    EXPECT_EQ(matches(manual, variable), readmeSettings);

    // The options are the item lines of the OPTIONS section, each the line after a ".TP".
    const std::size_t begin = manual.find(".SH OPTIONS");
    ASSERT_NE(begin, std::string::npos);
    std::istringstream section(manual.substr(begin, manual.find(".SH ", begin + 1) - begin));
    std::set<std::string> manualOptions;
    const std::regex option(R"((?:^|[ "])(--?[a-z]+))");
    bool item = false;
    for (std::string line; std::getline(section, line); item = line == ".TP") {
        if (!item) continue;
        for (auto it = std::sregex_iterator(line.begin(), line.end(), option); it != std::sregex_iterator();
             ++it)
            manualOptions.insert((*it)[1]);
    }
    EXPECT_EQ(manualOptions.count("--help"), 1U) << "the OPTIONS section was not read";

    const auto help = runCommand(shellQuote(KOFFERIX_BINARY) + " --help");
    ASSERT_EQ(help.status, 0);
    for (const std::string& name : manualOptions)
        EXPECT_NE(help.output.find(name), std::string::npos) << name << " is in the manual, not in --help";
}

}  // namespace
}  // namespace kofferix
