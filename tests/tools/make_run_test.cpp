// `make run` in a scratch clone of the checkout: it builds the program, runs it on a copy of the
// sample data, prints there, says where the printed list went, and leaves `git status` clean.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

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

TEST(MakeRun, RunsOnACopyOfTheSamplesAndLeavesTheCheckoutClean) {
    testing::TempDir dir;
    const fs::path clone = dir.path() / "checkout";
    ASSERT_NO_FATAL_FAILURE(cloneWorkingTree(clone));
    ASSERT_EQ(gitStatus(clone), "");

    PtySession::Options options;
    options.workingDirectory = clone.string();
    // The make that runs the tests may hand its job server down; this make builds on its own.
    options.environment = {"MAKEFLAGS=", "MFLAGS=", "MAKELEVEL="};
    auto session = PtySession::spawn({"/bin/sh", "-c", "exec make run"}, options);
    ASSERT_TRUE(session);
    const std::string scratch = (clone / "build/run").string();
    const std::string printed = scratch + "/printer-lpt1.txt";
    const std::string reading = "iconv -f CP437 -t UTF-8 " + printed;
    // The build comes first: a slow machine may take minutes over it.
    ASSERT_TRUE(session->waitForOutput("kofferix: running in " + scratch, 600s)) << session->output();
    const std::size_t before = session->output().size();
    ASSERT_TRUE(session->waitForOutput("xit KOFFERIX", 30s, before));
    const std::string startLine = session->output().substr(0, before);
    EXPECT_NE(startLine.find(printed), std::string::npos) << startLine;
    EXPECT_NE(startLine.find(reading), std::string::npos) << startLine;

    session->send("p");
    ASSERT_TRUE(session->waitForOutput("Enter the length of the trip in Days", 10s, before));
    const std::size_t asked = session->output().size();
    session->send("3\r");
    ASSERT_TRUE(session->waitForOutput("xit KOFFERIX", 10s, asked));
    const std::size_t menu = session->output().size();
    session->send("e");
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
    const auto again =
        runCommand("cd " + shellQuote(clone.string()) + " && MAKEFLAGS= MFLAGS= MAKELEVEL= make run");
    EXPECT_NE(again.status, 0) << again.output;
    EXPECT_NE(again.output.find("must be a terminal"), std::string::npos) << again.output;
    EXPECT_NE(again.output.find("kofferix: ended; the printed lists are in " + printed), std::string::npos)
        << again.output;
    EXPECT_TRUE(fs::exists(mark));
    EXPECT_EQ(contentOf(printed), report);
    EXPECT_EQ(gitStatus(clone), "");
}

}  // namespace
}  // namespace kofferix
