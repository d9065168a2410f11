// SPDX-License-Identifier: MIT
#include "platform/print_companion.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "console/failure.h"
#include "platform/child_spawn.h"
#include "platform/printer_reasons.h"

namespace kofferix {

namespace {
using Clock = std::chrono::steady_clock;

constexpr std::string_view kQueuePrefix = "cups:";
constexpr std::string_view kPdfSuffix = ".pdf";
// How long the companion may take to check its target, and then to make and send the document.
// Together they stay under ten seconds, and the companion's own waits on a print server are shorter.
constexpr std::chrono::milliseconds kReadyWait{4000};
constexpr std::chrono::milliseconds kResultWait{5000};

bool equalIgnoringCase(std::string_view left, std::string_view right) {
    return left.size() == right.size() &&
           std::equal(left.begin(), left.end(), right.begin(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) ==
                      std::tolower(static_cast<unsigned char>(b));
           });
}

bool isExecutableFile(const std::filesystem::path& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

void closeQuietly(int fd) {
    if (fd >= 0) static_cast<void>(::close(fd));
}

// The program's code for how the companion ended: its own code when it is one it gives, else 68
// (a library the loader could not find, a crash, a kill).
int codeOfExit(int status) {
    if (!WIFEXITED(status)) return error::kDeviceUnavailable;
    const int code = WEXITSTATUS(status);
    if (code == 0 || code == error::kDeviceIoError || code == error::kDiskFull) return code;
    return error::kDeviceUnavailable;
}

// The companion's wait status once it has ended; nothing when it cannot be waited for.
std::optional<int> reap(pid_t pid) {
    int status = 0;
    pid_t waited = 0;
    do {
        waited = waitpid(pid, &status, 0);
    } while (waited < 0 && errno == EINTR);
    if (waited < 0) return std::nullopt;
    return status;
}

void killAndReap(pid_t pid) {
    ::kill(pid, SIGKILL);
    static_cast<void>(reap(pid));
}

// What the companion wrote on its standard error so far, without waiting for more.
std::string messagesFrom(int fd) {
    std::string text;
    char buffer[4096];
    for (;;) {
        const ssize_t count = ::read(fd, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) return text;
        text.append(buffer, static_cast<std::size_t>(count));
    }
}

// The companion's own reason among its messages: the text of its last line that begins with its
// name; empty when it gave none (the loader's and the libraries' lines begin otherwise).
std::string reasonAmong(std::string_view messages) {
    const std::string lead = std::string(companion::kProgramName) + ": ";
    std::string reason;
    while (!messages.empty()) {
        const std::size_t end = messages.find('\n');
        const std::string_view line = messages.substr(0, end);
        if (line.substr(0, lead.size()) == lead) reason = std::string(line.substr(lead.size()));
        messages.remove_prefix(end == std::string_view::npos ? messages.size() : end + 1);
    }
    return reason;
}

// Why the companion failed: its own reason where it gave one, else what its end says.
std::string reasonOfEnd(std::optional<int> status, std::string_view messages) {
    std::string reason = reasonAmong(messages);
    if (!reason.empty()) return reason;
    const std::string name = companion::kProgramName;
    if (!status) return name + " was lost";
    if (WIFSIGNALED(*status)) return name + " was ended by signal " + std::to_string(WTERMSIG(*status));
    // The loader's code for a program it cannot start, a library missing among them.
    if (WIFEXITED(*status) && WEXITSTATUS(*status) == 127)
        return name + " cannot start (a library is missing)";
    if (WIFEXITED(*status))
        return name + " failed (exit status " + std::to_string(WEXITSTATUS(*status)) + ")";
    return name + " failed";
}

// The code of a companion that has ended with `status`, or was stopped or lost (nothing).
int codeOf(std::optional<int> status) {
    return status ? codeOfExit(*status) : error::kDeviceUnavailable;
}

// Waits until the companion sends a byte or closes its end; returns the byte, or nothing at the end
// of the stream and when `deadline` passes (`timedOut` then says which).
std::optional<char> awaitByte(int fd, Clock::time_point deadline, bool& timedOut) {
    timedOut = false;
    while (true) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) {
            timedOut = true;
            return std::nullopt;
        }
        pollfd watched{fd, POLLIN, 0};
        const int ready = ::poll(&watched, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR) continue;
        if (ready < 0) return std::nullopt;
        if (ready == 0) continue;
        char byte = 0;
        const ssize_t count = ::read(fd, &byte, 1);
        if (count < 0 && errno == EINTR) continue;
        if (count == 1) return byte;
        return std::nullopt;
    }
}

