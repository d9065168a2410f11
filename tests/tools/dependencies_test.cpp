// SPDX-License-Identifier: MIT
// The dependency step, tools/ensure-deps.sh: the README's table of package sets is the script's own,
// and what it does when packages are missing, as root and as anyone else.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/shell_command.h"
#include "support/temp_dir.h"

namespace kofferix {
namespace {

namespace fs = std::filesystem;
using testing::runCommand;
using testing::shellQuote;

const fs::path kScript = fs::path(KOFFERIX_SOURCE_DIR) / "tools/ensure-deps.sh";

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) lines.push_back(line);
    return lines;
}

std::vector<std::string> scriptSays(const std::string& arguments) {
    const auto result = runCommand("sh " + shellQuote(kScript.string()) + " " + arguments);
    EXPECT_EQ(result.status, 0) << arguments << ": " << result.output;
    return linesOf(result.output);
}

// The README's table of sets: each row's first cell names the set, its last cell lists the packages
// as `code` words.
std::map<std::string, std::vector<std::string>> readmeSets() {
    std::ifstream in(fs::path(KOFFERIX_SOURCE_DIR) / "README.md");
    const std::string readme{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::map<std::string, std::vector<std::string>> sets;
    const std::regex row(R"(^\| ([a-z]+) \|.*\| ((?:`[^`]+` ?)+) \|$)");
    const std::regex word("`([^`]+)`");
    for (const std::string& line : linesOf(readme)) {
        std::smatch match;
        if (!std::regex_match(line, match, row)) continue;
        const std::string packages = match[2].str();
        std::vector<std::string>& listed = sets[match[1].str()];
        for (auto it = std::sregex_iterator(packages.begin(), packages.end(), word);
             it != std::sregex_iterator(); ++it)
            listed.push_back((*it)[1].str());
    }
    return sets;
}

TEST(Dependencies, TheReadmeListsEachSetAsTheScriptHasIt) {
    const auto readme = readmeSets();
    const std::vector<std::string> names = scriptSays("--sets");
    ASSERT_FALSE(names.empty());
    for (const std::string& name : names) {
        const auto listed = readme.find(name);
        ASSERT_NE(listed, readme.end()) << "the README has no row for the set " << name;
        EXPECT_EQ(listed->second, scriptSays("--list " + name)) << name;
    }
    EXPECT_EQ(readme.size(), names.size()) << "the README lists a set the script does not have";
}

// The script run with nothing on PATH but a stand-in `id` (saying `uid`) and `apt-get` (which notes
// its arguments and prints a line as apt does): every package told by a command is then missing.
struct Outcome {
    int status;
    std::string output;
    std::string aptCalls;
};

Outcome runWithoutTools(const std::string& set, int uid) {
    testing::TempDir dir;
    fs::create_directory(dir.path() / "bin");
    dir.write("bin/id", "#!/bin/sh\necho " + std::to_string(uid) + "\n");
    dir.write("bin/apt-get", "#!/bin/sh\necho \"$*\" >> " + shellQuote((dir.path() / "calls").string()) +
                                 "\necho \"Setting up ($*)\"\n");
    for (const char* tool : {"bin/id", "bin/apt-get"})
        fs::permissions(dir.path() / tool, fs::perms(0755));
    const auto result = runCommand("PATH=" + shellQuote((dir.path() / "bin").string()) + " /bin/sh " +
                                   shellQuote(kScript.string()) + " " + set);
    return {result.status, result.output, dir.read("calls")};
}

TEST(Dependencies, RootGetsTheMissingPackagesInstalledWithAptsOwnOutputAndOthersTheLineThatDoesIt) {
    // The packages each set knows by a command; their files (headers, the font) are on this machine,
    // or the tests could not have been built.
    struct Case {
        const char* set;
        const char* missing;
    };
    const Case cases[] = {
        {"build", "cmake g++ make ninja-build pkg-config"},
        {"test",
         "cmake g++ make ninja-build pkg-config poppler-utils dpkg-dev groff-base git lintian python3"},
    };
    for (const Case& c : cases) {
        const Outcome user = runWithoutTools(c.set, 1000);
        EXPECT_EQ(user.status, 1) << c.set;
        EXPECT_NE(user.output.find("\n    sudo apt-get install --no-install-recommends " +
                                   std::string(c.missing) + "\n"),
                  std::string::npos)
            << c.set << ": " << user.output;
        EXPECT_EQ(user.aptCalls, "") << c.set;

        const Outcome root = runWithoutTools(c.set, 0);
        EXPECT_EQ(root.status, 0) << c.set << ": " << root.output;
        EXPECT_EQ(root.aptCalls,
                  "update\ninstall -y --no-install-recommends " + std::string(c.missing) + "\n")
            << c.set;
        EXPECT_NE(root.output.find("Setting up (install -y --no-install-recommends"), std::string::npos)
            << c.set << ": apt's output was not shown: " << root.output;
    }
    EXPECT_EQ(runWithoutTools("nonsense", 0).status, 2);
}

}  // namespace
}  // namespace kofferix
