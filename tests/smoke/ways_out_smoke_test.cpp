// SPDX-License-Identifier: MIT
// The real program started by an interactive shell on a pseudo-terminal, as a user starts it: every
// way it ends gives the terminal back, and it takes part in the shell's job control (stopped and
// resumed, started in the background). What the terminal shows is replayed into a terminal emulator.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>

#include <chrono>
#include <fstream>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "console/utf8.h"
#include "support/emulated_terminal.h"
#include "support/pty_session.h"
#include "support/temp_dir.h"

namespace kofferix {
namespace {

using namespace std::chrono_literals;
using std::chrono::steady_clock;
using testing::EmulatedTerminal;
constexpr auto kPatience = 10s;  // generous: the machine may be slow and busy
constexpr int kRows = 25;
constexpr int kColumns = 80;
constexpr std::string_view kPrompt = "@P@ ";
constexpr std::string_view kEndMessage = "kofferix: the terminal went away or the program was told to end";

// An interactive shell on a pseudo-terminal of its own, in a temporary directory, with job control.
class Shell {
public:
    explicit Shell(const std::string& term = "xterm-256color") {
        PtySession::Options options;
        options.rows = kRows;
        options.columns = kColumns;
        options.term = term;
        options.workingDirectory = m_dir.path().string();
        options.environment = {"PS1=@P@ ", "HISTFILE=/dev/null", "KOFFERIX_LPT1=lpt1.prn",
                               "KOFFERIX_LPT2=lpt2.prn"};
        m_session = PtySession::spawn({"/bin/bash", "--norc", "--noprofile", "-i"}, options);
        if (m_session && m_session->waitForOutput(kPrompt, kPatience)) run("ulimit -c 0");
    }

    bool ready() const {
        return m_session != nullptr && m_session->output().find(kPrompt) != std::string::npos;
    }
    PtySession& session() { return *m_session; }
    std::size_t mark() const { return m_session->output().size(); }

    // Types `line` and waits for the prompt after it.
    bool run(const std::string& line) {
        const std::size_t from = mark();
        m_session->send(line + "\n");
        return m_session->waitForOutput(kPrompt, kPatience, from);
    }

    // Starts the program as a background job and brings it to the foreground, then says its exit
    // status when it ends; the program's process id, or 0.
    pid_t startProgram(bool foreground = true) {
        const std::size_t from = mark();
        m_session->send(std::string(KOFFERIX_BINARY) + " & echo @pid=$!@" +
                        (foreground ? "; fg; echo @status=$?@\n" : "\n"));
        const std::optional<int> pid = numberSaid("pid", from);
        return pid ? static_cast<pid_t>(*pid) : 0;
    }

    // Waits until the shell has said the program's exit status after `from`; that status, or -1.
    int statusAfter(std::size_t from) {
        const std::optional<int> status = numberSaid("status", from);
        if (!status || !m_session->waitForOutput(kPrompt, kPatience, m_session->output().rfind("@status=")))
            return -1;
        return *status;
    }

private:
    // The number the shell said as "@name=number@" after `from`. The line as typed is echoed first:
    // the number is what the shell puts in its variable's place.
    std::optional<int> numberSaid(const std::string& name, std::size_t from) {
        const std::regex said("@" + name + "=([0-9]+)@");
        const auto deadline = steady_clock::now() + kPatience;
        for (;;) {
            std::smatch found;
            const std::string out = m_session->output().substr(from);
            if (std::regex_search(out, found, said)) return std::stoi(found[1].str());
            if (steady_clock::now() >= deadline) return std::nullopt;
            m_session->waitForOutput("@", 100ms, m_session->output().size());
        }
    }

