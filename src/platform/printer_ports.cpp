// SPDX-License-Identifier: MIT
#include "platform/printer_ports.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "console/failure.h"
#include "platform/child_spawn.h"
#include "platform/path_trust.h"
#include "platform/print_companion.h"
#include "platform/printer_reasons.h"
#include "platform/system_error_code.h"
#include "platform/unique_fd.h"

namespace kofferix {

namespace {
constexpr const char* kShell = "/bin/sh";
constexpr std::array<const char*, 2> kVariables{"KOFFERIX_LPT1", "KOFFERIX_LPT2"};
constexpr std::string_view kDeviceDirectory = "/dev/";

// What a target turned out to be once open: it decides what a refusal means, how a reason names it,
// and whether a write can meet a reader that has gone away.
using PathKind = TargetKind;

// What a write to a target of `kind` is, for the meaning of its refusals.
SystemAction printAction(PathKind kind) {
    return kind == PathKind::device ? SystemAction::printToDevice : SystemAction::print;
}

// How long a device that poll cannot wait on (it reports it ready, yet refuses the bytes) sleeps
// before it is tried again.
constexpr std::chrono::milliseconds kRetryPause{50};

// What every target of the ports writes and waits with.
struct PrintContext {
    WriteCall write;
    EndWatch watch;
    std::chrono::milliseconds stallLimit;
    std::chrono::milliseconds commandEndLimit;
    std::function<void(const std::string&)> note;  // never empty
    std::function<void(PrinterWait)> waitNotice;   // never empty
};

// Shows the wait's line once it has lasted the notice delay, and takes it away when the wait ends.
class WaitLine {
public:
    WaitLine(const PrintContext& context, PrinterWait kind) : m_context(context), m_kind(kind) {}
    ~WaitLine() { hide(); }
    WaitLine(const WaitLine&) = delete;
    WaitLine& operator=(const WaitLine&) = delete;

    // How long the wait may go on before the line is due (or `limit`, once it stands).
    std::chrono::milliseconds untilDue(std::chrono::steady_clock::time_point since,
                                       std::chrono::milliseconds limit) const {
        if (m_shown) return limit;
        const auto due = std::chrono::duration_cast<std::chrono::milliseconds>(
            ConfiguredPrinterPorts::kWaitNoticeDelay - (std::chrono::steady_clock::now() - since));
        return std::clamp(due, std::chrono::milliseconds{0}, limit);
    }
    // Shows the line when the wait begun at `since` has lasted long enough.
    void showWhenDue(std::chrono::steady_clock::time_point since) {
        if (!m_shown &&
            std::chrono::steady_clock::now() - since >= ConfiguredPrinterPorts::kWaitNoticeDelay) {
            m_shown = true;
            m_context.waitNotice(m_kind);
        }
    }
    void hide() {
        if (m_shown) m_context.waitNotice(PrinterWait::none);
        m_shown = false;
    }

private:
    const PrintContext& m_context;
    PrinterWait m_kind;
    bool m_shown = false;
};

// Makes a write to a pipe without a reader fail with EPIPE rather than end the program, once for
// the process: a program whose SIGPIPE does its default ignores it from now on; a handler already
// there (the terminal session's) decides for itself.
void letBrokenPipesFailTheWrite() {
    struct sigaction current {};
    if (sigaction(SIGPIPE, nullptr, &current) != 0 || current.sa_handler != SIG_DFL ||
        (current.sa_flags & SA_SIGINFO) != 0)
        return;
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, nullptr);
}

// Writes every byte to a target opened without blocking. While the target takes nothing, the wait
// watches it together with the program's end; a target that takes no byte within the stall limit
// fails with 24 "Device timeout", and one that is still waiting when the program must end gives
// kTransferEnded. `systemError` gets the errno value of a refusal, 0 when no system call refused.
TransferResult print(const PrintContext& context, int fd, std::string_view bytes, PathKind kind,
                     int& systemError) {
    using SteadyClock = std::chrono::steady_clock;
    std::size_t done = 0;
    auto lastProgress = SteadyClock::now();
    bool pollSaidReady = false;
    WaitLine line(context, PrinterWait::report);
    systemError = 0;
    while (done < bytes.size()) {
        const ssize_t put = context.write(fd, bytes.data() + done, bytes.size() - done);
        if (put > 0) {
            done += static_cast<std::size_t>(put);
            lastProgress = SteadyClock::now();
            pollSaidReady = false;
            line.hide();
            continue;
        }
        if (put == 0) return {done, error::kDeviceIoError};  // a write that takes nothing
        if (errno == EINTR) continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK) {
            systemError = errno;
            return {done, systemErrorCode(errno, printAction(kind))};
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            context.stallLimit - (SteadyClock::now() - lastProgress));
        if (left <= std::chrono::milliseconds{0}) return {done, error::kDeviceTimeout};
        line.showWhenDue(lastProgress);
        const auto wait = line.untilDue(lastProgress, left);
        const bool sleepInstead = pollSaidReady;
        const WaitOutcome outcome = sleepInstead
                                        ? waitForTarget(-1, 0, context.watch, std::min(wait, kRetryPause))
                                        : waitForTarget(fd, POLLOUT, context.watch, wait);
        if (outcome == WaitOutcome::ended) return {done, kTransferEnded};
        // The user gave up on the printer: the report fails as a printer that timed out.
        if (outcome == WaitOutcome::cancelled) {
            systemError = ECANCELED;
            return {done, error::kDeviceTimeout};
        }
        pollSaidReady = !sleepInstead && outcome == WaitOutcome::ready;
    }
    return {done, 0};
}