// The companion with a socket that is both its standard input and its standard output, and the pipe
// its messages come through.
class CompanionTarget final : public OutputTarget {
public:
    CompanionTarget(int fd, pid_t pid, int messages) : m_fd(fd), m_pid(pid), m_messages(messages) {}
    // A target destroyed before its end of input discards the document: the companion is stopped
    // while it still reads, before anything reached the file or the server.
    ~CompanionTarget() override {
        if (m_pid > 0) killAndReap(m_pid);
        closeQuietly(m_fd);
        closeQuietly(m_messages);
    }
    CompanionTarget(const CompanionTarget&) = delete;
    CompanionTarget& operator=(const CompanionTarget&) = delete;

    TransferResult write(std::string_view bytes) override {
        if (bytes.empty()) return {};
        if (m_pid <= 0) return {0, error::kBadFileNumber};
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t sent = ::send(m_fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
            if (sent < 0 && errno == EINTR) continue;
            if (sent <= 0) {
                m_reason = std::string(companion::kProgramName) + " stopped reading the report";
                return {done, error::kDeviceIoError};
            }
            done += static_cast<std::size_t>(sent);
        }
        return {done, 0};
    }

    // Ends the companion's input and waits for its result; the code is given here only, not again
    // by finish.
    int endInput() override {
        if (m_pid <= 0) return 0;
        ::shutdown(m_fd, SHUT_WR);
        const Clock::time_point deadline = Clock::now() + kResultWait;
        bool timedOut = false;
        while (awaitByte(m_fd, deadline, timedOut)) {
        }
        const pid_t pid = m_pid;
        m_pid = -1;
        closeQuietly(m_fd);
        m_fd = -1;
        std::optional<int> status;
        if (timedOut) {
            killAndReap(pid);
        } else {
            status = reap(pid);
        }
        const std::string said = messagesFrom(m_messages);
        const int code = codeOf(status);
        if (code != 0) {
            m_reason = reasonAmong(said);
            if (m_reason.empty())
                m_reason = timedOut ? std::string(companion::kProgramName) + " did not finish within " +
                                          durationText(kResultWait)
                                    : reasonOfEnd(status, said);
        }
        return code;
    }

    int finish() override { return endInput(); }

    std::string failureReason() const override { return m_reason; }

private:
    int m_fd;
    pid_t m_pid;
    int m_messages;
    std::string m_reason;
};

std::vector<std::string> argumentsFor(const CompanionDocument& document, const std::string& title,
                                      const std::filesystem::path& program) {
    const bool pdf = document.kind == CompanionDocument::Kind::pdfFile;
    return {program.string(),
            std::string(pdf ? companion::kPdfOption : companion::kQueueOption),
            document.target,
            std::string(companion::kTitleOption),
            title,
            std::string(companion::kSignalReadyOption)};
}

// Starts `program` with `fd` as its standard input and output and `messages` as its standard error,
// with no signal blocked and the usual reactions to the signals a terminal program sets aside.
// Returns the process id, or -1 with `started` the reason posix_spawn gave.
pid_t spawnWithSocket(const std::filesystem::path& program, std::vector<std::string> arguments, int fd,
                      int messages, int& started) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fd, STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, fd, STDOUT_FILENO);
    if (messages >= 0) {
        posix_spawn_file_actions_adddup2(&actions, messages, STDERR_FILENO);
    } else {
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    }

    const ChildSpawnAttributes attributes;

    std::vector<char*> argv;
    argv.reserve(arguments.size() + 1);
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    started = posix_spawn(&pid, program.c_str(), &actions, attributes.get(), argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return started == 0 ? pid : -1;
}

// A pipe for the companion's messages: the reading end for the program, which never waits on it, and
// the writing end for the companion, whose messages are dropped rather than wait should it write more
// than the pipe holds. Both ends -1 when there is none.
void openMessagePipe(int ends[2]) {
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) ends[0] = ends[1] = -1;
}

// Why the companion `program` could not be started: posix_spawn's errno value `started`.
std::string startReason(int started) {
    const std::string name = companion::kProgramName;
    if (started == ENOENT || started == ENOTDIR) return name + " is missing";
    if (started == EACCES || started == EPERM) return "no permission to run " + name;
    return "cannot start " + name + ": " + std::strerror(started);
}
}  // namespace