    testing::TempDir m_dir;
    std::unique_ptr<PtySession> m_session;
};

// What the terminal shows after `bytes`.
struct Shown {
    std::vector<std::string> rows;  // the text of each row, trailing blanks cut
    std::vector<EmulatedTerminal::Cell> cells;
    int cursorRow = 0;
    int cursorColumn = 0;
    bool cursorVisible = false;
    bool cursorBlock = false;
    bool alternateScreen = false;
};

Shown shownOn(const EmulatedTerminal& emulator) {
    Shown shown;
    for (int row = 1; row <= kRows; ++row) {
        std::string text;
        for (int column = 1; column <= kColumns; ++column) {
            const EmulatedTerminal::Cell cell = emulator.at(row, column);
            text += utf8OfCodePoint(cell.glyph);
            shown.cells.push_back(cell);
        }
        text.erase(text.find_last_not_of(' ') + 1);
        shown.rows.push_back(text);
    }
    shown.cursorRow = emulator.cursorRow();
    shown.cursorColumn = emulator.cursorColumn();
    shown.cursorVisible = emulator.cursorVisible();
    shown.cursorBlock = emulator.cursorBlock();
    shown.alternateScreen = emulator.alternateScreen();
    return shown;
}

Shown shownAfter(std::string_view bytes) {
    EmulatedTerminal emulator(kRows, kColumns);
    emulator.feed(bytes);
    return shownOn(emulator);
}

std::string joined(const std::vector<std::string>& rows) {
    std::string text;
    for (const std::string& row : rows)
        text += row + "\n";
    return text;
}

std::string describe(const EmulatedTerminal::Cell& cell) {
    return "'" + utf8OfCodePoint(cell.glyph) + "' " + std::to_string(cell.foreground) + " on " +
           std::to_string(cell.background) + (cell.bold ? " bold" : "") + (cell.blink ? " blinking" : "") +
           (cell.reverse ? " reversed" : "");
}

// Where two screens differ in their cells or cursor ("" where they are the same).
std::string difference(const Shown& a, const Shown& b) {
    if (a.alternateScreen != b.alternateScreen) return "one shows the alternate screen";
    if (a.cursorVisible != b.cursorVisible) return "the cursor shows on one only";
    if (a.cursorRow != b.cursorRow || a.cursorColumn != b.cursorColumn)
        return "the cursor at " + std::to_string(a.cursorRow) + "," + std::to_string(a.cursorColumn) +
               " and " + std::to_string(b.cursorRow) + "," + std::to_string(b.cursorColumn);
    for (std::size_t i = 0; i < a.cells.size(); ++i) {
        const EmulatedTerminal::Cell& x = a.cells[i];
        const EmulatedTerminal::Cell& y = b.cells[i];
        // A blank shows only its background: its foreground is whatever was current.
        const bool blank = x.glyph == U' ' && !x.reverse && !y.reverse;
        if (x.glyph != y.glyph || (!blank && x.foreground != y.foreground) || x.background != y.background ||
            x.bold != y.bold || x.blink != y.blink || x.reverse != y.reverse)
            return "the cell at " + std::to_string(i / kColumns + 1) + "," +
                   std::to_string(i % kColumns + 1) + ": " + describe(x) + " and " + describe(y);
    }
    return {};
}

// The row on which the shell said the exit status, counted from 0; -1 when none did.
int statusRow(const Shown& shown) {
    for (int row = kRows - 1; row >= 0; --row)
        if (shown.rows[static_cast<std::size_t>(row)].starts_with("@status=")) return row;
    return -1;
}

// Whether the terminal mode is the program's: every key as typed, nothing echoed, no signal keys.
bool rawModes(const PtySession& session) {
    const auto modes = session.modes();
    return modes && (modes->c_lflag & (ICANON | ECHO | ISIG)) == 0;
}

// The process's state letter as the system reports it ('T' stopped), or 0.
char processState(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::stringstream text;
    text << stat.rdbuf();
    const std::string line = text.str();
    const auto close = line.rfind(')');
    return close == std::string::npos || close + 2 >= line.size() ? '\0' : line[close + 2];
}

TEST(WaysOut, EveryEndGivesTheTerminalBackAndSaysWhyOnALineOfItsOwn) {
    enum class Where { menu, entry };
    struct Case {
        const char* name;
        int signal;
        Where where;
        int status;    // the exit status the shell sees
        bool message;  // the program says why it ended
        const char* term = "xterm-256color";
    };
    const Case cases[] = {
        {"SIGTERM at the menu", SIGTERM, Where::menu, 1, true},
        {"SIGTERM in an entry", SIGTERM, Where::entry, 1, true},
        {"SIGHUP at the menu", SIGHUP, Where::menu, 1, true},
        {"SIGHUP in an entry", SIGHUP, Where::entry, 1, true},
        // Outside an entry an interrupt ends the program; in an entry it is the break.
        {"SIGINT at the menu", SIGINT, Where::menu, 1, true},
        {"SIGINT in an entry", SIGINT, Where::entry, 0, false},
        {"a crash signal at the menu", SIGSEGV, Where::menu, 128 + SIGSEGV, false},
        {"a crash signal in an entry", SIGQUIT, Where::entry, 128 + SIGQUIT, false},
        // Without a screen of its own to leave, the shell goes on at the foot of the program's.
        {"SIGTERM at the menu of a terminal without an alternate screen", SIGTERM, Where::menu, 1, true,
         "linux"},
    };
    for (const Case& c : cases) {
        Shell shell(c.term);
        ASSERT_TRUE(shell.ready()) << c.name << ": no shell";
        const std::size_t start = shell.mark();
        const pid_t pid = shell.startProgram();
        ASSERT_GT(pid, 0) << c.name;
        ASSERT_TRUE(shell.session().waitForOutput("xit KOFFERIX", kPatience, start)) << c.name;
        if (c.where == Where::entry) {
            shell.session().send("c");
            ASSERT_TRUE(shell.session().waitForOutput("Enter the New Data File Name", kPatience, start))
                << c.name;
            const std::size_t typed = shell.mark();
            shell.session().send("ab");
            ASSERT_TRUE(shell.session().waitForOutput("b", kPatience, typed)) << c.name;
        }
        const std::size_t before = shell.mark();
        ASSERT_EQ(kill(pid, c.signal), 0) << c.name;
        if (c.signal == SIGINT && c.where == Where::entry) {
            ASSERT_TRUE(shell.session().waitForOutput("Hit any key to return to system", kPatience, before))
                << c.name;
            shell.session().drain(1s);  // keys typed before the program is ready for them are dropped
            shell.session().send("x");
        }
        EXPECT_EQ(shell.statusAfter(before), c.status) << c.name;

        const Shown shown = shownAfter(shell.session().output());
        EXPECT_FALSE(shown.alternateScreen) << c.name;
        EXPECT_TRUE(shown.cursorVisible) << c.name;
        EXPECT_TRUE(shown.cursorBlock) << c.name << ": the cursor keeps the program's shape";
        const int row = statusRow(shown);
        ASSERT_GE(row, 1) << c.name << ":\n" << joined(shown.rows);
        const std::string& above = shown.rows[static_cast<std::size_t>(row - 1)];
        if (c.message) {
            EXPECT_EQ(above, kEndMessage) << c.name << ":\n" << joined(shown.rows);
        }
        // The shell's own text takes the terminal's own colours: the program's are reset.
        const EmulatedTerminal::Cell first = shown.cells[static_cast<std::size_t>(row) * kColumns];
        EXPECT_EQ(first.foreground, -1) << c.name;
        EXPECT_EQ(first.background, -1) << c.name;
        EXPECT_FALSE(first.bold || first.reverse) << c.name;
        if (std::string_view(c.term) == "xterm-256color") {
            // Only the shell's lines are left on the screen the shell is shown again.
            EXPECT_EQ(joined(shown.rows).find("KOFFERIX"), std::string::npos) << c.name << ":\n"
                                                                              << joined(shown.rows);
        }
    }
}

TEST(JobControl, AStopInAnEntryGivesTheTerminalBackAndGoingOnShowsTheEntryAsItWas) {
    Shell shell;
    ASSERT_TRUE(shell.ready());
    const pid_t pid = shell.startProgram();
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(shell.session().waitForOutput("xit KOFFERIX", kPatience));
    shell.session().send("c");
    ASSERT_TRUE(shell.session().waitForOutput("Enter the New Data File Name", kPatience));
    std::size_t mark = shell.mark();
    shell.session().send("ab\033[D");  // the cursor back on the b
    ASSERT_TRUE(shell.session().waitForOutput("\b", kPatience, mark));
    shell.session().drain(200ms);
    const Shown entry = shownAfter(shell.session().output());
    ASSERT_NE(joined(entry.rows).find("Enter the New Data File Name: ab"), std::string::npos)
        << joined(entry.rows);

    mark = shell.mark();
    ASSERT_EQ(kill(pid, SIGTSTP), 0);
    ASSERT_TRUE(shell.session().waitForOutput("Stopped", kPatience, mark));
    ASSERT_TRUE(shell.session().waitForOutput(kPrompt, kPatience, mark));
    const Shown stopped = shownAfter(shell.session().output());
    EXPECT_FALSE(stopped.alternateScreen);
    EXPECT_TRUE(stopped.cursorVisible);
    EXPECT_TRUE(stopped.cursorBlock);
    EXPECT_FALSE(rawModes(shell.session()));

    mark = shell.mark();
    shell.session().send("fg; echo @status=$?@\n");
    ASSERT_TRUE(shell.session().waitForOutput("File Name: ab", kPatience, mark));
    shell.session().drain(200ms);
    const Shown back = shownAfter(shell.session().output());
    EXPECT_EQ(difference(back, entry), "") << "before:\n"
                                           << joined(entry.rows) << "after:\n"
                                           << joined(back.rows);
    EXPECT_TRUE(rawModes(shell.session()));

    // The entry goes on where it was: the text typed at the cursor, over the b.
    mark = shell.mark();
    shell.session().send("X\r");
    ASSERT_TRUE(shell.session().waitForOutput("xit KOFFERIX", kPatience, mark));
    shell.session().send("c");
    ASSERT_TRUE(shell.session().waitForOutput(" AX ", kPatience, mark));
    mark = shell.mark();
    shell.session().send("\r");
    ASSERT_TRUE(shell.session().waitForOutput("xit KOFFERIX", kPatience, mark));
    shell.session().send("e");
    EXPECT_EQ(shell.statusAfter(mark), 0);
}

TEST(JobControl, AStopInAPauseShowsTheSameScreenAgainForTheTimeThePauseHadLeft) {
    // The about box stands for 2 seconds before the menu.
    constexpr auto kPause = 2000ms;
    Shell shell;
    ASSERT_TRUE(shell.ready());
    const auto started = steady_clock::now();  // the pause cannot begin before
    const pid_t pid = shell.startProgram();
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(shell.session().waitForOutput("length, in two columns", kPatience));
    shell.session().drain(50ms);  // the rest of the frame
    std::size_t mark = shell.mark();
    const Shown about = shownAfter(shell.session().output());
    ASSERT_TRUE(about.alternateScreen);
    ASSERT_TRUE(kill(pid, SIGTSTP) == 0);
    ASSERT_TRUE(shell.session().waitForOutput("\033[?1049l", kPatience, mark));
    const auto givenBack = steady_clock::now();  // the pause was stopped before this
    ASSERT_TRUE(shell.session().waitForOutput(kPrompt, kPatience, mark));
    ASSERT_EQ(shell.session().output().find("xit KOFFERIX"), std::string::npos)
        << "the pause ran out before the stop";

    std::this_thread::sleep_for(kPause + 500ms);  // stopped for longer than the whole pause
    mark = shell.mark();
    const auto resumed = steady_clock::now();
    shell.session().send("fg; echo @status=$?@\n");
    ASSERT_TRUE(shell.session().waitForOutput("xit KOFFERIX", kPatience, mark));
    const auto menu = steady_clock::now();

    // Before the menu, the terminal shows the about box again exactly as it was.
    const std::string& out = shell.session().output();
    const std::size_t menuAt = out.find("xit KOFFERIX", mark);
    EmulatedTerminal emulator(kRows, kColumns);
    emulator.feed(std::string_view(out).substr(0, mark));
    bool shownAgain = false;
    for (std::size_t at = mark; at < menuAt && !shownAgain; ++at) {
        emulator.feed(std::string_view(out).substr(at, 1));
        shownAgain = difference(shownOn(emulator), about).empty();
    }
    EXPECT_TRUE(shownAgain) << "the about box is not drawn again";

    // What the pause had left when it was stopped, at the least, passes after it goes on.
    const auto left = kPause - std::chrono::duration_cast<std::chrono::milliseconds>(givenBack - started);
    EXPECT_GE(menu - resumed, left) << "the time stopped counted as part of the pause";
    shell.session().send("e");
    EXPECT_EQ(shell.statusAfter(mark), 0);
}

TEST(JobControl, StartedInTheBackgroundItWaitsUntouchedForTheForeground) {
    Shell shell;
    ASSERT_TRUE(shell.ready());
    const std::size_t mark = shell.mark();
    const pid_t pid = shell.startProgram(false);
    ASSERT_GT(pid, 0);
    // It stops as a background job that wants its terminal does, having written nothing.
    const auto deadline = steady_clock::now() + kPatience;
    while (processState(pid) != 'T' && steady_clock::now() < deadline)
        shell.session().drain(20ms);
    ASSERT_EQ(processState(pid), 'T') << "the job is not waiting stopped";
    EXPECT_EQ(shell.session().output().find("\033[?1049h", mark), std::string::npos);
    EXPECT_FALSE(rawModes(shell.session()));

    const std::size_t front = shell.mark();
    shell.session().send("fg; echo @status=$?@\n");
    ASSERT_TRUE(shell.session().waitForOutput("xit KOFFERIX", kPatience, front));
    EXPECT_TRUE(rawModes(shell.session()));
    shell.session().send("e");
    EXPECT_EQ(shell.statusAfter(front), 0);
    const Shown shown = shownAfter(shell.session().output());
    EXPECT_FALSE(shown.alternateScreen);
    EXPECT_TRUE(shown.cursorVisible);
}

}  // namespace
}  // namespace kofferix