// Closes `fd` now: 0, or the error code of a close that failed.
int closeTarget(UniqueFd& fd) {
    if (fd.close() != 0 && errno != EINTR) return error::kDeviceIoError;
    return 0;
}

// A device or a file, written without a buffer: each write has reached the target when it returns.
// `shown` is the setting as written, for the reasons.
class PathTarget final : public OutputTarget {
public:
    PathTarget(const PrintContext& context, UniqueFd fd, PathKind kind, std::string shown)
        : m_context(context), m_fd(std::move(fd)), m_kind(kind), m_shown(std::move(shown)) {}
    ~PathTarget() override { static_cast<void>(finish()); }
    PathTarget(const PathTarget&) = delete;
    PathTarget& operator=(const PathTarget&) = delete;

    TransferResult write(std::string_view bytes) override {
        if (bytes.empty()) return {};
        if (!m_fd.isOpen()) return {0, error::kBadFileNumber};
        int systemError = 0;
        const TransferResult result = print(m_context, m_fd.get(), bytes, m_kind, systemError);
        if (result.error > 0)
            m_reason = writeRefusalReason(m_kind, m_shown, result.error, systemError, m_context.stallLimit);
        return result;
    }

    int finish() override {
        if (!m_fd.isOpen()) return 0;
        const int code = closeTarget(m_fd);
        if (code != 0) m_reason = writeRefusalReason(m_kind, m_shown, code, errno, m_context.stallLimit);
        return code;
    }

    std::string failureReason() const override { return m_reason; }

private:
    PrintContext m_context;
    UniqueFd m_fd;
    PathKind m_kind;
    std::string m_shown;
    std::string m_reason;
};

// Whether the process `pid` has ended; collects its wait status when it has. A process that cannot
// be waited for counts as ended, with an empty status.
bool collect(pid_t pid, std::optional<int>& status) {
    int raw = 0;
    pid_t waited = 0;
    do {
        waited = waitpid(pid, &raw, WNOHANG);
    } while (waited < 0 && errno == EINTR);
    if (waited == 0) return false;
    if (waited == pid) status = raw;
    return true;
}

