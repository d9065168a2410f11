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
#include <memory>
#include <system_error>
#include <vector>

#include "console/failure.h"
#include "platform/child_spawn.h"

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

int reap(pid_t pid) {
    int status = 0;
    pid_t waited = 0;
    do {
        waited = waitpid(pid, &status, 0);
    } while (waited < 0 && errno == EINTR);
    return waited < 0 ? error::kDeviceUnavailable : codeOfExit(status);
}

int killAndReap(pid_t pid) {
    ::kill(pid, SIGKILL);
    static_cast<void>(reap(pid));
    return error::kDeviceUnavailable;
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

// The companion with a socket that is both its standard input and its standard output.
class CompanionTarget final : public OutputTarget {
public:
    CompanionTarget(int fd, pid_t pid) : m_fd(fd), m_pid(pid) {}
    // A target destroyed before its end of input discards the document: the companion is stopped
    // while it still reads, before anything reached the file or the server.
    ~CompanionTarget() override {
        if (m_pid > 0) static_cast<void>(killAndReap(m_pid));
        closeQuietly(m_fd);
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
            if (sent <= 0) return {done, error::kDeviceIoError};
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
        return timedOut ? killAndReap(pid) : reap(pid);
    }

    int finish() override { return endInput(); }

private:
    int m_fd;
    pid_t m_pid;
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

// Starts `program` with `fd` as its standard input and output and its messages discarded, with no
// signal blocked and the usual reactions to the signals a terminal program sets aside.
pid_t spawnWithSocket(const std::filesystem::path& program, std::vector<std::string> arguments, int fd) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fd, STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, fd, STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);

    const ChildSpawnAttributes attributes;

    std::vector<char*> argv;
    argv.reserve(arguments.size() + 1);
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int started = posix_spawn(&pid, program.c_str(), &actions, attributes.get(), argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return started == 0 ? pid : -1;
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

Opened<OutputTarget> openCompanion(const CompanionDocument& document, const std::string& title,
                                   const std::filesystem::path& program) {
    if (program.empty()) return {nullptr, error::kDeviceUnavailable};
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
        return {nullptr, error::kDeviceUnavailable};
    const pid_t pid = spawnWithSocket(program, argumentsFor(document, title, program), ends[1]);
    closeQuietly(ends[1]);
    if (pid <= 0) {
        closeQuietly(ends[0]);
        return {nullptr, error::kDeviceUnavailable};
    }
    bool timedOut = false;
    const std::optional<char> signal = awaitByte(ends[0], Clock::now() + kReadyWait, timedOut);
    if (signal == companion::kReady) return {std::make_unique<CompanionTarget>(ends[0], pid), 0};
    closeQuietly(ends[0]);
    // A companion that closed its end has ended or is ending; one that timed out or said something
    // else is stopped.
    const int code = signal || timedOut ? killAndReap(pid) : reap(pid);
    return {nullptr, code != 0 ? code : error::kDeviceUnavailable};
}

}  // namespace kofferix