std::optional<CompanionDocument> companionDocumentFor(const std::string& setting,
                                                      const std::filesystem::path& baseDirectory) {
    const std::string_view text = setting;
    if (text.size() >= kQueuePrefix.size() &&
        equalIgnoringCase(text.substr(0, kQueuePrefix.size()), kQueuePrefix))
        return CompanionDocument{CompanionDocument::Kind::printQueue, setting.substr(kQueuePrefix.size())};
    if (text.size() >= kPdfSuffix.size() &&
        equalIgnoringCase(text.substr(text.size() - kPdfSuffix.size()), kPdfSuffix))
        return CompanionDocument{
            CompanionDocument::Kind::pdfFile,
            (std::filesystem::absolute(baseDirectory) / setting).lexically_normal().string()};
    return std::nullopt;
}

std::filesystem::path findPrintCompanion(const std::filesystem::path& programDirectory,
                                         const std::filesystem::path& installedFrom) {
    if (programDirectory.empty()) return {};
    // The installed folder first: a companion an older install left beside the program is not taken.
    for (const std::filesystem::path& folder :
         {(programDirectory / installedFrom).lexically_normal(), programDirectory}) {
        if (isExecutableFile(folder / companion::kProgramName)) return folder / companion::kProgramName;
    }
    return {};
}

std::filesystem::path findPrintCompanion() {
    std::error_code failed;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", failed);
    if (failed) return {};
    return findPrintCompanion(self.parent_path(), KOFFERIX_COMPANION_FROM_PROGRAM);
}

OpenedPort openCompanion(const CompanionDocument& document, const std::string& title,
                         const std::filesystem::path& program) {
    const std::string name = companion::kProgramName;
    if (program.empty()) return {nullptr, error::kDeviceUnavailable, name + " is missing"};
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
        return {nullptr, error::kDeviceUnavailable, "cannot start " + name + ": " + std::strerror(errno)};
    int messages[2];
    openMessagePipe(messages);
    int started = 0;
    const pid_t pid =
        spawnWithSocket(program, argumentsFor(document, title, program), ends[1], messages[1], started);
    closeQuietly(ends[1]);
    closeQuietly(messages[1]);
    if (pid <= 0) {
        closeQuietly(ends[0]);
        closeQuietly(messages[0]);
        return {nullptr, error::kDeviceUnavailable, startReason(started)};
    }
    bool timedOut = false;
    const std::optional<char> signal = awaitByte(ends[0], Clock::now() + kReadyWait, timedOut);
    if (signal == companion::kReady) return {std::make_unique<CompanionTarget>(ends[0], pid, messages[0]), 0};
    closeQuietly(ends[0]);
    // A companion that closed its end has ended or is ending; one that timed out or said something
    // else is stopped.
    std::optional<int> status;
    if (signal || timedOut) {
        killAndReap(pid);
    } else {
        status = reap(pid);
    }
    const std::string said = messagesFrom(messages[0]);
    closeQuietly(messages[0]);
    std::string reason = reasonAmong(said);
    if (reason.empty()) {
        if (timedOut) {
            reason = name + " did not answer within " + durationText(kReadyWait);
        } else if (signal) {
            reason = name + " answered wrongly";
        } else {
            reason = reasonOfEnd(status, said);
        }
    }
    const int code = codeOf(status);
    return {nullptr, code != 0 ? code : error::kDeviceUnavailable, reason};
}

DefaultQueue defaultPrintQueue(const std::filesystem::path& program) {
    const std::string name = companion::kProgramName;
    if (program.empty()) return {{}, name + " is missing"};
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
        return {{}, "cannot start " + name + ": " + std::strerror(errno)};
    int messages[2];
    openMessagePipe(messages);
    int started = 0;
    const pid_t pid =
        spawnWithSocket(program, {program.string(), std::string(companion::kDefaultQueueOption)}, ends[1],
                        messages[1], started);
    closeQuietly(ends[1]);
    closeQuietly(messages[1]);
    if (pid <= 0) {
        closeQuietly(ends[0]);
        closeQuietly(messages[0]);
        return {{}, startReason(started)};
    }
    // The name and its line end, then the end of the stream.
    std::string answer;
    bool timedOut = false;
    const Clock::time_point deadline = Clock::now() + kReadyWait;
    while (const std::optional<char> byte = awaitByte(ends[0], deadline, timedOut))
        answer += *byte;
    closeQuietly(ends[0]);
    std::optional<int> status;
    if (timedOut) {
        killAndReap(pid);
    } else {
        status = reap(pid);
    }
    const std::string said = messagesFrom(messages[0]);
    closeQuietly(messages[0]);
    if (codeOf(status) == 0 && !answer.empty() && answer.back() == '\n') {
        answer.pop_back();
        return {answer, {}};
    }
    std::string reason = reasonAmong(said);
    if (reason.empty())
        reason = timedOut ? name + " did not answer within " + durationText(kReadyWait)
                          : reasonOfEnd(status, said);
    return {{}, reason};
}

}  // namespace kofferix