// Waits up to `limit` for the process `pid` to end, watching the program's end meanwhile; whether
// it ended, and its wait status then. The wait sleeps on the process's descriptor where the system
// has one, else in short pauses.
bool waitForProcess(pid_t pid, const PrintContext& context, std::optional<int>& status) {
    using SteadyClock = std::chrono::steady_clock;
    const auto start = SteadyClock::now();
    const auto deadline = start + context.commandEndLimit;
    const UniqueFd process(static_cast<int>(syscall(SYS_pidfd_open, pid, 0)), ::close);
    WaitLine line(context, PrinterWait::commandEnd);
    for (;;) {
        if (collect(pid, status)) return true;
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SteadyClock::now());
        if (left <= std::chrono::milliseconds{0}) return false;
        line.showWhenDue(start);
        const auto wait = line.untilDue(start, left);
        const WaitOutcome outcome = process.isOpen()
                                        ? waitForTarget(process.get(), POLLIN, context.watch, wait)
                                        : waitForTarget(-1, 0, context.watch, std::min(wait, kRetryPause));
        if (outcome == WaitOutcome::ended || outcome == WaitOutcome::cancelled) return collect(pid, status);
    }
}

// A command run by /bin/sh that reads the bytes on its standard input. The end of its input comes
// with endInput or finish; finish also collects its exit status, waiting for it only so long.
class CommandTarget final : public OutputTarget {
public:
    CommandTarget(const PrintContext& context, UniqueFd fd, pid_t pid, std::string command)
        : m_context(context), m_fd(std::move(fd)), m_pid(pid), m_command(std::move(command)) {}
    ~CommandTarget() override { static_cast<void>(finish()); }
    CommandTarget(const CommandTarget&) = delete;
    CommandTarget& operator=(const CommandTarget&) = delete;

    TransferResult write(std::string_view bytes) override {
        if (bytes.empty()) return {};
        if (!m_fd.isOpen()) return {0, error::kBadFileNumber};
        int systemError = 0;
        const TransferResult result = print(m_context, m_fd.get(), bytes, PathKind::pipe, systemError);
        if (result.error > 0)
            m_reason = writeRefusalReason(PathKind::command, m_command, result.error, systemError,
                                          m_context.stallLimit);
        return result;
    }

    std::string failureReason() const override { return m_reason; }

    int endInput() override {
        static_cast<void>(closeTarget(m_fd));
        return 0;
    }

    // A command that has not ended within the limit after its input's end, or when the program
    // must end, is left running, and a note names it; the bytes were all delivered.
    int finish() override {
        endInput();
        if (m_pid <= 0) return 0;
        const pid_t pid = std::exchange(m_pid, -1);
        std::optional<int> status;
        if (!waitForProcess(pid, m_context, status)) {
            m_context.note("Print command left running as process " + std::to_string(pid) +
                           ": it had not ended " + durationText(m_context.commandEndLimit) +
                           " after its input");
            return 0;
        }
        if (status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0) return 0;
        m_reason = commandEndReason(m_command, status);
        if (!status) return error::kDeviceIoError;
        if (WIFEXITED(*status)) {
            const int exitCode = WEXITSTATUS(*status);
            // The shell's codes for a command it cannot find or cannot run.
            if (exitCode == 126 || exitCode == 127) return error::kDeviceUnavailable;
        }
        return error::kDeviceIoError;
    }

private:
    PrintContext m_context;
    UniqueFd m_fd;
    pid_t m_pid;
    std::string m_command;
    std::string m_reason;
};

bool isUnderDeviceDirectory(const std::filesystem::path& path) {
    const std::string normal = path.lexically_normal().string();
    return normal.compare(0, kDeviceDirectory.size(), kDeviceDirectory) == 0;
}

