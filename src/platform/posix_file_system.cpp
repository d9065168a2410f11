#include "platform/posix_file_system.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <iterator>
#include <optional>
#include <random>
#include <string_view>
#include <utility>

#include "console/failure.h"
#include "platform/system_error_code.h"
#include "platform/unique_fd.h"
#include "platform/write_all.h"

namespace kofferix {

namespace {
constexpr std::size_t kWriteBufferSize = std::size_t{64} << 10;  // a whole data file in one write
constexpr int kMaxLinkHops = 40;
constexpr std::size_t kLinkTargetLimit = 4096;
constexpr off_t kCtrlZWindow = 128;  // the end of the log searched for a Ctrl-Z
constexpr char kCtrlZ = 0x1A;
constexpr std::size_t kTempStemLength = 64;  // keeps the temporary file's name within the name limit
constexpr int kTempAttempts = 100;
constexpr int kOpenFlags = O_CLOEXEC | O_NOCTTY;
constexpr mode_t kPermissionBits = 07777;

bool isAcceptableName(const std::string& name) {
    return !name.empty() && name.find('\0') == std::string::npos;
}

char lowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool sameIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) { return lowerAscii(x) == lowerAscii(y); });
}

std::string parentOf(const std::string& path) {
    std::string parent = std::filesystem::path(path).parent_path().string();
    return parent.empty() ? "." : parent;
}

