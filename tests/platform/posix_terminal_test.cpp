// SPDX-License-Identifier: MIT
// The real terminal, driven through a pseudo-terminal: each test runs the terminal in a child process
// and plays the user's side from here.
#include "platform/posix_terminal.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <functional>

#include "console/code_page.h"
#include "support/emulated_terminal.h"
#include "support/pty_session.h"
#include "support/terminal_script_text.h"

namespace kofferix {
namespace {

using namespace std::chrono_literals;
// Checks PosixTerminal from both ends of a pseudo-terminal: what it paints, which keys it reads,
// and whether it hands the terminal back after a normal end, a signal, a crash or a hang-up. Most
// scripts paint a word such as "ready" and then wait in readInput; the parent waits for that word
// before it sends keys or signals, so that nothing arrives too early. Results travel as an
// @-framed report printed after the terminal is closed, or as the child's exit status where a
// report would not do. The modes are read before opening and again after closing, and the two are
// compared.
constexpr auto kPatience = 10s;  // generous: the machine may be slow and busy

using testing::describe;
using testing::put;

// Compares field by field, because padding inside the structure could differ between two equal
// settings. The line speeds are not compared.
bool sameModes(const termios& a, const termios& b) {
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
           a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

// Runs `script` on a terminal opened in a child on its own pseudo-terminal. After the terminal is
// given back, the child prints "@<script's result>|modes same@" (or "modes changed") for the parent.
std::unique_ptr<PtySession> runOnTerminal(const std::function<std::string(PosixTerminal&)>& script,
                                          PtySession::Options options = {}) {
    return PtySession::run(
        [&script] {
            termios before{};
            // Has to come before open(), which changes the modes; it is the state the terminal
            // must be given back in.
            tcgetattr(STDIN_FILENO, &before);
            auto opened = PosixTerminal::open();
            if (!opened.terminal) {
                std::printf("@error %s@\r\n", opened.error.c_str());
                return 3;
            }
            const std::string result = script(*opened.terminal);
            // Closing restores the modes, so the second reading must follow it; taken earlier, it
            // would find raw mode and report "changed".
            opened.terminal.reset();
            termios after{};
            tcgetattr(STDIN_FILENO, &after);
            std::printf("@%s|modes %s@\r\n", result.c_str(), sameModes(before, after) ? "same" : "changed");
            return 0;
        },
        options);
}

// The part of the output after the frame: the child's report.
std::string reportOf(const PtySession& session) {
    const std::string& out = session.output();
    // Takes the last line that starts with '@', so an '@' painted earlier does not count:
    // "\r\n@k120|modes same@" gives "k120|modes same". When no line starts that way, the search
    // begins at 0 and takes the first '@' of the whole output.
    const auto start = out.rfind("\r\n@");
    const auto first = out.find('@', start == std::string::npos ? 0 : start);
    const auto end = first == std::string::npos ? first : out.find('@', first + 1);
    if (end == std::string::npos) return "no report in: " + out;
    return out.substr(first + 1, end - first - 1);
}

TEST(PosixTerminal, PaintsEveryByteAsItsGlyphAndGivesTheTerminalBack) {
    auto session = runOnTerminal([](PosixTerminal& terminal) {
        ScreenBuffer screen;
        // Columns count from 1, so codes 0 to 31 fill columns 1 to 32 of row 3, and 127 follows in
        // column 33.
        for (int code = 0; code < 32; ++code)
            screen.at(3, code + 1).code = static_cast<std::uint8_t>(code);
        screen.at(3, 33).code = 127;
        // Code page bytes: a piece of double frame, a small a with umlaut, a light shade and a
        // full block. The parent looks for the same characters in UTF-8.
        put(screen, 5, 1, "\xC9\xCD\xBB \x84 \xB0\xDB");
        put(screen, 6, 1, "Hi", 0x1E);  // yellow on blue
        terminal.present(screen, {});
        return describe(terminal.readInput(std::nullopt));
    });
    ASSERT_NE(session, nullptr);
    ASSERT_TRUE(session->waitForOutput("Hi", kPatience)) << session->output();

    const auto modes = session->modes();
    ASSERT_TRUE(modes);
    // Line editing, echo and signal keys must all be off while the script waits for its key.
    EXPECT_EQ(modes->c_lflag & (ICANON | ECHO | ISIG), 0u) << "the terminal is not in raw mode";

    session->send("x");
    const auto status = session->waitForExit(kPatience);
    ASSERT_TRUE(status);
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
    EXPECT_EQ(reportOf(*session), "k120|modes same");

    const std::string& out = session->output();
    // Cut off ahead of the report, which the child prints itself and which is no part of the
    // painting.
    const std::string frame = out.substr(0, out.rfind("\r\n@"));
    // Codes 1 to 31 and 127 arrive as pictures, never as the control bytes they are.
    std::string pictures;
    // Code 0 is left out of the expected text. The 31 glyphs are looked for as one string, so they
    // must arrive side by side with no sequence between them.
    for (int code = 1; code < 32; ++code)
        pictures += utf8Of(static_cast<std::uint8_t>(code));
    EXPECT_NE(frame.find(pictures), std::string::npos);
    EXPECT_NE(frame.find("\u2302"), std::string::npos);
    EXPECT_NE(frame.find("\u2554\u2550\u2557 \u00E4 \u2591\u2588"), std::string::npos);
    EXPECT_EQ(frame.find('\a'), std::string::npos) << "a bell byte reached the terminal";
    for (const char c : frame) {
        // A plain char may be negative for UTF-8 bytes, which would then fail the comparison with
        // 0x20; as unsigned they are 0x80 and above.
        const auto byte = static_cast<unsigned char>(c);
        EXPECT_TRUE(byte >= 0x20 || byte == 0x1B || byte == '\r' || byte == '\n' || byte == '\b')
            << "raw control byte " << int{byte};
    }
    // Yellow is bright ANSI 3 and blue is ANSI 4 on a 16-colour terminal.
    testing::EmulatedTerminal emulator(24, 80, testing::EmulatedTerminal::Screens::primaryOnly);
    emulator.feed(frame);
    for (const int column : {1, 2}) {
        EXPECT_EQ(emulator.at(6, column).glyph, column == 1 ? U'H' : U'i');
        // The two colour numberings swap the bits for red and blue: text colour 14, binary 1110,
        // becomes 11, binary 1011, and background 1 becomes 4.
        EXPECT_EQ(emulator.at(6, column).foreground, 11);
        EXPECT_EQ(emulator.at(6, column).background, 4);
    }
}

TEST(PosixTerminal, KeysArriveAsKeyTextsAndWaitInTheQueue) {
    auto session = runOnTerminal([](PosixTerminal& terminal) {
        ScreenBuffer screen;
        put(screen, 1, 1, "ready");
        terminal.present(screen, {});
        std::this_thread::sleep_for(300ms);  // keys typed now must wait in the queue
        std::string seen;
        // Each key's text gets a row of its own, so the parent can see that it was read. The two
        // letters and the seventeen steps fill rows 2 to 20, and q ends the loop on the next read;
        // more than 21 steps would run out of rows.
        for (int row = 2; row <= 24; ++row) {
            const std::string text = describe(terminal.readInput(std::nullopt));
            if (text == "k113") break;  // q ends the test
            if (!seen.empty()) seen += ' ';
            seen += text;
            put(screen, row, 1, text);
            terminal.present(screen, {});
        }
        return seen;
    });
    ASSERT_NE(session, nullptr);
    ASSERT_TRUE(session->waitForOutput("ready", kPatience));
    session->send("ab");
    ASSERT_TRUE(session->waitForOutput("k98", kPatience));
    // The bytes to send and the key text that must then appear on the screen.
    struct Step {
        std::string_view bytes;
        std::string_view shows;
    };
    // "k0,72" is a key without a character of its own, 0 followed by a second number; the others
    // give the character's code, so a small a with umlaut is 132. The last two steps begin with
    // something that makes no key, an unknown sequence and a euro sign, and end with one that
    // does; only that last key may be reported.
    const Step steps[] = {
        {"\033OA", "k0,72"},
        {"\033[B", "k0,80"},
        {"\033[1;5D", "k0,115"},
        {"\033[1;5C", "k0,116"},
        {"\033[1;5H", "k0,119"},
        {"\033[1;5F", "k0,117"},
        {"\033OP", "k0,59"},
        {"\033[24~", "k0,134"},
        {"\033[3~", "k0,83"},
        {"\033", "k27"},
        {"\033w", "k0,17"},
        {"\xC3\xA4", "k132"},
        {"\x7F", "k8"},
        {"\r", "k13"},
        {"\x03", "k3"},
        {"\033[99;9X\x1A", "k26"},
        {"\xE2\x82\xAC\x01", "k1"},
    };
    // One step at a time: a lone Esc can only be told from the start of a sequence if nothing
    // follows it closely. The mark is needed because texts overlap, "k13" also being the start of
    // "k132".
    for (const Step& step : steps) {
        const std::size_t mark = session->output().size();
        session->send(step.bytes);
        EXPECT_TRUE(session->waitForOutput(step.shows, kPatience, mark)) << "after sending " << step.shows;
    }
    session->send("q");
    ASSERT_TRUE(session->waitForExit(kPatience));
    // The exact list also shows what the waits cannot, namely that no extra keys came in between.
    EXPECT_EQ(
        reportOf(*session),
        "k97 k98 k0,72 k0,80 k0,115 k0,116 k0,119 k0,117 k0,59 k0,134 k0,83 k27 k0,17 k132 k8 k13 k3 k26 "
        "k1|modes same");
}

TEST(PosixTerminal, KeysTypedBeforeTheTerminalIsTakenOverAreReadInOrderWithTheirEnter) {
    auto session = PtySession::run(
        [] {
            // The keys are typed on the cooked terminal, which turns Enter into a line feed.
            pollfd typed{STDIN_FILENO, POLLIN, 0};
            // Only waits and reads nothing, so the keys stay queued for the terminal. In cooked
            // mode input counts as readable once a line is complete, which the Enter sees to. A
            // timeout gives 0 and an error -1; both end the child with 4.
            if (poll(&typed, 1, 20'000) != 1) return 4;
            auto opened = PosixTerminal::open();
            if (!opened.terminal) return 3;
            ScreenBuffer screen;
            put(screen, 1, 1, "ready");
            opened.terminal->present(screen, {});
            std::string seen;
            // Four reads: the three keys typed early and the q sent after "ready".
            for (int i = 0; i < 4; ++i)
                seen += (i ? " " : "") + describe(opened.terminal->readInput(std::nullopt));
            opened.terminal.reset();
            std::printf("@%s@\r\n", seen.c_str());
            return 0;
        },
        {});
    ASSERT_NE(session, nullptr);
    // The cooked terminal turns this carriage return into a line feed, 10, yet the report must
    // show Enter as 13.
    session->send("a\xC3\xA4\r");
    ASSERT_TRUE(session->waitForOutput("ready", kPatience)) << session->output();
    session->send("q");
    ASSERT_TRUE(session->waitForExit(kPatience));
    EXPECT_EQ(reportOf(*session), "k97 k132 k13 k113");
}

TEST(PosixTerminal, ControlKeysTheTerminalDescriptionNamesStayTheirCharacters) {
    // The console's description names Ctrl-Z its suspend key and Shift-Tab an Esc sequence.
    PtySession::Options console;
    console.term = "linux";
    auto session = runOnTerminal(
        [](PosixTerminal& terminal) {
            ScreenBuffer screen;
            put(screen, 1, 1, "ready");
            terminal.present(screen, {});
            std::string seen;
            // Exactly three reads for four bytes: if Esc and Tab were taken apart, the third would
            // be a bare Esc, k27, instead of k0,15.
            for (int i = 0; i < 3; ++i)
                seen += (i ? " " : "") + describe(terminal.readInput(std::nullopt));
            return seen;
        },
        console);
    ASSERT_NE(session, nullptr);
    ASSERT_TRUE(session->waitForOutput("ready", kPatience)) << session->output();
    session->send("\x1A\x7F\033\t");
    ASSERT_TRUE(session->waitForExit(kPatience));
    EXPECT_EQ(reportOf(*session), "k26 k8 k0,15|modes same");
}

TEST(PosixTerminal, KeepsTheKeypadNumeric) {
    // The keypad's application mode would send its digits, point and Enter as escape sequences.
    for (const char* term : {"xterm-256color", "tmux-256color"}) {
        PtySession::Options options;
        options.term = term;
        auto session = runOnTerminal(
            [](PosixTerminal& terminal) {
                ScreenBuffer screen;
                put(screen, 1, 1, "ready");
                terminal.present(screen, {});
                return describe(terminal.readInput(std::nullopt));
            },
            options);
        ASSERT_NE(session, nullptr);
        ASSERT_TRUE(session->waitForOutput("ready", kPatience)) << term;
        testing::EmulatedTerminal emulator(24, 80);
        // The emulator follows the mode switches in the output so far, then tells what its
        // keypad's 1 would send. It is fed before the x, while the session is still open.
        emulator.feed(session->output());
        EXPECT_EQ(emulator.keypadOne(), "1") << term << ": the keypad sends escape sequences";
        session->send("x");
        ASSERT_TRUE(session->waitForExit(kPatience)) << term;
    }
}

TEST(PosixTerminal, InterruptArrivesAsSuchAndTerminationIsAHangUpForGood) {
    auto session = runOnTerminal([](PosixTerminal& terminal) {
        ScreenBuffer screen;
        put(screen, 1, 1, "ready");
        terminal.present(screen, {});
        const std::string first = describe(terminal.readInput(std::nullopt));
        // Painting the first result tells the parent that the interrupt has been read, so the
        // SIGTERM is sent only after it.
        put(screen, 2, 1, first);
        terminal.present(screen, {});
        const std::string second = describe(terminal.readInput(std::nullopt));
        // The parent sends a single SIGTERM, so this second "hangup" shows that the state lasts.
        const std::string third = describe(terminal.readInput(std::nullopt));
        // At 60 s this wait is longer than kPatience; if it really waited, waitForExit would give
        // up first and the test would fail.
        terminal.readInput(60s);  // over at once: the program is to end
        return first + " " + second + " " + third;
    });
    ASSERT_NE(session, nullptr);
    ASSERT_TRUE(session->waitForOutput("ready", kPatience));
    session->signal(SIGINT);
    ASSERT_TRUE(session->waitForOutput("interrupt", kPatience));
    session->signal(SIGTERM);
    ASSERT_TRUE(session->waitForExit(kPatience));
    EXPECT_EQ(reportOf(*session), "interrupt hangup hangup|modes same");
}

TEST(PosixTerminal, ClosedTerminalEndsTheWaitAndTheSessionStillEnds) {
    auto session = PtySession::run(
        [] {
            auto opened = PosixTerminal::open();
            if (!opened.terminal) return 3;
            opened.terminal->present(ScreenBuffer{}, {});
            const Key hangUp = Key::terminalLost();
            // Compared here and returned as the exit status, since no report can be printed to a
            // terminal that is gone.
            const bool first = opened.terminal->readInput(std::nullopt) == hangUp;
            // A wait of no length must report the loss too, rather than a timeout.
            const bool again = opened.terminal->readInput(0ms) == hangUp;
            opened.terminal->present(ScreenBuffer{}, {});
            opened.terminal.reset();  // giving back a terminal that is gone must not hang
            return first && again ? 0 : 1;
        },
        {});
    ASSERT_NE(session, nullptr);
    // The blank screen holds no word to wait for, so the child gets a fixed time to open the
    // terminal and paint.
    session->drain(200ms);
    session->hangUp();
    const auto status = session->waitForExit(kPatience);
    ASSERT_TRUE(status);
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << "status " << *status;
}

TEST(PosixTerminal, CrashRestoresTheTerminalModes) {
    auto session = runOnTerminal([](PosixTerminal& terminal) {
        ScreenBuffer screen;
        put(screen, 1, 1, "ready");
        terminal.present(screen, {});
        terminal.readInput(std::nullopt);
        // Keeps the deliberate crash from leaving a core file behind.
        const rlimit noCore{0, 0};
        setrlimit(RLIMIT_CORE, &noCore);
        std::raise(SIGSEGV);
        return std::string("survived");
    });
    ASSERT_NE(session, nullptr);
    ASSERT_TRUE(session->waitForOutput("ready", kPatience));
    session->send("x");
    const auto status = session->waitForExit(kPatience);
    ASSERT_TRUE(status);
    // The modes must be restored without swallowing the signal: the parent still has to see a
    // death by SIGSEGV.
    EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == SIGSEGV);
    // Read from the parent's side after the child is dead, so only what the child did while
    // crashing can have restored them.
    const auto modes = session->modes();
    ASSERT_TRUE(modes);
    EXPECT_EQ(modes->c_lflag & (ICANON | ECHO | ISIG), static_cast<tcflag_t>(ICANON | ECHO | ISIG));
    EXPECT_NE(session->output().rfind("\033[?1049l"), std::string::npos)
        << "the alternate screen was not left";
}

TEST(PosixTerminal, EverySignalThatEndsTheProcessGivesTheTerminalBackFirst) {
    // The default action of each of these ends the process, so each needs a session of its own.
    const int signals[] = {SIGUSR1, SIGUSR2, SIGALRM, SIGPIPE, SIGVTALRM, SIGPROF,  SIGXCPU, SIGPOLL,
                           SIGPWR,  SIGSYS,  SIGTRAP, SIGQUIT, SIGABRT,   SIGRTMIN, SIGRTMAX};
    for (const int signal : signals) {
        auto session = PtySession::run(
            [] {
                // The terminal is taken over only once the parent has read its modes.
                char go = 0;
                // Holds the child back until the parent has its reading. The terminal is still
                // cooked here, so the read returns only after a line feed, which is what the
                // parent sends.
                if (read(STDIN_FILENO, &go, 1) != 1) return 4;
                const rlimit noCore{0, 0};
                setrlimit(RLIMIT_CORE, &noCore);
                auto opened = PosixTerminal::open();
                if (!opened.terminal) return 3;
                ScreenBuffer screen;
                put(screen, 1, 1, "ready");
                opened.terminal->present(screen, {});
                // Has no way out; only the signal ends this child.
                for (;;)
                    opened.terminal->readInput(std::nullopt);
            },
            {});
        ASSERT_NE(session, nullptr);
        // Must stay ahead of the send, which lets the child go on and change the modes.
        const auto before = session->initialModes();
        ASSERT_TRUE(before);
        session->send("\n");
        ASSERT_TRUE(session->waitForOutput("ready", kPatience)) << strsignal(signal);
        session->signal(signal);
        const auto status = session->waitForExit(kPatience);
        ASSERT_TRUE(status) << strsignal(signal);
        // Dying of the same signal is required; an orderly exit after the clean-up would not pass.
        EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == signal)
            << strsignal(signal) << ": status " << *status;
        const auto after = session->modes();
        ASSERT_TRUE(after);
        EXPECT_TRUE(sameModes(*before, *after)) << strsignal(signal);
        EXPECT_NE(session->output().rfind("\033[?1049l"), std::string::npos)
            << strsignal(signal) << ": the alternate screen was not left";
    }
}

TEST(PosixTerminal, AfterTheSessionEverySignalDoesWhatItDidBefore) {
    // Two sessions one after the other in one process; before them SIGUSR2 was ignored.
    auto session = PtySession::run(
        [] {
            const rlimit noCore{0, 0};
            setrlimit(RLIMIT_CORE, &noCore);
            // Set before the first session, so closing has to bring back SIG_IGN and not simply
            // the default.
            std::signal(SIGUSR2, SIG_IGN);
            // The second round would show a session that saved its own leftover handlers as the
            // state to return to.
            for (int run = 0; run < 2; ++run) {
                auto opened = PosixTerminal::open();
                if (!opened.terminal) return 3;
                ScreenBuffer screen;
                put(screen, 1, 1, "ready");
                opened.terminal->present(screen, {});
                opened.terminal.reset();
            }
            // With a null new action, sigaction only reads the current one, so the check changes
            // nothing.
            const auto disposition = [](int signal) {
                struct sigaction action {};
                sigaction(signal, nullptr, &action);
                return action.sa_handler;
            };
            if (disposition(SIGUSR2) != SIG_IGN) return 4;
            for (const int signal : {SIGWINCH, SIGCONT, SIGTSTP})
                if (disposition(signal) != SIG_DFL) return 5;
            std::raise(SIGUSR2);  // still ignored
            std::printf("@after@\r\n");
            // A process killed by a signal does not flush its buffers, so the marker has to be out
            // before the raise.
            std::fflush(stdout);
            std::raise(SIGTERM);  // ends the process as it would have before
            return 6;
        },
        {});
    ASSERT_NE(session, nullptr);
    const auto status = session->waitForExit(kPatience);
    ASSERT_TRUE(status);
    EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == SIGTERM) << "status " << *status;
    const std::string& out = session->output();
    const auto after = out.find("@after@");
    ASSERT_NE(after, std::string::npos) << out;
    // Searched from the marker on: an Esc sequence after it could only come from a handler still
    // in place when SIGTERM struck.
    EXPECT_EQ(out.find("\033[", after), std::string::npos) << "a reset was written after the session";
}

TEST(PosixTerminal, BrokenPipeAndFileSizeLimitFailTheWriteInstead) {
    auto session = runOnTerminal([](PosixTerminal&) {
        int ends[2];
        if (pipe(ends) != 0) return std::string("no pipe");
        // With no reader left, the write raises SIGPIPE, whose default would kill the child; here
        // it has to return -1 with EPIPE.
        close(ends[0]);
        const ssize_t piped = write(ends[1], "x", 1);
        // Saved at once, because close may overwrite errno.
        const int pipeError = errno;
        close(ends[1]);

        char name[] = "/tmp/kofferix-size-XXXXXX";
        const int file = mkstemp(name);
        if (file < 0) return std::string("no file");
        // The open descriptor keeps the nameless file alive, and it vanishes when that is closed,
        // even if the child dies first.
        unlink(name);
        const rlimit small{100, 100};
        setrlimit(RLIMIT_FSIZE, &small);
        const std::string bytes(200, 'f');
        // The limit is 100 bytes, so this write of 200 is cut to 100. The next starts at the limit
        // and fails with EFBIG, where SIGXFSZ would by default end the process.
        const ssize_t first = write(file, bytes.data(), bytes.size());
        const ssize_t second = write(file, bytes.data(), bytes.size());
        const int sizeError = errno;
        close(file);
        return std::to_string(piped) + (pipeError == EPIPE ? " EPIPE " : " other ") + std::to_string(first) +
               " " + std::to_string(second) + (sizeError == EFBIG ? " EFBIG" : " other");
    });
    ASSERT_NE(session, nullptr);
    ASSERT_TRUE(session->waitForExit(kPatience));
    EXPECT_EQ(reportOf(*session), "-1 EPIPE 100 -1 EFBIG|modes same");
}

TEST(PosixTerminal, SmallTerminalShowsANoticeUntilThereIsRoom) {
    PtySession::Options small;
    small.rows = 20;
    small.columns = 60;
    auto session = runOnTerminal(
        [](PosixTerminal& terminal) {
            ScreenBuffer screen;
            put(screen, 1, 1, "menu");
            put(screen, 25, 1, "bottom");
            terminal.present(screen, {});
            return describe(terminal.readInput(std::nullopt));
        },
        small);
    ASSERT_NE(session, nullptr);
    ASSERT_TRUE(session->waitForOutput(PosixTerminal::kTooSmallNotice, kPatience)) << session->output();
    // Also makes sure that the "menu" awaited later was painted because of the resize.
    EXPECT_EQ(session->output().find("menu"), std::string::npos);

    std::size_t mark = session->output().size();
    session->resize(24, 80);
    ASSERT_TRUE(session->waitForOutput("menu", kPatience, mark));
    // Leaves time for a wrongly painted row 25 to arrive; checking at once could miss it.
    session->drain(100ms);
    EXPECT_EQ(session->output().find("bottom"), std::string::npos) << "row 25 shown on a 24-row terminal";

    mark = session->output().size();
    session->resize(30, 100);
    EXPECT_TRUE(session->waitForOutput("bottom", kPatience, mark));
    session->send("x");
    ASSERT_TRUE(session->waitForExit(kPatience)) << session->output();
    EXPECT_EQ(reportOf(*session), "k120|modes same");
}

TEST(PosixTerminal, RefusesToStartWithoutATerminal) {
    // Empties the stdio buffers so that the child does not inherit copies of pending output.
    std::fflush(nullptr);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        std::FILE* null = std::fopen("/dev/null", "r+");
        // _exit leaves without running the exit handlers the child has inherited from the test
        // program.
        if (null == nullptr) _exit(4);
        dup2(fileno(null), STDIN_FILENO);
        dup2(fileno(null), STDOUT_FILENO);
        const auto opened = PosixTerminal::open();
        // Status 0 means refused with a message that mentions "terminal", 1 means it opened, 2
        // means refused with some other message.
        _exit(opened.terminal ? 1 : opened.error.find("terminal") == std::string::npos ? 2 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
}

TEST(PosixTerminal, RefusesATerminalThatCannotPlaceItsCursor) {
    PtySession::Options dumb;
    dumb.term = "dumb";
    auto session = PtySession::run(
        [] {
            termios before{};
            tcgetattr(STDIN_FILENO, &before);
            const auto opened = PosixTerminal::open();
            termios after{};
            tcgetattr(STDIN_FILENO, &after);
            // Printed before the checks, so the message reaches the parent whatever the status.
            std::printf("@%s@\r\n", opened.error.c_str());
            if (opened.terminal) return 1;
            // A refusal must leave the modes as they were; 2 tells that they changed.
            return sameModes(before, after) ? 0 : 2;
        },
        dumb);
    ASSERT_NE(session, nullptr);
    const auto status = session->waitForExit(kPatience);
    ASSERT_TRUE(status);
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << session->output();
    EXPECT_NE(reportOf(*session).find("\"dumb\""), std::string::npos) << session->output();
}

TEST(PosixTerminal, EveryGlyphTakesOneCell) {
    // wcwidth goes by the LC_CTYPE locale, and in the plain C locale it would not know the glyphs
    // beyond ASCII.
    ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr);
    // Code 0 is included: a null character has width 0, so it too needs a visible glyph.
    for (int code = 0; code < 256; ++code)
        EXPECT_EQ(wcwidth(static_cast<wchar_t>(glyphOf(static_cast<std::uint8_t>(code)))), 1)
            << "code " << code;
    // The locale belongs to the whole process, so it is put back for the tests that follow.
    std::setlocale(LC_CTYPE, "C");
}

}  // namespace
}  // namespace kofferix
