// SPDX-License-Identifier: MIT
// What the program loads when it starts: each shared library is time before the first frame, so
// only the C library may be named (the dynamic loader with it); the C++ runtime is linked in, and
// the terminal's terminfo entry is read without a library.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <set>
#include <string>

#include "support/shell_command.h"

namespace kofferix {
namespace {

using testing::runCommand;
using testing::shellQuote;

TEST(ProgramLibraries, OnlyTheCLibraryIsLoaded) {
    const auto dynamic = runCommand("readelf -d " + shellQuote(KOFFERIX_BINARY));
    ASSERT_EQ(dynamic.status, 0) << dynamic.output;
    std::set<std::string> needed;
    const std::regex entry(R"(\(NEEDED\)\s+Shared library: \[([^\]]+)\])");
    for (auto it = std::sregex_iterator(dynamic.output.begin(), dynamic.output.end(), entry);
         it != std::sregex_iterator(); ++it)
        needed.insert((*it)[1].str());
    const std::regex allowed(R"((libc|ld-linux[-\w]*)\.so(\.\d+)*)");
    const std::regex cLibrary(R"(libc\.so(\.\d+)*)");
    EXPECT_EQ(std::count_if(
                  needed.begin(), needed.end(),
                  [&cLibrary](const std::string& library) { return std::regex_match(library, cLibrary); }),
              1)
        << dynamic.output;
    for (const std::string& library : needed)
        EXPECT_TRUE(std::regex_match(library, allowed)) << "the program loads " << library;
}

}  // namespace
}  // namespace kofferix
