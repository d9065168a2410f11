// The install rules, run as `make install` runs them, into a DESTDIR; and `make uninstall`'s script,
// which must take every file away again.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "support/shell_command.h"
#include "support/temp_dir.h"

namespace kofferix {
namespace {

namespace fs = std::filesystem;
using testing::runCommand;
using testing::shellQuote;

std::string contentOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(Install, PutsEachFileUnderThePrefixInTheDestdirAndUninstallTakesThemAway) {
    testing::TempDir root;
    const std::string prefix = "/opt/kofferix";
    const std::string destdir = shellQuote(root.path().string());
    const auto installed = runCommand("DESTDIR=" + destdir + " " + shellQuote(KOFFERIX_CMAKE) +
                                      " --install " + shellQuote(KOFFERIX_BUILD_DIR) + " --prefix " + prefix);
    ASSERT_EQ(installed.status, 0) << installed.output;

    const fs::path top = root.path() / "opt/kofferix";
    const fs::path source = KOFFERIX_SOURCE_DIR;
    struct Expected {
        const char* installedAs;
        const char* sourceFile;  // the file it is a copy of
    };
    const Expected files[] = {
        {"share/man/man1/kofferix.1", "docs/kofferix.1"},
        {"share/doc/kofferix/README.md", "README.md"},
        {"share/doc/kofferix/examples/KOFFERIX.DAT", "demo/KOFFERIX.DAT"},
        {"share/doc/kofferix/examples/tripcats.dat", "demo/tripcats.dat"},
    };
    for (const Expected& file : files) {
        ASSERT_TRUE(fs::is_regular_file(top / file.installedAs)) << file.installedAs;
        EXPECT_EQ(contentOf(top / file.installedAs), contentOf(source / file.sourceFile)) << file.installedAs;
    }
    const fs::path program = top / "bin/kofferix";
    ASSERT_TRUE(fs::is_regular_file(program));
    const auto version = runCommand(shellQuote(program.string()) + " --version");
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.output, "kofferix 1.0\n");

    // A file of the owner's own beside the program stays.
    root.write("opt/kofferix/bin/other-program", "#!/bin/sh\n");
    const auto removed = runCommand("sh " + shellQuote((source / "tools/uninstall.sh").string()) + " " +
                                    shellQuote(KOFFERIX_BUILD_DIR) + " " + prefix + " " + destdir);
    ASSERT_EQ(removed.status, 0) << removed.output;
    for (const auto& entry : fs::recursive_directory_iterator(root.path())) {
        if (entry.is_directory()) continue;
        EXPECT_EQ(entry.path(), top / "bin/other-program") << "left behind";
    }
    EXPECT_FALSE(fs::exists(top / "share/doc/kofferix"));
    EXPECT_TRUE(fs::is_directory(top / "share/man/man1")) << "a folder shared with other programs went";
}

}  // namespace
}  // namespace kofferix