// Opens a device or a file for appending. A missing file is created, but nothing is created among
// the devices: a printer that is not there is unavailable. The opening does not wait for a named
// pipe without a reader, and the descriptor stays non-blocking: the writes wait for the target to
// take the bytes, watching the program's end meanwhile.
// `shown` is the setting as written and `hint` where it is made, for the reasons.
OpenedPort openPath(const SystemCalls& calls, const PrintContext& context, const std::filesystem::path& path,
                    const std::string& shown, std::string_view hint) {
    // A link another user planted in a shared folder is not followed: the report would land where
    // its maker chose.
    if (checkLinks(calls, path.string()) != 0)
        return {nullptr, error::kPermissionDenied, foreignLinkReason(shown)};
    const bool device = isUnderDeviceDirectory(path);
    int flags =
        O_WRONLY | O_APPEND | O_NOCTTY | O_CLOEXEC | O_NONBLOCK | noFollowUnlessLink(calls, path.string());
    if (!device) flags |= O_CREAT;
    const PathKind expected = device ? PathKind::device : PathKind::file;
    const auto refused = [&](int systemError) -> OpenedPort {
        return {nullptr, systemErrorCode(systemError, SystemAction::openPrinter),
                openRefusalReason(expected, shown, systemError, hint)};
    };
    UniqueFd fd;
    do {
        fd = UniqueFd(calls.open(path.c_str(), flags, 0644), calls.close);
    } while (!fd.isOpen() && errno == EINTR);
    if (!fd.isOpen()) return refused(errno);

    struct stat status {};
    if (calls.fstat(fd.get(), &status) != 0) return refused(errno);
    if (S_ISDIR(status.st_mode))
        return {nullptr, error::kDeviceUnavailable, notATargetReason(expected, shown)};
    PathKind kind = PathKind::device;
    if (S_ISREG(status.st_mode)) kind = PathKind::file;
    if (S_ISFIFO(status.st_mode) || S_ISSOCK(status.st_mode)) {
        kind = PathKind::pipe;
        letBrokenPipesFailTheWrite();
    }
    return {std::make_unique<PathTarget>(context, std::move(fd), kind, shown), 0};
}

// Starts `command` under /bin/sh in `directory` with a pipe as its standard input. Its output and
// its messages are discarded, so that they never reach the screen; the command line can redirect
// them itself.
OpenedPort openCommand(const SystemCalls& calls, const PrintContext& context, const std::string& command,
                       const std::filesystem::path& directory) {
    if (command.find_first_not_of(" \t") == std::string::npos)
        return {nullptr, error::kDeviceUnavailable, notATargetReason(PathKind::command, command)};
    int ends[2];
    if (calls.pipe2(ends, O_CLOEXEC) != 0)
        return {nullptr, systemErrorCode(errno, SystemAction::openPrinter),
                openRefusalReason(PathKind::command, command, errno, {})};
    UniqueFd readEnd(ends[0], calls.close);
    UniqueFd writeEnd(ends[1], calls.close);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, readEnd.get(), STDIN_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());

    const ChildSpawnAttributes attributes;

    std::string shellName = "sh";
    std::string option = "-c";
    std::string line = command;
    char* arguments[] = {shellName.data(), option.data(), line.data(), nullptr};
    pid_t pid = -1;
    const int started = posix_spawn(&pid, kShell, &actions, attributes.get(), arguments, environ);
    posix_spawn_file_actions_destroy(&actions);
    // The command has its own copy of the reading end; this one goes, so that a write fails once the
    // command has gone instead of filling the pipe.
    static_cast<void>(readEnd.close());
    if (started != 0)
        return {nullptr, systemErrorCode(started, SystemAction::openPrinter),
                openRefusalReason(PathKind::command, command, started, {})};
    // Only this end waits without blocking: the command reads its input as usual.
    const int statusFlags = calls.fcntl(writeEnd.get(), F_GETFL, 0);
    if (statusFlags >= 0) static_cast<void>(calls.fcntl(writeEnd.get(), F_SETFL, statusFlags | O_NONBLOCK));
    letBrokenPipesFailTheWrite();
    return {std::make_unique<CommandTarget>(context, std::move(writeEnd), pid, command), 0};
}
}  // namespace

PrinterSettings printerSettingsFromEnvironment() {
    PrinterSettings settings;
    for (std::size_t port = 0; port < kVariables.size(); ++port) {
        const char* value = std::getenv(kVariables[port]);
        if (value == nullptr || *value == '\0') continue;
        settings.targets[port] = value;
        settings.sources[port] = kVariables[port];
    }
    return settings;
}

namespace {
// The companion the settings name, else the running program's own.
std::filesystem::path companionOf(const PrinterSettings& settings) {
    return settings.printCompanion.empty() ? findPrintCompanion() : settings.printCompanion;
}

std::string portName(std::size_t slot) {
    return "lpt" + std::to_string(slot + 1) + ":";
}

bool exists(const std::string& path) {
    struct stat status {};
    return !path.empty() && ::stat(path.c_str(), &status) == 0;
}

// What "nothing" means for a port that is not set, when its device is not there and the print
// server gave `reason`.
std::string noDefaultReason(std::size_t slot, const std::string& device, const std::string& reason) {
    if (reason == companion::kNoDefaultQueue)
        return "no printer set for " + portName(slot) + " (kofferix --help lists the choices)";
    return "no " + device + ", and " + reason;
}
}  // namespace

