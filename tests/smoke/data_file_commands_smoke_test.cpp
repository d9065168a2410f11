// SPDX-License-Identifier: MIT
// --check and --edit as the installed program runs them: no terminal, exit statuses as documented.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "support/temp_dir.h"

namespace kofferix {
namespace {

// Runs the built program through the shell in a temporary directory and checks exit status,
// reports and files. The steps of the test build on one another: the edit changes the data file
// that the earlier checks have read.
int run(const testing::TempDir& dir, const std::string& command) {
    // Each run overwrites out.txt and err.txt, so they hold the latest command's output only.
    const std::string line =
        "cd '" + dir.path().string() + "' && " + command + " </dev/null >out.txt 2>err.txt";
    const int status = std::system(line.c_str());
    // Gives -1 when the command was ended by a signal, which matches no expected status.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(DataFileCommands, CheckAndEditWithoutATerminal) {
    testing::TempDir dir;
    dir.write("tripcats.dat", "C,Clothing\n");
    dir.write("KOFFERIX.DAT", "\"Socks\",\"C\",\" 1\"\n");
    const std::string binary = KOFFERIX_BINARY;
    EXPECT_EQ(run(dir, binary + " --check"), 0);
    EXPECT_EQ(dir.read("out.txt"),
              "KOFFERIX.DAT: UTF-8 (plain ASCII so far), LF line ends, 1 item\n"
              "tripcats.dat: UTF-8 (plain ASCII so far), LF line ends, 1 category\nno problems found\n");
    EXPECT_EQ(run(dir, "KOFFERIX_FILE_CHARSET=latin1 " + binary + " --check"), 0);
    // The first 60 characters end just after the comma that follows the character set.
    EXPECT_EQ(dir.read("out.txt").substr(0, 60),
              "KOFFERIX.DAT: Windows-1252 (as KOFFERIX_FILE_CHARSET says), ");
    EXPECT_EQ(run(dir, "KOFFERIX_FILE_CHARSET=klingon " + binary + " --check"), 2);
    EXPECT_EQ(dir.read("err.txt"),
              "kofferix: KOFFERIX_FILE_CHARSET=klingon is no character set it knows (CP437, UTF-8, "
              "WINDOWS-1252)\n");
    EXPECT_EQ(run(dir, binary + " --check MISSING.DAT"), 1);
    // Plays the editor: it appends one record to the file named by its first argument.
    dir.write("edit.sh", "printf '\"Tent\",\"C\",\" 0\"\\n' >> \"$1\"\n");
    // VISUAL is emptied so that a setting of the user cannot replace EDITOR.
    EXPECT_EQ(run(dir, "EDITOR='sh edit.sh' VISUAL= TMPDIR=. " + binary + " --edit"), 0)
        << dir.read("err.txt");
    EXPECT_EQ(dir.read("KOFFERIX.DAT"), "\"Socks\",\"C\",\" 1\"\n\"Tent\",\"C\",\" 0\"\n");
    EXPECT_EQ(dir.read("KOFFERIX.BAK"), "\"Socks\",\"C\",\" 1\"\n");
    // The command false always fails, and that failure has to reach the exit status.
    EXPECT_EQ(run(dir, "EDITOR=false VISUAL= TMPDIR=. " + binary + " --edit"), 1);
    EXPECT_FALSE(dir.exists("kofferix.err"));
}

}  // namespace
}  // namespace kofferix
