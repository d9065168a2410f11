#include "platform/printer_ports.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "console/failure.h"
#include "platform/print_companion.h"
#include "platform/system_error_code.h"
#include "platform/unique_fd.h"
#include "platform/write_all.h"

namespace kofferix {

namespace {
constexpr const char* kShell = "/bin/sh";
constexpr std::array<const char*, 2> kVariables{"KOFFERIX_LPT1", "KOFFERIX_LPT2"};
constexpr std::string_view kDeviceDirectory = "/dev/";

// What a path target turned out to be once open: it decides what a refusal means, and whether a
// write can meet a reader that has gone away.
enum class PathKind { file, device, pipe };

// What a write to a target of `kind` is, for the meaning of its refusals.
SystemAction printAction(PathKind kind) {
    return kind == PathKind::device ? SystemAction::printToDevice : SystemAction::print;
}

// Writes every byte; a write that takes nothing is an I/O error of the target.
TransferResult print(WriteCall write, int fd, std::string_view bytes, PathKind kind) {
    const WriteAllResult result = writeAll(write, fd, bytes);
    if (result.written == bytes.size()) return {result.written, 0};
    if (result.systemError == 0) return {result.written, error::kDeviceIoError};
    return {result.written, systemErrorCode(result.systemError, printAction(kind))};
}

// Prints on a pipe, with SIGPIPE held back: a reader that has gone away makes the write fail
// with EPIPE instead of ending the program. A SIGPIPE the write raised is taken before the signal
// is let through again.
TransferResult printToPipe(WriteCall write, int fd, std::string_view bytes) {
    sigset_t pipeSignal;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    sigset_t pending;
    sigpending(&pending);
    const bool pendingBefore = sigismember(&pending, SIGPIPE) == 1;
    sigset_t previous;
    pthread_sigmask(SIG_BLOCK, &pipeSignal, &previous);
    const TransferResult result = print(write, fd, bytes, PathKind::pipe);
    if (result.error != 0 && !pendingBefore) {
        sigpending(&pending);
        if (sigismember(&pending, SIGPIPE) == 1) {
            const timespec noWait{0, 0};
            while (sigtimedwait(&pipeSignal, nullptr, &noWait) < 0 && errno == EINTR) {
            }
        }
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    return result;
}

// Closes `fd` now: 0, or the error code of a close that failed.
int closeTarget(UniqueFd& fd) {
    if (fd.close() != 0 && errno != EINTR) return error::kDeviceIoError;
    return 0;
}

// A device or a file, written without a buffer: each write has reached the target when it returns.
class PathTarget final : public OutputTarget {
public:
    PathTarget(WriteCall writeCall, UniqueFd fd, PathKind kind)
        : m_write(writeCall), m_fd(std::move(fd)), m_kind(kind) {}
    ~PathTarget() override { static_cast<void>(finish()); }
    PathTarget(const PathTarget&) = delete;
    PathTarget& operator=(const PathTarget&) = delete;

    TransferResult write(std::string_view bytes) override {
        if (bytes.empty()) return {};
        if (!m_fd.isOpen()) return {0, error::kBadFileNumber};
        return m_kind == PathKind::pipe ? printToPipe(m_write, m_fd.get(), bytes)
                                        : print(m_write, m_fd.get(), bytes, m_kind);
    }

    int finish() override { return closeTarget(m_fd); }

private:
    WriteCall m_write;
    UniqueFd m_fd;
    PathKind m_kind;
};

// A command run by /bin/sh that reads the bytes on its standard input. The end of its input comes
// with endInput or finish; finish also collects its exit status.
class CommandTarget final : public OutputTarget {
public:
    CommandTarget(WriteCall writeCall, UniqueFd fd, pid_t pid)
        : m_write(writeCall), m_fd(std::move(fd)), m_pid(pid) {}
    ~CommandTarget() override { static_cast<void>(finish()); }
    CommandTarget(const CommandTarget&) = delete;
    CommandTarget& operator=(const CommandTarget&) = delete;

    TransferResult write(std::string_view bytes) override {
        if (bytes.empty()) return {};
        if (!m_fd.isOpen()) return {0, error::kBadFileNumber};
        return printToPipe(m_write, m_fd.get(), bytes);
    }

    int endInput() override {
        static_cast<void>(closeTarget(m_fd));
        return 0;
    }

    int finish() override {
        endInput();
        if (m_pid <= 0) return 0;
        int status = 0;
        pid_t waited = 0;
        do {
            waited = waitpid(m_pid, &status, 0);
        } while (waited < 0 && errno == EINTR);
        m_pid = -1;
        if (waited < 0) return error::kDeviceIoError;
        if (WIFEXITED(status)) {
            const int exitCode = WEXITSTATUS(status);
            if (exitCode == 0) return 0;
            // The shell's codes for a command it cannot find or cannot run.
            if (exitCode == 126 || exitCode == 127) return error::kDeviceUnavailable;
        }
        return error::kDeviceIoError;
    }

private:
    WriteCall m_write;
    UniqueFd m_fd;
    pid_t m_pid;
};

bool isUnderDeviceDirectory(const std::filesystem::path& path) {
    const std::string normal = path.lexically_normal().string();
    return normal.compare(0, kDeviceDirectory.size(), kDeviceDirectory) == 0;
}

// Opens a device or a file for appending. A missing file is created, but nothing is created among
// the devices: a printer that is not there is unavailable. The opening does not wait for a named
// pipe without a reader; the writes wait for the target to take the bytes.
Opened<OutputTarget> openPath(const SystemCalls& calls, const std::filesystem::path& path) {
    int flags = O_WRONLY | O_APPEND | O_NOCTTY | O_CLOEXEC | O_NONBLOCK;
    if (!isUnderDeviceDirectory(path)) flags |= O_CREAT;
    UniqueFd fd;
    do {
        fd = UniqueFd(calls.open(path.c_str(), flags, 0644), calls.close);
    } while (!fd.isOpen() && errno == EINTR);
    if (!fd.isOpen()) return {nullptr, systemErrorCode(errno, SystemAction::openPrinter)};

    struct stat status {};
    const int statusFlags = calls.fcntl(fd.get(), F_GETFL, 0);
    if (calls.fstat(fd.get(), &status) != 0 || statusFlags < 0 ||
        calls.fcntl(fd.get(), F_SETFL, statusFlags & ~O_NONBLOCK) != 0)
        return {nullptr, systemErrorCode(errno, SystemAction::openPrinter)};
    if (S_ISDIR(status.st_mode)) return {nullptr, error::kDeviceUnavailable};
    PathKind kind = PathKind::device;
    if (S_ISREG(status.st_mode)) kind = PathKind::file;
    if (S_ISFIFO(status.st_mode) || S_ISSOCK(status.st_mode)) kind = PathKind::pipe;
    return {std::make_unique<PathTarget>(calls.write, std::move(fd), kind), 0};
}

// Starts `command` under /bin/sh in `directory` with a pipe as its standard input. Its output and
// its messages are discarded, so that they never reach the screen; the command line can redirect
// them itself.
Opened<OutputTarget> openCommand(const SystemCalls& calls, const std::string& command,
                                 const std::filesystem::path& directory) {
    if (command.find_first_not_of(" \t") == std::string::npos) return {nullptr, error::kDeviceUnavailable};
    int ends[2];
    if (calls.pipe2(ends, O_CLOEXEC) != 0)
        return {nullptr, systemErrorCode(errno, SystemAction::openPrinter)};
    UniqueFd readEnd(ends[0], calls.close);
    UniqueFd writeEnd(ends[1], calls.close);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, readEnd.get(), STDIN_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());

    // The command starts with no signal blocked and with the usual reactions to the signals a
    // terminal program may have set aside.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    sigset_t defaults;
    sigemptyset(&defaults);
    for (int signalNumber : {SIGPIPE, SIGINT, SIGQUIT, SIGTSTP, SIGTTIN, SIGTTOU, SIGHUP, SIGTERM})
        sigaddset(&defaults, signalNumber);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    std::string shellName = "sh";
    std::string option = "-c";
    std::string line = command;
    char* arguments[] = {shellName.data(), option.data(), line.data(), nullptr};
    pid_t pid = -1;
    const int started = posix_spawn(&pid, kShell, &actions, &attributes, arguments, environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    // The command has its own copy of the reading end; this one goes, so that a write fails once the
    // command has gone instead of filling the pipe.
    static_cast<void>(readEnd.close());
    if (started != 0) return {nullptr, systemErrorCode(started, SystemAction::openPrinter)};
    return {std::make_unique<CommandTarget>(calls.write, std::move(writeEnd), pid), 0};
}
}  // namespace

PrinterSettings printerSettingsFromEnvironment() {
    PrinterSettings settings;
    for (std::size_t port = 0; port < kVariables.size(); ++port) {
        const char* value = std::getenv(kVariables[port]);
        if (value != nullptr && *value != '\0') settings.targets[port] = value;
    }
    return settings;
}

ConfiguredPrinterPorts::ConfiguredPrinterPorts(PrinterSettings settings, std::filesystem::path baseDirectory,
                                               SystemCalls calls)
    : m_settings(std::move(settings)), m_base(std::move(baseDirectory)), m_calls(calls) {}

Opened<OutputTarget> ConfiguredPrinterPorts::open(int port, const std::string& documentTitle) {
    if (port < 1 || port > static_cast<int>(m_settings.targets.size()))
        return {nullptr, error::kDeviceUnavailable};
    const std::string& target = m_settings.targets[static_cast<std::size_t>(port - 1)];
    if (!target.empty() && target.front() == '|') return openCommand(m_calls, target.substr(1), m_base);
    if (target.empty()) return {nullptr, error::kDeviceUnavailable};
    if (const std::optional<CompanionDocument> document = companionDocumentFor(target, m_base)) {
        const std::filesystem::path& companion = m_settings.printCompanion;
        return openCompanion(*document, documentTitle, companion.empty() ? findPrintCompanion() : companion);
    }
    return openPath(m_calls, std::filesystem::absolute(m_base) / target);
}

}  // namespace kofferix
