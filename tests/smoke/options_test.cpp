// SPDX-License-Identifier: MIT
// Runs the real program with options, with and without a terminal: the options answer on their own
// and never open the terminal; every other command line is a command tail, whose first word the
// change-file screen shows as the data file name.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "support/pty_session.h"
#include "support/temp_dir.h"

namespace kofferix {
namespace {

using namespace std::chrono_literals;

// Checks the built program from outside, by exit status and output alone. One table of options is
// run twice, through the shell with files for its streams and in a pseudo-terminal, and both runs
// must agree with it. An escape character in the output counts as the sign that the terminal was
// set up. Command tails need the full screen, so their test steers live sessions with keys and
// picks the data file name out of the painted text.
std::string firstLine(const std::string& text) {
    return text.substr(0, text.find_first_of("\r\n"));
}

// Serves only the failure messages, where it tells which case went wrong.
std::string describe(const std::vector<std::string>& arguments) {
    std::string line = "kofferix";
    for (const std::string& argument : arguments)
        line += " '" + argument + "'";
    return line;
}

// The status stays -1 when the program did not exit by itself, for example after a signal.
struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs the program with standard input from /dev/null and its output into files: no terminal at all.
// Its settings file is in `configHome`, by default nowhere.
Outcome runWithoutTerminal(const std::vector<std::string>& arguments,
                           const std::string& configHome = "/nonexistent") {
    testing::TempDir dir;
    // Single quotes keep the shell from touching the words, so no argument may contain a single
    // quote itself.
    std::string command = "XDG_CONFIG_HOME='" + configHome + "' '" + std::string(KOFFERIX_BINARY) + "'";
    for (const std::string& argument : arguments)
        command += " '" + argument + "'";
    command +=
        " </dev/null >'" + (dir.path() / "out").string() + "' 2>'" + (dir.path() / "err").string() + "'";
    const int status = std::system(command.c_str());
    Outcome outcome;
    outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // The files are read before the function returns, as the directory belongs to this call.
    outcome.out = dir.read("out");
    outcome.err = dir.read("err");
    return outcome;
}

struct OptionCase {
    std::vector<std::string> arguments;
    int status;
    const char* firstOut;  // first line on standard output
    const char* firstErr;  // first line on standard error
};

// An empty string means that the stream's first line has to be empty. Letter case counts: -V
// answers with the version, while -v and --HELP are refused.
const OptionCase kOptionCases[] = {
    {{"--help"}, 0, "Usage: kofferix [DATAFILE] [... 2]", ""},
    {{"-h"}, 0, "Usage: kofferix [DATAFILE] [... 2]", ""},
    {{"--version"}, 0, "kofferix 1.0", ""},
    {{"-V"}, 0, "kofferix 1.0", ""},
    {{"-v"}, 2, "", "kofferix: unknown option -v"},
    {{"--colour"}, 2, "", "kofferix: unknown option --colour"},
    {{"--HELP"}, 2, "", "kofferix: unknown option --HELP"},
    {{"--list"}, 2, "", "kofferix: --list needs the length of the trip in days"},
    {{"--print"}, 2, "", "kofferix: --print needs the length of the trip in days"},
};

TEST(ProgramOptions, AnswerWithoutATerminal) {
    for (const OptionCase& c : kOptionCases) {
        const Outcome outcome = runWithoutTerminal(c.arguments);
        EXPECT_EQ(outcome.status, c.status) << describe(c.arguments);
        EXPECT_EQ(firstLine(outcome.out), c.firstOut) << describe(c.arguments);
        EXPECT_EQ(firstLine(outcome.err), c.firstErr) << describe(c.arguments);
    }
}

TEST(ProgramOptions, AnswerOnATerminalWithoutTakingItOver) {
    for (const OptionCase& c : kOptionCases) {
        std::vector<std::string> argv{KOFFERIX_BINARY};
        argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
        auto session = PtySession::spawn(argv, {});
        ASSERT_TRUE(session);
        const auto status = session->waitForExit(10s);
        // An assertion and not an expectation, because the next lines read the status, which is
        // empty if the program is still running after ten seconds.
        ASSERT_TRUE(status) << describe(c.arguments);
        ASSERT_TRUE(WIFEXITED(*status)) << describe(c.arguments);
        EXPECT_EQ(WEXITSTATUS(*status), c.status) << describe(c.arguments);
        // Both streams reach the one terminal; whichever the case writes to comes first.
        EXPECT_EQ(firstLine(session->output()), *c.firstOut ? c.firstOut : c.firstErr)
            << describe(c.arguments);
        // Drawing or moving the cursor would need control sequences, and each of them starts with
        // this character.
        EXPECT_EQ(session->output().find('\033'), std::string::npos)
            << describe(c.arguments) << ": the terminal was set up";
    }
}

TEST(ProgramOptions, TheListOnATerminalIsTextAndNeverAPdf) {
    testing::TempDir dir;
    dir.write("KOFFERIX.DAT", "\"Socks\",\"C\",\" 1\"\r\n");
    dir.write("tripcats.dat", "C,Clothes\r\n");
    PtySession::Options options;
    options.workingDirectory = dir.path().string();
    auto text = PtySession::spawn({KOFFERIX_BINARY, "--list", "7", "-f", "markdown"}, options);
    ASSERT_TRUE(text);
    const auto listed = text->waitForExit(10s);
    ASSERT_TRUE(listed && WIFEXITED(*listed));
    EXPECT_EQ(WEXITSTATUS(*listed), 0);
    // Searches for the row instead of comparing everything, as a terminal may change the line ends
    // on their way.
    EXPECT_NE(text->output().find("- [ ] Socks \u00D7 7"), std::string::npos) << text->output();
    EXPECT_EQ(text->output().find('\033'), std::string::npos) << "the terminal was set up";

    // Same files and options as above, so only the format can be the cause of the refusal.
    auto pdf = PtySession::spawn({KOFFERIX_BINARY, "--list", "7", "-f", "pdf"}, options);
    ASSERT_TRUE(pdf);
    const auto refused = pdf->waitForExit(10s);
    ASSERT_TRUE(refused && WIFEXITED(*refused));
    EXPECT_EQ(WEXITSTATUS(*refused), 2);
    EXPECT_EQ(firstLine(pdf->output()),
              "kofferix: a PDF is not written to a terminal: name a file with -o FILE");
}

TEST(ProgramOptions, ASettingsFileThatCannotBeUsedStopsTheProgramBeforeTheTerminal) {
    testing::TempDir config;
    const std::filesystem::path file = config.path() / "kofferix" / "kofferix.conf";
    std::filesystem::create_directory(config.path() / "kofferix");
    // The third line has no equals sign. The message takes the text up to the colon as the name of
    // the setting, hence "lpt2 cups", and gives the line's number.
    config.write("kofferix/kofferix.conf", "[printers]\nlpt1 = cups:office\nlpt2 cups:home\n");
    // Without arguments the program would start its screens, so status 2 and an empty standard
    // output show that it stopped before them.
    const Outcome malformed = runWithoutTerminal({}, config.path().string());
    EXPECT_EQ(malformed.status, 2);
    EXPECT_EQ(malformed.err, "kofferix: " + file.string() +
                                 ":3: unknown setting \"lpt2 cups\" in [printers] (lpt1, lpt2)\n");
    EXPECT_EQ(malformed.out, "");
    // --help still answers, and says why the file is not used.
    const Outcome help = runWithoutTerminal({"--help"}, config.path().string());
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("  settings file: " + file.string() + ":3: unknown setting"), std::string::npos);

