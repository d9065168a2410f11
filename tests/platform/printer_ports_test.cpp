// SPDX-License-Identifier: MIT
#include "platform/printer_ports.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "console/failure.h"
#include "platform/terminal_signals.h"
#include "support/faulty_calls.h"
#include "support/temp_dir.h"

namespace kofferix {
namespace {

using testing::TempDir;

// Drives printer ports through real files, named pipes, devices and shell commands, and through
// system calls with injected errors. A test builds a ports object from a pair of target strings,
// opens port 1 or 2, and takes the returned target through write, sometimes endInput, and then
// finish. Failures surface at the step that meets them: open for an unusable target, write for
// refused bytes, finish for a failed close or a bad exit status. The later tests shorten the
// limits on waiting, or signal the end of the program, so that a stalled target cannot hold the
// run.
constexpr const char* kTitle = "Packing list, 3 day trip";

// Relative targets are resolved against the temporary directory, so each test's files stay apart
// from those of the others.
ConfiguredPrinterPorts portsTo(const TempDir& dir, std::string first, std::string second = "lpt2.prn") {
    return ConfiguredPrinterPorts(PrinterSettings{{std::move(first), std::move(second)}}, dir.path());
}

// ASSERT_EQ needs a function returning void and leaves only this helper when it fails; the calling
// test goes on. The count is checked as well as the error, so a short write cannot pass for a
// whole one.
void writeOk(OutputTarget& target, std::string_view bytes) {
    const TransferResult result = target.write(bytes);
    ASSERT_EQ(result.error, 0);
    ASSERT_EQ(result.count, bytes.size());
}

TEST(PrinterPorts, FileTargetIsCreatedAndEachOpeningAppends) {
    TempDir dir;
    ConfiguredPrinterPorts ports = portsTo(dir, "lpt1.prn", "second.prn");
    // The target of the first pass is finished and destroyed before the second opens the same
    // file, so its bytes survive only if opening appends instead of truncating.
    for (const char* bytes : {"first\r\n", "second\f\r\n"}) {
        OpenedPort opened = ports.open(1, kTitle);
        ASSERT_EQ(opened.error, 0);
        writeOk(*opened.target, bytes);
        // Nothing is held back: the bytes are in the file before the target is finished.
        EXPECT_NE(dir.read("lpt1.prn").find(bytes), std::string::npos);
        EXPECT_EQ(opened.target->finish(), 0);
    }
    EXPECT_EQ(dir.read("lpt1.prn"), "first\r\nsecond\f\r\n");
    // Naming a file for port 2 does not create it; only opening that port does.
    EXPECT_FALSE(dir.exists("second.prn"));

    OpenedPort second = ports.open(2, kTitle);
    ASSERT_EQ(second.error, 0);
    writeOk(*second.target, "two");
    EXPECT_EQ(dir.read("second.prn"), "two");
}

TEST(PrinterPorts, TargetsThatCannotBeOpenedAreUnavailable) {
    TempDir dir;
    std::filesystem::create_directory(dir.path() / "folder");
    // The shell's quotes keep the path one word, and a result other than 0 means that the pipe was
    // not made, which would leave its case testing a missing name.
    ASSERT_EQ(std::system(("mkfifo '" + (dir.path() / "fifo").string() + "'").c_str()), 0);
    struct Case {
        const char* target;
        const char* reason;
    };
    const Case cases[] = {
        {"missing/lpt1.prn", "folder \"missing\" not found"},  // no such directory
        {"folder", "\"folder\" is a folder"},
        // A named pipe nobody reads: refused at once, not waited for.
        {"fifo", "nothing reads the pipe \"fifo\""},
        // A missing device is never created as a file.
        {"/dev/kofferix-no-such-lp", "no printer at /dev/kofferix-no-such-lp (set KOFFERIX_LPT1)"},
        {"|", "no command after \"|\""},
        {"| ", "no command after \"|\""},
    };
    for (const Case& c : cases) {
        OpenedPort opened = portsTo(dir, c.target).open(1, kTitle);
        EXPECT_EQ(opened.error, error::kDeviceUnavailable) << "target '" << c.target << "'";
        EXPECT_EQ(opened.target, nullptr) << "target '" << c.target << "'";
        // The reason is compared word for word, so a change to the wording of a message must be
        // made here too.
        EXPECT_EQ(opened.reason, c.reason) << "target '" << c.target << "'";
    }
    EXPECT_FALSE(std::filesystem::exists("/dev/kofferix-no-such-lp"));
}

TEST(PrinterPorts, RefusedWritesGiveTheirCodes) {
    TempDir dir;
    // The ports object is a temporary that is gone after this statement, yet its target is used
    // below: an opened target must not depend on the ports that opened it. /dev/full opens
    // normally and answers writes with ENOSPC.
    OpenedPort full = portsTo(dir, "/dev/full").open(1, kTitle);
    ASSERT_EQ(full.error, 0);
    EXPECT_EQ(full.target->write("x").error, error::kOutOfPaper);
    // The refusal was already reported by the write, so the finish does not report it again. After
    // the finish the target counts as closed, and a further write gets the code for a bad file
    // number.
    EXPECT_EQ(full.target->finish(), 0);
    EXPECT_EQ(full.target->write("x").error, error::kBadFileNumber);
}

// Shows how the same errno is read differently by kind of target: ENOSPC on lpt1.prn is a full
// disk, on the device /dev/null it is a printer out of paper.
TEST(PrinterPorts, RefusalsOfTheSystemGiveThePrintersCodes) {
    struct Case {
        const char* target;
        testing::InjectedFaults faults;
        // Has no default, so each row states whether the opening works; the later codes stay 0
        // unless a row names them.
        int openCode;
        int writeCode = 0;
        int finishCode = 0;
    };
    const Case cases[] = {
        {"lpt1.prn", {.pathSuffix = "lpt1.prn", .openError = ENOENT}, error::kDeviceUnavailable},
        {"lpt1.prn", {.pathSuffix = "lpt1.prn", .openError = EACCES}, error::kDeviceUnavailable},
        {"lpt1.prn", {.pathSuffix = "lpt1.prn", .writeError = ENOSPC}, 0, error::kDiskFull},
        {"lpt1.prn", {.pathSuffix = "lpt1.prn", .writeError = EDQUOT}, 0, error::kDiskFull},
        {"lpt1.prn", {.pathSuffix = "lpt1.prn", .writeError = EAGAIN}, 0, error::kDeviceTimeout},
        {"lpt1.prn", {.pathSuffix = "lpt1.prn", .writeError = ENXIO}, 0, error::kDeviceFault},
        {"lpt1.prn", {.pathSuffix = "lpt1.prn", .writeError = EIO}, 0, error::kDeviceIoError},
        // A refusal that would speak of a file's name or rights is a printer's I/O error.
        {"lpt1.prn", {.pathSuffix = "lpt1.prn", .writeError = EACCES}, 0, error::kDeviceIoError},
        {"lpt1.prn", {.pathSuffix = "lpt1.prn", .closeError = EIO}, 0, 0, error::kDeviceIoError},
        {"/dev/null", {.pathSuffix = "/dev/null", .writeError = ENOSPC}, 0, error::kOutOfPaper},
        {"/dev/null", {.pathSuffix = "/dev/null", .writeError = ETIMEDOUT}, 0, error::kDeviceTimeout},
    };
    for (const Case& c : cases) {
        TempDir dir;
        testing::FaultScope scope;
        testing::injectedFaults() = c.faults;
        // A target that keeps refusing for want of room is waited for; here only briefly.
        PrinterSettings settings{{c.target, "lpt2.prn"}};
        settings.stallLimit = std::chrono::milliseconds{200};
        // Only calls that go through faultyCalls() see the injected errors, so it has to be handed
        // to the ports here.
        ConfiguredPrinterPorts ports(settings, dir.path(), testing::faultyCalls());
        OpenedPort opened = ports.open(1, "");
        // Each row sets just one of the three errors and the others are 0, so the bitwise OR
        // yields that errno unchanged: with EIO, which is 5 on Linux, the label ends in "errno 5".
        const std::string label =
            std::string(c.target) + " errno " +
            std::to_string(c.faults.openError | c.faults.writeError | c.faults.closeError);
        ASSERT_EQ(opened.error, c.openCode) << label;
        // A refused opening leaves no target, so the write and the finish below must be skipped.
        if (c.openCode != 0) {
            EXPECT_EQ(opened.target, nullptr) << label;
            continue;
        }
        EXPECT_EQ(opened.target->write("page").error, c.writeCode) << label;
        EXPECT_EQ(opened.target->finish(), c.finishCode) << label;
    }
}

TEST(PrinterPorts, CommandGetsTheBytesAndTheEndOfItsInput) {
    TempDir dir;
    // The command runs in the ports' directory.
    OpenedPort opened = portsTo(dir, "|cat > piped.prn").open(1, kTitle);
    ASSERT_EQ(opened.error, 0);
    writeOk(*opened.target, "page one\r\n");
    // writeOk expects a count of 100000, so the write has to carry on after partial transfers
    // while cat drains the pipe.
    writeOk(*opened.target, std::string(100000, 'x'));  // more than a pipe holds at once
    // cat ends only when it sees the end of its input. The finish then waits for it, which is why
    // the file can be read right afterwards.
    opened.target->endInput();
    EXPECT_EQ(opened.target->finish(), 0);
    EXPECT_EQ(dir.read("piped.prn"), "page one\r\n" + std::string(100000, 'x'));
}

TEST(PrinterPorts, CommandExitStatusIsCollectedAtTheFinish) {
    TempDir dir;
    struct Case {
        const char* target;
        int code;
    };
    // The opening succeeds even for the unknown command, because it is the shell that starts; the
    // shell's exit status 127 tells of the missing command later. In the last row $$ is the
    // shell's own process id, so the shell dies by a signal and has no exit status at all.
    const Case cases[] = {
        {"|cat > /dev/null", 0},
        {"|cat > /dev/null; exit 3", error::kDeviceIoError},
        {"|kofferix-no-such-command", error::kDeviceUnavailable},
        {"|kill -9 $$", error::kDeviceIoError},
    };
    for (const auto& c : cases) {
        OpenedPort opened = portsTo(dir, c.target).open(1, kTitle);
        ASSERT_EQ(opened.error, 0) << c.target;
        // The result is dropped on purpose: a command that does not read may be gone before or
        // after this write, so either outcome is possible.
        static_cast<void>(opened.target->write("bytes"));
        EXPECT_EQ(opened.target->finish(), c.code) << c.target;
    }
}

TEST(PrinterPorts, CommandThatStopsReadingFailsTheWriteInsteadOfEndingTheProgram) {
    TempDir dir;
    OpenedPort opened = portsTo(dir, "|exit 0").open(1, kTitle);
    ASSERT_EQ(opened.error, 0);
    // Once the command has gone, a write meets a pipe nobody reads.
    TransferResult result;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // Early writes can succeed while the shell has yet to exit, so one byte is tried every 5 ms
    // for up to 30 seconds. That is at most about 6000 bytes, too few to fill a default Linux pipe
    // of 65536, so the loop cannot mistake a full pipe for a closed one. An unhandled SIGPIPE
    // would end the whole test program here.
    while ((result = opened.target->write("x")).error == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(result.error, error::kDeviceIoError);
    // The command itself exited with 0, so the finish has nothing to report although the write
    // failed.
    EXPECT_EQ(opened.target->finish(), 0);
}

// A named pipe in `dir` whose reading end this test holds and never reads: once its buffer is
// full, it takes no byte more.
class StalledPipe {
public:
    explicit StalledPipe(const TempDir& dir) : m_path(dir.path() / "stalled") {
        mkfifo(m_path.c_str(), 0600);
        // On Linux, opening a pipe for reading and writing does not wait for a partner, and it
        // counts as a reader. Without that reader a non-blocking opening for writing would be
        // refused instead of stalling later.
        m_reader = ::open(m_path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    }
    ~StalledPipe() {
        if (m_reader >= 0) ::close(m_reader);
    }
    StalledPipe(const StalledPipe&) = delete;
    StalledPipe& operator=(const StalledPipe&) = delete;
    // Must be checked before the pipe is used as a target; false means that the reading end could
    // not be opened.
    bool ready() const { return m_reader >= 0; }

private:
    std::filesystem::path m_path;
    int m_reader = -1;
};

// The process id a note about a command left running names, or 0.
pid_t pidInNote(const std::string& note) {
    // rfind from position 0 is a test for the prefix alone. atoi then stops at the first character
    // that is no digit, so "Print command left running as process 4711: ..." gives 4711. Callers
    // must check for a result above 0 before kill, because process id 0 would signal the test's
    // whole process group.
    const std::string lead = "Print command left running as process ";
    if (note.rfind(lead, 0) != 0) return 0;
    return static_cast<pid_t>(std::atoi(note.c_str() + lead.size()));
}

// More than any pipe holds.
const std::string kLongReport(std::size_t{1} << 20, 'r');

TEST(PrinterPorts, TargetThatTakesNothingFailsWithDeviceTimeout) {
    for (const char* target : {"stalled", "|sleep 100"}) {
        TempDir dir;
        StalledPipe pipe(dir);
        ASSERT_TRUE(pipe.ready());
        PrinterSettings settings{{target, "lpt2.prn"}};
        // The two limits cover different waits: this one a write that makes no progress, the next
        // one a command that has not ended after its input is closed.
        settings.stallLimit = std::chrono::milliseconds{300};
        settings.commandEndLimit = std::chrono::milliseconds{300};
        ConfiguredPrinterPorts ports(settings, dir.path());
        std::vector<std::string> notes;
        ports.setNote([&notes](const std::string& text) { notes.push_back(text); });

        OpenedPort opened = ports.open(1, "");
        ASSERT_EQ(opened.error, 0) << target;
        const TransferResult result = opened.target->write(kLongReport);
        EXPECT_EQ(result.error, error::kDeviceTimeout) << target;
        EXPECT_GT(result.count, 0U) << target << ": the pipe took what it holds";
        EXPECT_LT(result.count, kLongReport.size()) << target;

        // A command that is still running when its wait is over is left running, and named.
        EXPECT_EQ(opened.target->finish(), 0) << target;
        // A pipe has no process behind it, so there is nothing to leave running and no note.
        if (target[0] != '|') {
            EXPECT_TRUE(notes.empty());
            continue;
        }
        ASSERT_EQ(notes.size(), 1U);
        const pid_t pid = pidInNote(notes[0]);
        ASSERT_GT(pid, 0) << notes[0];
        EXPECT_EQ(notes[0].substr(notes[0].find(':')), ": it had not ended 300 ms after its input");
        // Signal 0 delivers nothing and only asks whether the process exists. The SIGKILL that
        // follows keeps the sleep from outliving the test.
        EXPECT_EQ(::kill(pid, 0), 0) << "the command was not left running";
        ::kill(pid, SIGKILL);
    }
}

TEST(PrinterPorts, EndOfTheProgramCutsEveryWaitShort) {
    // The two ways the program is told to end while a printer holds it: a termination request
    // (SIGTERM on the session's signals) and the loss of its terminal (the pseudo-terminal's other
    // side closed).
    struct Case {
        const char* name;
        bool terminalLost;
    };
    const Case cases[] = {{"termination request", false}, {"terminal lost", true}};
    for (const Case& c : cases) {
        TempDir dir;
        StalledPipe pipe(dir);
        ASSERT_TRUE(pipe.ready());
        const int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        ASSERT_GE(master, 0);
        // The terminal side can be opened only after grantpt and unlockpt. O_NOCTTY keeps it from
        // becoming the test's own controlling terminal.
        ASSERT_EQ(grantpt(master), 0);
        ASSERT_EQ(unlockpt(master), 0);
        const int terminal = ::open(ptsname(master), O_RDWR | O_NOCTTY | O_CLOEXEC);
        ASSERT_GE(terminal, 0);
        {
            TerminalSignals signals(-1, -1, termios{});
            // Must hold before SIGTERM is sent, since the signal's default action would end the
            // test program.
            ASSERT_TRUE(signals.active());
            PrinterSettings settings{{"stalled", "|sleep 100"}};
            settings.stallLimit = std::chrono::minutes{10};  // only the end can stop these waits
            settings.commandEndLimit = std::chrono::minutes{10};
            ConfiguredPrinterPorts ports(settings, dir.path());
            ports.watchForEnd({&signals, terminal});
            std::vector<std::string> notes;
            ports.setNote([&notes](const std::string& text) { notes.push_back(text); });
            OpenedPort fifo = ports.open(1, "");
            OpenedPort command = ports.open(2, "");
            ASSERT_EQ(fifo.error, 0) << c.name;
            ASSERT_EQ(command.error, 0) << c.name;

            // The 100 ms give the write below time to fill the pipe and start waiting, so the end
            // arrives in the middle of a wait.
            std::thread ender([&] {
                std::this_thread::sleep_for(std::chrono::milliseconds{100});
                if (c.terminalLost) {
                    ::close(master);
                } else {
                    ::kill(::getpid(), SIGTERM);
                }
            });
            const TransferResult result = fifo.target->write(kLongReport);
            // Joined before the checks, so that the signal has been sent or the master side closed
            // by then, and because destroying a thread still joinable ends the program.
            ender.join();
            EXPECT_EQ(result.error, kTransferEnded) << c.name;
            EXPECT_LT(result.count, kLongReport.size()) << c.name;
            // Every later wait ends at once: the command is not waited for.
            EXPECT_EQ(command.target->write(kLongReport).error, kTransferEnded) << c.name;
            EXPECT_EQ(command.target->finish(), 0) << c.name;
            ASSERT_EQ(notes.size(), 1U) << c.name;
            if (const pid_t pid = pidInNote(notes[0]); pid > 0) ::kill(pid, SIGKILL);
            // The signal stays waiting for the terminal session to take.
            if (!c.terminalLost) {
                const std::vector<SignalEvent> events = signals.take();
                EXPECT_EQ(events, std::vector<SignalEvent>{SignalEvent::terminate});
            }
        }
        ::close(terminal);
        // In the other case the thread has already closed it; a second close could hit an
        // unrelated descriptor that reuses the number.
        if (!c.terminalLost) ::close(master);
    }
}

TEST(PrinterSettings, EnvironmentNamesTheTargets) {
    struct Case {
        const char* lpt1;
        const char* lpt2;
        std::array<std::string, 2> targets;
    };
    const Case cases[] = {
        {nullptr, nullptr, {"", ""}},
        {"/dev/usb/lp0", nullptr, {"/dev/usb/lp0", ""}},
        {"", "|lp -d office", {"", "|lp -d office"}},
    };
    for (const auto& c : cases) {
        for (auto [name, value] : {std::pair{"KOFFERIX_LPT1", c.lpt1}, std::pair{"KOFFERIX_LPT2", c.lpt2}}) {
            // A null pointer stands for an unset variable and must not reach setenv. Unset and
            // empty both give an empty target.
            if (value == nullptr) {
                unsetenv(name);
            } else {
                // The 1 overwrites what an earlier row left. Without it the third row's empty
                // KOFFERIX_LPT1 would still read "/dev/usb/lp0" from the second.
                setenv(name, value, 1);
            }
        }
        EXPECT_EQ(printerSettingsFromEnvironment().targets, c.targets);
    }
    // The environment belongs to the whole process, so values left here would reach tests that run
    // later.
    unsetenv("KOFFERIX_LPT1");
    unsetenv("KOFFERIX_LPT2");
}

}  // namespace
}  // namespace kofferix