bool isDirectory(const SystemCalls& calls, const std::string& path) {
    struct stat info {};
    return calls.stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Follows symbolic links from `path` to the file they lead to, which need not exist.
int followLinks(const SystemCalls& calls, const std::string& path, std::string& target) {
    std::string current = path;
    for (int hop = 0; hop < kMaxLinkHops; ++hop) {
        struct stat info {};
        if (calls.lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
            target = current;
            return 0;
        }
        std::string link(kLinkTargetLimit, '\0');
        const ssize_t length = calls.readlink(current.c_str(), link.data(), link.size());
        if (length < 0) return systemErrorCode(errno, SystemAction::openExisting);
        if (static_cast<std::size_t>(length) >= link.size()) return error::kBadFileName;
        link.resize(static_cast<std::size_t>(length));
        if (link.front() == '/') {
            current = link;
        } else {
            current = parentOf(current).append("/").append(link);
        }
    }
    return systemErrorCode(ELOOP, SystemAction::create);
}

class PosixInputFile final : public InputFile {
public:
    PosixInputFile(const SystemCalls& calls, UniqueFd fd) : m_calls(calls), m_fd(std::move(fd)) {}

    TransferResult read(std::span<char> buffer) override {
        for (;;) {
            const ssize_t got = m_calls.read(m_fd.get(), buffer.data(), buffer.size());
            if (got >= 0) return {static_cast<std::size_t>(got), 0};
            if (errno == EINTR) continue;
            // A device or pipe with nothing to give at the moment ends the data, so that no load waits.
            if (errno == EAGAIN || errno == EWOULDBLOCK) return {0, 0};
            return {0, systemErrorCode(errno, SystemAction::transfer)};
        }
    }

private:
    SystemCalls m_calls;
    UniqueFd m_fd;
};

// What a replacement puts in place when it finishes: the temporary file, the file it replaces, and
// the owner and permissions to keep when that file already exists.
struct Replacement {
    std::string temporary;
    std::string target;
    std::optional<struct stat> previous;
};

// A file being written, through a buffer. Written directly (a log being appended to, a device), or
// as a temporary file that takes the place of its target only when everything reached the disk.
class PosixOutputFile final : public OutputTarget {
public:
    PosixOutputFile(const SystemCalls& calls, UniqueFd fd, std::optional<Replacement> replacement)
        : m_calls(calls), m_fd(std::move(fd)), m_replacement(std::move(replacement)) {}
    ~PosixOutputFile() override { discard(); }
    PosixOutputFile(const PosixOutputFile&) = delete;
    PosixOutputFile& operator=(const PosixOutputFile&) = delete;

    TransferResult write(std::string_view bytes) override {
        if (!m_fd.isOpen()) return {0, error::kBadFileNumber};
        m_buffer.append(bytes);
        if (m_buffer.size() >= kWriteBufferSize) {
            const int code = flush();
            if (code != 0) {
                discard();
                return {0, code};
            }
        }
        return {bytes.size(), 0};
    }

    int finish() override {
        if (!m_fd.isOpen()) return error::kBadFileNumber;
        int code = flush();
        if (code == 0) code = m_replacement ? putInPlace() : closeFile();
        if (code != 0) discard();
        return code;
    }

private:
    int flush() {
        const WriteAllResult result = writeAll(m_calls.write, m_fd.get(), m_buffer);
        if (result.written < m_buffer.size()) {
            // A write that takes nothing and says nothing is a device or disk with no room left.
            return result.systemError == 0 ? error::kDiskFull
                                           : systemErrorCode(result.systemError, SystemAction::transfer);
        }
        m_buffer.clear();
        return 0;
    }

    int closeFile() {
        if (m_fd.close() != 0 && errno != EINTR) return systemErrorCode(errno, SystemAction::transfer);
        return 0;
    }

    int putInPlace() {
        if (m_replacement->previous) {
            const struct stat& previous = *m_replacement->previous;
            // The owner is kept where the system allows it; the permissions always (after the owner,
            // whose change would clear the set-id bits).
            static_cast<void>(m_calls.fchown(m_fd.get(), previous.st_uid, previous.st_gid));
            if (m_calls.fchmod(m_fd.get(), previous.st_mode & kPermissionBits) != 0)
                return systemErrorCode(errno, SystemAction::transfer);
        }
        if (m_calls.fsync(m_fd.get()) != 0) return systemErrorCode(errno, SystemAction::transfer);
        if (const int code = closeFile(); code != 0) return code;
        if (m_calls.rename(m_replacement->temporary.c_str(), m_replacement->target.c_str()) != 0)
            return systemErrorCode(errno, SystemAction::transfer);
        m_replacement->temporary.clear();
        // The directory entry is made durable too; a directory that refuses this changes nothing.
        const UniqueFd directory(
            m_calls.open(parentOf(m_replacement->target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0),
            m_calls.close);
        if (directory.isOpen()) static_cast<void>(m_calls.fsync(directory.get()));
        return 0;
    }

    // Drops what was not written, closes the file and removes an unfinished temporary file.
    void discard() {
        m_buffer.clear();
        static_cast<void>(m_fd.close());
        if (m_replacement && !m_replacement->temporary.empty()) {
            m_calls.unlink(m_replacement->temporary.c_str());
            m_replacement->temporary.clear();
        }
    }

    SystemCalls m_calls;
    UniqueFd m_fd;
    std::optional<Replacement> m_replacement;
    std::string m_buffer;
};

std::string hexText(std::uint32_t value) {
    std::string text(8, '0');
    for (auto it = text.rbegin(); it != text.rend(); ++it, value >>= 4)
        *it = "0123456789abcdef"[value & 0xF];
    return text;
}
}  // namespace

PosixFileSystem::PosixFileSystem(std::filesystem::path baseDirectory, SystemCalls calls)
    : m_base(std::move(baseDirectory)), m_calls(calls), m_tempSerial(std::random_device{}()) {}

std::string PosixFileSystem::locate(const std::string& name) const {
    const std::filesystem::path given(name);
    std::filesystem::path path = given.is_absolute() ? given.root_path() : m_base;
    const std::filesystem::path parts = given.relative_path();
    for (auto part = parts.begin(); part != parts.end(); ++part) {
        const bool last = std::next(part) == parts.end();
        path /= *part;
        const std::string leaf = part->string();
        if (leaf.empty() || leaf == "." || leaf == "..") continue;
        struct stat info {};
        if (m_calls.lstat(path.c_str(), &info) == 0 || errno != ENOENT) continue;
        // No exact match: the first name in the directory that differs only in case, and that is a
        // directory where more of the name follows.
        const std::filesystem::path parent = path.parent_path();
        DIR* directory = m_calls.opendir(parent.empty() ? "." : parent.c_str());
        if (directory == nullptr) continue;
        std::string best;
        while (const dirent* entry = m_calls.readdir(directory)) {
            const std::string_view candidate = entry->d_name;
            if (!sameIgnoringCase(candidate, leaf) || (!best.empty() && candidate >= best)) continue;
            if (last || isDirectory(m_calls, (parent / candidate).string())) best = candidate;
        }
        m_calls.closedir(directory);
        if (!best.empty()) path.replace_filename(best);
    }
    return path.string();
}

Opened<InputFile> PosixFileSystem::openForReading(const std::string& name) {
    if (!isAcceptableName(name)) return {nullptr, error::kBadFileName};
    const std::string path = locate(name);
    UniqueFd fd(m_calls.open(path.c_str(), O_RDONLY | O_NONBLOCK | kOpenFlags, 0), m_calls.close);
    if (!fd.isOpen()) {
        const int cause = errno;
        if (cause == ENOENT && !isDirectory(m_calls, parentOf(path))) return {nullptr, error::kPathNotFound};
        return {nullptr, systemErrorCode(cause, SystemAction::openForReading)};
    }
    struct stat info {};
    if (m_calls.fstat(fd.get(), &info) != 0) return {nullptr, systemErrorCode(errno, SystemAction::transfer)};
    if (S_ISDIR(info.st_mode)) return {nullptr, error::kPathFileAccess};
    return {std::make_unique<PosixInputFile>(m_calls, std::move(fd)), 0};
}

Opened<OutputTarget> PosixFileSystem::openForReplacing(const std::string& name) {
    if (!isAcceptableName(name)) return {nullptr, error::kBadFileName};
    std::string target;
    if (const int code = followLinks(m_calls, locate(name), target); code != 0) return {nullptr, code};

    std::optional<struct stat> previous;
    struct stat info {};
    if (m_calls.stat(target.c_str(), &info) == 0) {
        if (S_ISDIR(info.st_mode)) return {nullptr, error::kPathFileAccess};
        if (!S_ISREG(info.st_mode)) {
            // A device or a pipe cannot be replaced: it gets the bytes directly.
            UniqueFd fd(m_calls.open(target.c_str(), O_WRONLY | O_NONBLOCK | kOpenFlags, 0), m_calls.close);
            if (!fd.isOpen()) return {nullptr, systemErrorCode(errno, SystemAction::openExisting)};
            return {std::make_unique<PosixOutputFile>(m_calls, std::move(fd), std::nullopt), 0};
        }
        // A file that may not be written is not replaced either, though its directory would allow it.
        if (m_calls.access(target.c_str(), W_OK) != 0)
            return {nullptr, systemErrorCode(errno, SystemAction::openExisting)};
        previous = info;
    } else {
        const int cause = errno;
        if (cause != ENOENT) return {nullptr, systemErrorCode(cause, SystemAction::create)};
        if (!isDirectory(m_calls, parentOf(target))) return {nullptr, error::kPathNotFound};
    }

    const std::filesystem::path targetPath(target);
    const std::string stem = targetPath.filename().string().substr(0, kTempStemLength);
    const mode_t mode = previous ? 0600 : 0666;
    for (int attempt = 0; attempt < kTempAttempts; ++attempt) {
        const std::string temporary =
            (targetPath.parent_path() / ("." + stem + "." + hexText(m_tempSerial++) + ".tmp")).string();
        UniqueFd fd(
            m_calls.open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | kOpenFlags, mode),
            m_calls.close);
        if (fd.isOpen()) {
            return {std::make_unique<PosixOutputFile>(m_calls, std::move(fd),
                                                      Replacement{temporary, target, previous}),
                    0};
        }
        if (errno != EEXIST) return {nullptr, systemErrorCode(errno, SystemAction::create)};
    }
    return {nullptr, error::kPathFileAccess};
}

