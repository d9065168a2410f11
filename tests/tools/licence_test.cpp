// SPDX-License-Identifier: MIT
// The licence: every source file, build file and script names it in its first line (after a
// script's #! line), as LICENSE and the package's copyright file give it whole.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/shell_command.h"

namespace kofferix {
namespace {

namespace fs = std::filesystem;
using testing::runCommand;
using testing::shellQuote;

// The first line of `path`, and the second when the first is a script's #! line.
std::string openingOf(const fs::path& path) {
    std::ifstream in(path);
    std::string first;
    std::string second;
    std::getline(in, first);
    if (first.rfind("#!", 0) == 0) std::getline(in, second);
    return first + "\n" + second;
}

TEST(Licence, EverySourceBuildFileAndScriptNamesItInItsFirstLine) {
    const fs::path source = KOFFERIX_SOURCE_DIR;
    const auto listed = runCommand("git -C " + shellQuote(source.string()) +
                                   " ls-files --cached --others --exclude-standard -- '*.cpp' '*.h' "
                                   "CMakeLists.txt '*.cmake' '*.sh' .ci/run Makefile "
                                   "packaging/kofferix.bash-completion docs/kofferix.1");
    ASSERT_EQ(listed.status, 0) << listed.output;
    ASSERT_FALSE(listed.output.empty());
    std::istringstream names(listed.output);
    for (std::string name; std::getline(names, name);) {
        if (!fs::exists(source / name)) continue;  // deleted, the deletion not yet committed
        EXPECT_NE(openingOf(source / name).find("SPDX-License-Identifier: MIT"), std::string::npos) << name;
    }
}

}  // namespace
}  // namespace kofferix
