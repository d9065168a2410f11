// SPDX-License-Identifier: MIT
// The Debian package `make package` builds: its name, version and dependencies, its files, what
// lintian says of it, and the program unpacked from it runs.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/shell_command.h"
#include "support/temp_dir.h"

namespace kofferix {
namespace {

namespace fs = std::filesystem;
using testing::runCommand;
using testing::shellQuote;

std::string controlField(const fs::path& package, const std::string& name) {
    const auto result = runCommand("dpkg-deb -f " + shellQuote(package.string()) + " " + name);
    return result.status == 0 ? result.output : "(dpkg-deb failed) " + result.output;
}

TEST(Package, HoldsTheProgramItsManualAndSamplesAndNamesWhatItNeeds) {
    testing::TempDir dir;
    const fs::path out = dir.path() / "out";
    const auto built = runCommand(shellQuote(KOFFERIX_CPACK) + " --config " +
                                  shellQuote(std::string(KOFFERIX_BUILD_DIR) + "/CPackConfig.cmake") +
                                  " -B " + shellQuote(out.string()));
    ASSERT_EQ(built.status, 0) << built.output;
    std::vector<fs::path> packages;
    for (const auto& entry : fs::directory_iterator(out))
        if (entry.path().extension() == ".deb") packages.push_back(entry.path());
    ASSERT_EQ(packages.size(), 1U) << built.output;
    const fs::path& package = packages[0];

    EXPECT_EQ(controlField(package, "Package"), "kofferix\n");
    EXPECT_EQ(controlField(package, "Version"), "1.0-1\n");
    EXPECT_EQ(controlField(package, "Recommends"), "fonts-dejavu-core\n");
    // The program needs the C library alone, the print companion its PDF and print-queue libraries;
    // the terminfo entries come with the system's own terminal database (an essential package).
    const std::string depends = controlField(package, "Depends");
    for (const char* library : {"libc6", "libcairo2", "libcups2"})
        EXPECT_NE(depends.find(library), std::string::npos) << "Depends: " << depends;
    for (const char* library : {"libtinfo", "ncurses"})
        EXPECT_EQ(depends.find(library), std::string::npos) << "Depends: " << depends;

    const fs::path root = dir.path() / "root";
    const auto unpacked =
        runCommand("dpkg -x " + shellQuote(package.string()) + " " + shellQuote(root.string()));
    ASSERT_EQ(unpacked.status, 0) << unpacked.output;
    for (const char* file :
         {"usr/bin/kofferix", "usr/libexec/kofferix/kofferix-print", "usr/share/man/man1/kofferix.1.gz",
          "usr/share/doc/kofferix/README.md", "usr/share/doc/kofferix/copyright",
          "usr/share/doc/kofferix/changelog.Debian.gz", "usr/share/doc/kofferix/examples/KOFFERIX.DAT",
          "usr/share/doc/kofferix/examples/tripcats.dat", "usr/share/doc/kofferix/examples/kofferix.conf",
          "usr/share/bash-completion/completions/kofferix"})
        EXPECT_TRUE(fs::is_regular_file(root / file)) << file;
    const auto version = runCommand(shellQuote((root / "usr/bin/kofferix").string()) + " --version");
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.output, "kofferix 1.0\n");

    // Every tag lintian knows, pedantic ones included, but those left on purpose:
    // initial-upload-closes-no-bugs: a first upload to Debian closes the bug that asked for the
    // package; this one is built from the source tree and uploaded nowhere, so there is none.
    const auto checked = runCommand(
        "lintian --pedantic --fail-on error,warning,info,pedantic "
        "--suppress-tags initial-upload-closes-no-bugs " +
        shellQuote(package.string()) + " 2>&1 | grep -v '^running with root privileges'");
    EXPECT_EQ(checked.output, "") << "lintian";
}

}  // namespace
}  // namespace kofferix
