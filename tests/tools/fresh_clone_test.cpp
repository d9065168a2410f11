// SPDX-License-Identifier: MIT
// A scratch clone of the checkout, used as a newcomer would: `make` builds the program and its print
// companion and no test; `make run` runs it on a copy of the sample data, prints there (to a file
// and to a PDF), says where the printed list went, and leaves `git status` clean; `make install`
// installs the stripped release and `make uninstall` takes it away again without building.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "support/pty_session.h"
#include "support/shell_command.h"
#include "support/temp_dir.h"

namespace kofferix {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::runCommand;
using testing::shellQuote;

// A git repository at `clone` holding the checkout's files as they stand now (tracked ones and new
// ones not ignored), committed, so that its `git status` starts clean.
void cloneWorkingTree(const fs::path& clone) {
    const fs::path source = KOFFERIX_SOURCE_DIR;
    const auto listed = runCommand("git -C " + shellQuote(source.string()) +
                                   " ls-files -z --cached --others --exclude-standard");
    ASSERT_EQ(listed.status, 0) << listed.output;
    fs::create_directories(clone);
    std::size_t begin = 0;
    while (begin < listed.output.size()) {
        const std::size_t end = listed.output.find('\0', begin);
        const std::string name = listed.output.substr(begin, end - begin);
        begin = end == std::string::npos ? listed.output.size() : end + 1;
        const fs::path from = source / name;
        if (!fs::exists(fs::symlink_status(from)) || fs::is_directory(from))
            continue;  // deleted, or a submodule
        fs::create_directories((clone / name).parent_path());
        fs::copy(from, clone / name, fs::copy_options::copy_symlinks);
    }
    const std::string git = "git -C " + shellQuote(clone.string());
    const auto committed =
        runCommand(git + " init -q && " + git + " add -A && " + git +
                   " -c user.name=test -c user.email=test@localhost commit -q -m snapshot");
    ASSERT_EQ(committed.status, 0) << committed.output;
}

std::string contentOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string gitStatus(const fs::path& clone) {
    return runCommand("git -C " + shellQuote(clone.string()) + " status --porcelain --untracked-files=all")
        .output;
}

// Runs `command` in the clone with a make of its own: the make that runs the tests may hand its job
// server down.
testing::CommandResult runInClone(const fs::path& clone, const std::string& command) {
    return runCommand("cd " + shellQuote(clone.string()) + " && MAKEFLAGS= MFLAGS= MAKELEVEL= " + command +
                      " 2>&1");
}

const std::vector<std::string> kOwnMake = {"MAKEFLAGS=", "MFLAGS=", "MAKELEVEL="};

// On a program showing its main menu: prints the list for a trip of three days and exits.
void printThreeDaysAndExit(PtySession& session, std::size_t from) {
    ASSERT_TRUE(session.waitForOutput("xit KOFFERIX", 30s, from)) << session.output();
    session.send("p");
    ASSERT_TRUE(session.waitForOutput("Enter the length of the trip in Days", 10s, from));
    const std::size_t asked = session.output().size();
    session.send("3\r");
    ASSERT_TRUE(session.waitForOutput("xit KOFFERIX", 10s, asked));
    session.send("e");
}

// The text of a PDF file, as pdftotext reads it.
std::string pdfText(const fs::path& pdf) {
    const auto text = runCommand("pdftotext " + shellQuote(pdf.string()) + " -");
    return text.status == 0 ? text.output : "(pdftotext failed) " + text.output;
}

// The README's figures for the stripped release binary: its goal and its size, in bytes.
std::pair<std::uintmax_t, std::uintmax_t> readmeBinaryFigures() {
    const std::string readme = contentOf(fs::path(KOFFERIX_SOURCE_DIR) / "README.md");
    std::smatch match;
    if (!std::regex_search(readme, match,
                           std::regex(R"(\| Stripped binary \(Release\) \| ≤ (\d+) KB \| (\d+) KB \|)")))
        return {0, 0};
    return {std::stoull(match[1].str()) * 1024, std::stoull(match[2].str()) * 1024};
}

void makeBuildsBothProgramsAndNoTest(const fs::path& clone) {
    const auto made = runInClone(clone, "make");
    ASSERT_EQ(made.status, 0) << made.output;
    for (const char* program : {"build/kofferix", "build/kofferix-print"})
        EXPECT_EQ(::access((clone / program).c_str(), X_OK), 0) << program;
    EXPECT_FALSE(fs::exists(clone / "build/tests/kofferix_tests")) << "make built the tests";
}

void makeRunPrintsToAFileThere(const fs::path& clone) {
    PtySession::Options options;
    options.workingDirectory = clone.string();
    options.environment = kOwnMake;
    auto session = PtySession::spawn({"/bin/sh", "-c", "exec make run"}, options);
    ASSERT_TRUE(session);
    const std::string scratch = (clone / "build/run").string();
    const std::string printed = scratch + "/printer-lpt1.txt";
    const std::string reading = "iconv -f CP437 -t UTF-8 " + printed;
    ASSERT_TRUE(session->waitForOutput("kofferix: running in " + scratch, 120s)) << session->output();
    const std::size_t before = session->output().size();
    ASSERT_TRUE(session->waitForOutput("xit KOFFERIX", 30s, before));
    const std::string startLine = session->output().substr(0, before);
    EXPECT_NE(startLine.find(printed), std::string::npos) << startLine;
    EXPECT_NE(startLine.find(reading), std::string::npos) << startLine;

    ASSERT_NO_FATAL_FAILURE(printThreeDaysAndExit(*session, before));
    const std::size_t menu = session->output().size();
    ASSERT_TRUE(session->waitForOutput("kofferix: ended; the printed lists are in " + printed, 10s, menu));
    EXPECT_TRUE(session->waitForOutput(reading, 5s, menu));
    const auto status = session->waitForExit(10s);
    ASSERT_TRUE(status);
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << session->output();
    const std::string report = contentOf(printed);
    EXPECT_NE(report.find("Socks"), std::string::npos) << report;
    EXPECT_NE(report.find('\f'), std::string::npos) << "no form feed ends the report";
    EXPECT_EQ(gitStatus(clone), "");

    // A later run goes on in the same copy; without a terminal the program says so and fails.
    const fs::path mark = fs::path(scratch) / "mark";
    fs::copy_file(printed, mark);
    const auto again = runInClone(clone, "make run");
    EXPECT_NE(again.status, 0) << again.output;
    EXPECT_NE(again.output.find("must be a terminal"), std::string::npos) << again.output;
    EXPECT_NE(again.output.find("kofferix: ended; the printed lists are in " + printed), std::string::npos)
        << again.output;
    EXPECT_TRUE(fs::exists(mark));
    EXPECT_EQ(contentOf(printed), report);
}

// The companion `make` built makes the PDF.
void makeRunPrintsToAPdf(const fs::path& clone) {
    PtySession::Options options;
    options.workingDirectory = clone.string();
    options.environment = kOwnMake;
    options.environment.push_back("KOFFERIX_LPT1=packing.pdf");
    auto session = PtySession::spawn({"/bin/sh", "-c", "exec make run"}, options);
    ASSERT_TRUE(session);
    ASSERT_NO_FATAL_FAILURE(printThreeDaysAndExit(*session, 0));
    const auto status = session->waitForExit(10s);
    ASSERT_TRUE(status);
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << session->output();
    EXPECT_NE(pdfText(clone / "build/run/packing.pdf").find("Socks"), std::string::npos);
    EXPECT_EQ(contentOf(clone / "build/run/kofferix.err"), "");
}

// `make install` puts the stripped release in place, builds no test, and the program installed
// prints a PDF through the companion installed with it; `make uninstall` builds nothing and leaves
// no file and no folder the install made.
void makeInstallAndUninstall(const fs::path& clone, const fs::path& destdir) {
    const auto installed = runInClone(clone, "make install DESTDIR=" + shellQuote(destdir.string()));
    ASSERT_EQ(installed.status, 0) << installed.output;
    EXPECT_FALSE(fs::exists(clone / "build-release/tests")) << "make install configured the tests";
    const fs::path program = destdir / "usr/local/bin/kofferix";
    ASSERT_TRUE(fs::is_regular_file(program));
    EXPECT_TRUE(fs::is_regular_file(destdir / "usr/local/libexec/kofferix/kofferix-print"));
    EXPECT_FALSE(fs::exists(destdir / "usr/local/bin/kofferix-print")) << "the helper is no command";
    const auto sections = runCommand("readelf -S " + shellQuote(program.string()));
    EXPECT_EQ(sections.status, 0);
    EXPECT_EQ(sections.output.find(".symtab"), std::string::npos) << "the program installed is not stripped";
    const auto [goal, figure] = readmeBinaryFigures();
    ASSERT_NE(goal, 0U) << "the README's size of the stripped binary was not found";
    const std::uintmax_t size = fs::file_size(program);
    EXPECT_LE(size, goal);
    EXPECT_LT(size, figure + figure / 5) << "the README's figure is " << figure;
    EXPECT_GT(size, figure - figure / 5) << "the README's figure is " << figure;

    testing::TempDir work;
    const fs::path examples = destdir / "usr/local/share/doc/kofferix/examples";
    for (const char* file : {"KOFFERIX.DAT", "tripcats.dat"})
        fs::copy_file(examples / file, work.path() / file);
    PtySession::Options options;
    options.workingDirectory = work.path().string();
    options.environment = {"KOFFERIX_LPT1=installed.pdf"};
    auto session = PtySession::spawn({program.string()}, options);
    ASSERT_TRUE(session);
    ASSERT_NO_FATAL_FAILURE(printThreeDaysAndExit(*session, 0));
    ASSERT_TRUE(session->waitForExit(10s));
    EXPECT_NE(pdfText(work.path() / "installed.pdf").find("Socks"), std::string::npos)
        << "the program installed did not find its companion: " << work.read("kofferix.err");

    // A source newer than the build: a rebuild would relink the program.
    const auto built = fs::last_write_time(clone / "build-release/kofferix");
    fs::last_write_time(clone / "src/main.cpp", fs::file_time_type::clock::now());
    const auto removed = runInClone(clone, "make uninstall DESTDIR=" + shellQuote(destdir.string()));
    ASSERT_EQ(removed.status, 0) << removed.output;
    EXPECT_EQ(fs::last_write_time(clone / "build-release/kofferix"), built) << removed.output;
    EXPECT_FALSE(fs::exists(destdir)) << removed.output;
}

TEST(FreshClone, MakeRunInstallAndUninstallDoWhatTheReadmeSays) {
    testing::TempDir dir;
    const fs::path clone = dir.path() / "checkout";
    ASSERT_NO_FATAL_FAILURE(cloneWorkingTree(clone));
    ASSERT_EQ(gitStatus(clone), "");
    ASSERT_NO_FATAL_FAILURE(makeBuildsBothProgramsAndNoTest(clone));
    ASSERT_NO_FATAL_FAILURE(makeRunPrintsToAFileThere(clone));
    ASSERT_NO_FATAL_FAILURE(makeRunPrintsToAPdf(clone));
    ASSERT_NO_FATAL_FAILURE(makeInstallAndUninstall(clone, dir.path() / "stage"));
    EXPECT_EQ(gitStatus(clone), "");
}

}  // namespace
}  // namespace kofferix