Opened<OutputTarget> PosixFileSystem::openForAppending(const std::string& name) {
    if (!isAcceptableName(name)) return {nullptr, error::kBadFileName};
    const std::string path = locate(name);
    constexpr int kAppend = O_APPEND | O_CREAT | O_NONBLOCK | kOpenFlags;
    bool readable = true;
    UniqueFd fd(m_calls.open(path.c_str(), O_RDWR | kAppend, 0666), m_calls.close);
    if (!fd.isOpen() && errno == EACCES) {
        // A file that may be written but not read is appended to without the Ctrl-Z search.
        readable = false;
        fd = UniqueFd(m_calls.open(path.c_str(), O_WRONLY | kAppend, 0666), m_calls.close);
    }
    if (!fd.isOpen()) {
        const int cause = errno;
        struct stat info {};
        const bool exists = m_calls.lstat(path.c_str(), &info) == 0;
        if (!exists && cause == ENOENT) return {nullptr, error::kPathNotFound};
        return {nullptr, systemErrorCode(cause, exists ? SystemAction::openExisting : SystemAction::create)};
    }

    // A Ctrl-Z among the last bytes marks the end of the text: the new text goes over it.
    struct stat info {};
    if (m_calls.fstat(fd.get(), &info) != 0) return {nullptr, systemErrorCode(errno, SystemAction::transfer)};
    if (readable && S_ISREG(info.st_mode) && info.st_size > 0) {
        const off_t window = std::min(info.st_size, kCtrlZWindow);
        std::array<char, static_cast<std::size_t>(kCtrlZWindow)> tail{};
        const ssize_t got =
            m_calls.pread(fd.get(), tail.data(), static_cast<std::size_t>(window), info.st_size - window);
        if (got < 0) return {nullptr, systemErrorCode(errno, SystemAction::transfer)};
        const auto end = tail.begin() + got;
        const auto mark = std::find(tail.begin(), end, kCtrlZ);
        if (mark != end && m_calls.ftruncate(fd.get(), info.st_size - window + (mark - tail.begin())) != 0)
            return {nullptr, systemErrorCode(errno, SystemAction::transfer)};
    }
    return {std::make_unique<PosixOutputFile>(m_calls, std::move(fd), std::nullopt), 0};
}

}  // namespace kofferix