    // The file has to go first, because a directory cannot be created under a name that is taken.
    std::filesystem::remove(file);
    std::filesystem::create_directory(file);
    const Outcome unreadable = runWithoutTerminal({}, config.path().string());
    EXPECT_EQ(unreadable.status, 2);
    EXPECT_EQ(unreadable.err,
              "kofferix: cannot read the settings file " + file.string() + ": it is a folder\n");
}

TEST(ProgramOptions, TheUsageTextFitsAnEightyColumnTerminal) {
    const Outcome outcome = runWithoutTerminal({"--help"});
    std::istringstream lines(outcome.out);
    std::string line;
    // Counts bytes, not characters, and allows 79 at most.
    while (std::getline(lines, line))
        EXPECT_LT(line.size(), 80U) << line;
}

// The text between "The Current Data File is " and the next prompt, without the terminal's control
// sequences: the name the change-file screen shows, with its blank on either side.
std::string shownDataFileName(const std::string& output) {
    const std::string label = "The Current Data File is ";
    // The last occurrence counts, since the output holds everything painted since the start.
    const std::size_t begin = output.rfind(label);
    const std::size_t end = output.find("Enter the New Data File Name", begin);
    // Has to come before the substring below, whose length is worked out from both positions.
    if (begin == std::string::npos || end == std::string::npos) return "(not shown)";
    std::string shown;
    const std::string painted = output.substr(begin + label.size(), end - begin - label.size());
    for (std::size_t i = 0; i < painted.size(); ++i) {
        if (painted[i] == '\033') {
            // A control sequence: ESC [ parameters final-byte, or ESC and one character more.
            if (i + 1 < painted.size() && painted[i + 1] == '[') {
                // Steps over ESC and the bracket, then on to the final byte, which lies between 40
                // and 7E hexadecimal. For ESC [ 4 4 m the loop stops at the m, and the outer
                // loop's own step passes it.
                i += 2;
                while (i < painted.size() && (painted[i] < 0x40 || painted[i] > 0x7E))
                    ++i;
            } else {
                ++i;
            }
        } else if (static_cast<unsigned char>(painted[i]) >= 0x20) {
            // Line ends and other control characters are dropped. The unsigned comparison keeps
            // bytes from 80 hexadecimal up, which would be negative in a signed char.
            shown += painted[i];
        }
    }
    const std::size_t first = shown.find_first_not_of(' ');
    const std::size_t last = shown.find_last_not_of(' ');
    // Takes the blanks off both ends; a name of blanks alone gives an empty string.
    return first == std::string::npos ? "" : shown.substr(first, last - first + 1);
}

TEST(ProgramOptions, EveryOtherCommandLineIsACommandTail) {
    struct Case {
        std::vector<std::string> arguments;
        const char* shownName;
    };
    // An option counts only in its own form: --help with a further word, or --check with two, is a
    // command tail. A lone dash is too short for a name and 2x starts with 2, so both show the
    // default.
    const Case cases[] = {
        {{"--HELP", "x"}, "--HELP"}, {{"-h", "2"}, "-H"},
        {{"--help", "2"}, "--HELP"}, {{"--"}, "--"},
        {{"-"}, "KOFFERIX.DAT"},     {{"--check", "a", "b"}, "--CHECK"},
        {{"2x"}, "KOFFERIX.DAT"},    {{"-v", "2"}, "-V"},
    };
    // The sessions run side by side: each spends two seconds on the about box.
    testing::TempDir dir;
    PtySession::Options options;
    options.workingDirectory = dir.path().string();
    // Directs both printer ports to files in the test directory.
    options.environment = {"KOFFERIX_LPT1=lpt1.prn", "KOFFERIX_LPT2=lpt2.prn"};
    std::vector<std::unique_ptr<PtySession>> sessions;
    for (const Case& c : cases) {
        std::vector<std::string> argv{KOFFERIX_BINARY};
        argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
        sessions.push_back(PtySession::spawn(argv, options));
        ASSERT_TRUE(sessions.back()) << describe(c.arguments);
    }
    for (std::size_t i = 0; i < sessions.size(); ++i) {
        PtySession& session = *sessions[i];
        const std::string line = describe(cases[i].arguments);
        // The E is left out of the text waited for because it has a colour of its own, so control
        // sequences stand between it and the rest of the word.
        ASSERT_TRUE(session.waitForOutput("xit KOFFERIX", 10s)) << line;
        session.send("c");
        ASSERT_TRUE(session.waitForOutput("Enter the New Data File Name", 10s)) << line;
        EXPECT_EQ(shownDataFileName(session.output()), cases[i].shownName) << line;
        // Remembers where the output ends now. Without this position the next wait would find the
        // menu painted at the start and return at once, before the program is back there.
        const std::size_t beforeMenu = session.output().size();
        // An empty entry keeps the name and returns to the menu, where e ends the session.
        session.send("\r");
        ASSERT_TRUE(session.waitForOutput("xit KOFFERIX", 10s, beforeMenu)) << line;
        session.send("e");
        const auto status = session.waitForExit(10s);
        ASSERT_TRUE(status) << line;
        EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << line;
    }
    EXPECT_FALSE(dir.exists("--HELP")) << "a command tail made a file";
}

}  // namespace
}  // namespace kofferix