std::string printerChoiceText(const PrinterSettings& settings) {
    std::string text;
    std::optional<DefaultQueue> queue;  // asked for once, when a port needs it
    for (std::size_t slot = 0; slot < settings.targets.size(); ++slot) {
        text += "  " + portName(slot) + " ";
        const std::string& target = settings.targets[slot];
        const std::string& device = settings.defaultDevices[slot];
        if (!target.empty()) {
            text += target + (settings.sources[slot].empty() ? "" : " (" + settings.sources[slot] + ")");
        } else if (exists(device)) {
            text += device + " (the device is there)";
        } else {
            if (!queue) queue = defaultPrintQueue(companionOf(settings));
            if (!queue->name.empty()) {
                text += "cups: (the default queue \"" + queue->name + "\")";
            } else if (queue->reason == companion::kNoDefaultQueue) {
                text += "nothing (no " + device + ", and " + queue->reason + ")";
            } else {
                text += "nothing for now (no " + device + ", and " + queue->reason + ")";
            }
        }
        text += "\n";
    }
    return text;
}

ConfiguredPrinterPorts::ConfiguredPrinterPorts(PrinterSettings settings, std::filesystem::path baseDirectory,
                                               SystemCalls calls)
    : m_settings(std::move(settings)), m_base(std::move(baseDirectory)), m_calls(calls) {}

void ConfiguredPrinterPorts::watchForEnd(EndWatch watch) {
    m_watch = std::move(watch);
}

void ConfiguredPrinterPorts::setWaitNotice(std::function<void(PrinterWait)> notice) {
    m_waitNotice = notice ? std::move(notice) : [](PrinterWait) {};
}

void ConfiguredPrinterPorts::setNote(std::function<void(const std::string&)> note) {
    m_note = note ? std::move(note) : [](const std::string&) {};
}

OpenedPort ConfiguredPrinterPorts::open(int port, const std::string& documentTitle) {
    if (port < 1 || port > static_cast<int>(m_settings.targets.size()))
        return {nullptr, error::kDeviceUnavailable, "no printer port lpt" + std::to_string(port) + ":"};
    const auto slot = static_cast<std::size_t>(port - 1);
    const std::string& target = m_settings.targets[slot];
    if (target.empty()) return openDefault(slot, documentTitle);
    const PrintContext context{m_calls.write, m_watch,     m_settings.stallLimit, m_settings.commandEndLimit,
                               m_note,        m_waitNotice};
    if (target.front() == '|') return openCommand(m_calls, context, target.substr(1), m_base);
    if (const std::optional<CompanionDocument> document = companionDocumentFor(target, m_base)) {
        if (document->kind == CompanionDocument::Kind::pdfFile && checkLinks(m_calls, document->target) != 0)
            return {nullptr, error::kPermissionDenied, foreignLinkReason(target)};
        return openCompanion(*document, documentTitle, companionOf(m_settings));
    }
    return openPath(m_calls, context, std::filesystem::absolute(m_base) / target, target,
                    m_settings.hints[slot]);
}

OpenedPort ConfiguredPrinterPorts::openDefault(std::size_t slot, const std::string& documentTitle) {
    const std::string& device = m_settings.defaultDevices[slot];
    if (exists(device)) {
        const PrintContext context{
            m_calls.write, m_watch, m_settings.stallLimit, m_settings.commandEndLimit, m_note, m_waitNotice};
        return openPath(m_calls, context, device, device, m_settings.hints[slot]);
    }
    OpenedPort opened = openCompanion(CompanionDocument{CompanionDocument::Kind::printQueue, ""},
                                      documentTitle, companionOf(m_settings));
    if (opened.error != 0) opened.reason = noDefaultReason(slot, device, opened.reason);
    return opened;
}

}  // namespace kofferix
