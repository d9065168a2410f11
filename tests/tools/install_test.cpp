// SPDX-License-Identifier: MIT
// The install rules, run as `make install` runs them (tools/install.sh), into a DESTDIR; and
// `make uninstall`'s script, which must take every file away again, and every folder the install made.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/shell_command.h"
#include "support/temp_dir.h"

namespace kofferix {
namespace {

namespace fs = std::filesystem;
using testing::runCommand;
using testing::shellQuote;

// Reads the bytes unchanged, so comparisons are exact down to line ends. A file that cannot be
// opened gives an empty string, so the loop over the copies first asserts that the installed file
// is there.
std::string contentOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The gunzipped content of a compressed file.
std::string gunzipped(const fs::path& path) {
    // On failure the returned text starts with a marker instead of being empty, so the comparison
    // fails and shows what the command put out.
    const auto result = runCommand("gzip -dc " + shellQuote(path.string()));
    return result.status == 0 ? result.output : "(gzip failed) " + result.output;
}

TEST(Install, PutsEachFileUnderThePrefixInTheDestdirAndUninstallTakesThemAndItsFoldersAway) {
    testing::TempDir root;
    const std::string prefix = "/opt/kofferix";
    // Quoted for the shell commands only; the filesystem calls below use root.path() itself.
    const std::string destdir = shellQuote(root.path().string());
    const fs::path source = KOFFERIX_SOURCE_DIR;
    // The prefix is repeated without its leading slash, because joining an absolute path with /
    // would drop the root folder.
    const fs::path top = root.path() / "opt/kofferix";
    // A folder that was there before the install, with another program's manual in it.
    fs::create_directories(top / "share/man/man1");
    root.write("opt/kofferix/share/man/man1/other.1", ".TH OTHER 1\n");
    const std::string script = shellQuote((source / "tools").string());
    // The script name follows the closing quote of the folder, and the shell joins both into one
    // word. The arguments are the build folder, the prefix and the DESTDIR, in the same order as
    // for uninstall.sh below.
    const auto installed = runCommand("sh " + script + "/install.sh " + shellQuote(KOFFERIX_BUILD_DIR) + " " +
                                      prefix + " " + destdir);
    ASSERT_EQ(installed.status, 0) << installed.output;

    struct Expected {
        const char* installedAs;
        const char* sourceFile;  // the file it is a copy of
    };
    const Expected files[] = {
        {"share/doc/kofferix/README.md", "README.md"},
        {"share/doc/kofferix/examples/KOFFERIX.DAT", "demo/KOFFERIX.DAT"},
        {"share/doc/kofferix/examples/tripcats.dat", "demo/tripcats.dat"},
        {"share/bash-completion/completions/kofferix", "packaging/kofferix.bash-completion"},
        {"share/doc/kofferix/examples/kofferix.conf", "docs/kofferix.conf"},
    };
    for (const Expected& file : files) {
        ASSERT_TRUE(fs::is_regular_file(top / file.installedAs)) << file.installedAs;
        EXPECT_EQ(contentOf(top / file.installedAs), contentOf(source / file.sourceFile)) << file.installedAs;
    }
    // The page is installed compressed, so its unpacked text is compared with the source.
    EXPECT_EQ(gunzipped(top / "share/man/man1/kofferix.1.gz"), contentOf(source / "docs/kofferix.1"));
    const std::string copyright = contentOf(top / "share/doc/kofferix/copyright");
    // The text searched for spans a line end: the licence text must start on the very next line,
    // indented by one space.
    EXPECT_NE(copyright.find("License: Expat\n Permission is hereby granted"), std::string::npos)
        << copyright;
    EXPECT_FALSE(fs::exists(top / "share/doc/kofferix/changelog.Debian.gz")) << "the package's own file";
    const fs::path program = top / "bin/kofferix";
    ASSERT_TRUE(fs::is_regular_file(program));
    EXPECT_TRUE(fs::is_regular_file(top / "libexec/kofferix/kofferix-print"));
    EXPECT_FALSE(fs::exists(top / "bin/kofferix-print")) << "the helper is no command";
    // The program is started from its place under the DESTDIR, not from the bare prefix.
    const auto version = runCommand(shellQuote(program.string()) + " --version");
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.output, "kofferix 1.0\n");

    // A file of the owner's own beside the program stays, and so does its folder.
    root.write("opt/kofferix/bin/other-program", "#!/bin/sh\n");
    const auto removed = runCommand("sh " + script + "/uninstall.sh " + shellQuote(KOFFERIX_BUILD_DIR) + " " +
                                    prefix + " " + destdir);
    ASSERT_EQ(removed.status, 0) << removed.output;
    std::vector<fs::path> left;
    // The walk yields folders as well as files, so even an empty folder left behind shows up in
    // the comparison.
    for (const auto& entry : fs::recursive_directory_iterator(root.path()))
        left.push_back(fs::relative(entry.path(), root.path()));
    // Directory iteration has no fixed order; sorted, each folder comes just before its contents,
    // as in the list below.
    std::sort(left.begin(), left.end());
    // Only the two foreign files and the folders above them remain: bin is held by other-program,
    // share/man/man1 by other.1, while libexec and share/doc must be gone.
    const std::vector<fs::path> expected = {"opt",
                                            "opt/kofferix",
                                            "opt/kofferix/bin",
                                            "opt/kofferix/bin/other-program",
                                            "opt/kofferix/share",
                                            "opt/kofferix/share/man",
                                            "opt/kofferix/share/man/man1",
                                            "opt/kofferix/share/man/man1/other.1"};
    EXPECT_EQ(left, expected) << removed.output;
}

}  // namespace
}  // namespace kofferix
