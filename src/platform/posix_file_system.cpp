#include "platform/posix_file_system.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <optional>
#include <random>
#include <string_view>
#include <utility>

#include "console/failure.h"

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
        if (length < 0) return fileErrorCode(errno, FileOperation::openExisting);
        if (static_cast<std::size_t>(length) >= link.size()) return error::kBadFileName;
        link.resize(static_cast<std::size_t>(length));
        if (link.front() == '/') {
            current = link;
        } else {
            current = parentOf(current).append("/").append(link);
        }
    }
    return fileErrorCode(ELOOP, FileOperation::create);
}

class PosixInputFile final : public InputFile {
public:
    PosixInputFile(const SystemCalls& calls, int fd) : m_calls(calls), m_fd(fd) {}
    ~PosixInputFile() override { m_calls.close(m_fd); }
    PosixInputFile(const PosixInputFile&) = delete;
    PosixInputFile& operator=(const PosixInputFile&) = delete;

    TransferResult read(std::span<char> buffer) override {
        for (;;) {
            const ssize_t got = m_calls.read(m_fd, buffer.data(), buffer.size());
            if (got >= 0) return {static_cast<std::size_t>(got), 0};
            if (errno == EINTR) continue;
            // A device or pipe with nothing to give at the moment ends the data, so that no load waits.
            if (errno == EAGAIN || errno == EWOULDBLOCK) return {0, 0};
            return {0, fileErrorCode(errno, FileOperation::transfer)};
        }
    }

private:
    SystemCalls m_calls;
    int m_fd;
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
    PosixOutputFile(const SystemCalls& calls, int fd, std::optional<Replacement> replacement)
        : m_calls(calls), m_fd(fd), m_replacement(std::move(replacement)) {}
    ~PosixOutputFile() override { discard(); }
    PosixOutputFile(const PosixOutputFile&) = delete;
    PosixOutputFile& operator=(const PosixOutputFile&) = delete;

    TransferResult write(std::string_view bytes) override {
        if (m_fd < 0) return {0, error::kBadFileNumber};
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
        if (m_fd < 0) return error::kBadFileNumber;
        int code = flush();
        if (code == 0) code = m_replacement ? putInPlace() : closeFile();
        if (code != 0) discard();
        return code;
    }

private:
    int flush() {
        std::size_t done = 0;
        while (done < m_buffer.size()) {
            const ssize_t put = m_calls.write(m_fd, m_buffer.data() + done, m_buffer.size() - done);
            if (put > 0) {
                done += static_cast<std::size_t>(put);
            } else if (put == 0) {
                return error::kDiskFull;
            } else if (errno != EINTR) {
                return fileErrorCode(errno, FileOperation::transfer);
            }
        }
        m_buffer.clear();
        return 0;
    }

    int closeFile() {
        const int fd = std::exchange(m_fd, -1);
        if (m_calls.close(fd) != 0 && errno != EINTR) return fileErrorCode(errno, FileOperation::transfer);
        return 0;
    }

    int putInPlace() {
        if (m_replacement->previous) {
            const struct stat& previous = *m_replacement->previous;
            // The owner is kept where the system allows it; the permissions always (after the owner,
            // whose change would clear the set-id bits).
            static_cast<void>(m_calls.fchown(m_fd, previous.st_uid, previous.st_gid));
            if (m_calls.fchmod(m_fd, previous.st_mode & kPermissionBits) != 0)
                return fileErrorCode(errno, FileOperation::transfer);
        }
        if (m_calls.fsync(m_fd) != 0) return fileErrorCode(errno, FileOperation::transfer);
        if (const int code = closeFile(); code != 0) return code;
        if (m_calls.rename(m_replacement->temporary.c_str(), m_replacement->target.c_str()) != 0)
            return fileErrorCode(errno, FileOperation::transfer);
        m_replacement->temporary.clear();
        // The directory entry is made durable too; a directory that refuses this changes nothing.
        const int directory =
            m_calls.open(parentOf(m_replacement->target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
        if (directory >= 0) {
            static_cast<void>(m_calls.fsync(directory));
            m_calls.close(directory);
        }
        return 0;
    }

    // Drops what was not written, closes the file and removes an unfinished temporary file.
    void discard() {
        m_buffer.clear();
        if (m_fd >= 0) m_calls.close(std::exchange(m_fd, -1));
        if (m_replacement && !m_replacement->temporary.empty()) {
            m_calls.unlink(m_replacement->temporary.c_str());
            m_replacement->temporary.clear();
        }
    }

    SystemCalls m_calls;
    int m_fd;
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

int fileErrorCode(int systemError, FileOperation operation) {
    switch (systemError) {
        case ENOENT:
            return operation == FileOperation::openForReading ? error::kFileNotFound : error::kPathNotFound;
        case ENOTDIR:
        case ELOOP:
            return error::kPathNotFound;
        case EINVAL:
            return operation == FileOperation::transfer ? error::kDeviceIoError : error::kBadFileName;
        case ENAMETOOLONG:
        case EILSEQ:
            return error::kBadFileName;
        case EISDIR:
            return error::kPathFileAccess;
        case EACCES:
        case EPERM:
            return operation == FileOperation::openExisting ? error::kPathFileAccess
                                                            : error::kPermissionDenied;
        case EROFS:
        case ETXTBSY:
        case EBUSY:
            return error::kPermissionDenied;
        case ENOSPC:
        case EDQUOT:
        case EFBIG:
            return error::kDiskFull;
        case EIO:
            return error::kDeviceIoError;
        case EBADF:
            return error::kBadFileNumber;
        default:
            break;
    }
    return operation == FileOperation::openForReading ? error::kFileNotFound : error::kDeviceIoError;
}

PosixFileSystem::PosixFileSystem(std::filesystem::path baseDirectory, SystemCalls calls)
    : m_base(std::move(baseDirectory)), m_calls(calls), m_tempSerial(std::random_device{}()) {}

std::string PosixFileSystem::locate(const std::string& name) const {
    const std::filesystem::path full = m_base / name;
    std::string path = full.string();
    const std::string leaf = full.filename().string();
    if (leaf.empty() || leaf == "." || leaf == "..") return path;
    struct stat info {};
    if (m_calls.lstat(path.c_str(), &info) == 0 || errno != ENOENT) return path;
    DIR* directory = m_calls.opendir(parentOf(path).c_str());
    if (directory == nullptr) return path;
    std::string best;
    while (const dirent* entry = m_calls.readdir(directory)) {
        const std::string_view candidate = entry->d_name;
        if (sameIgnoringCase(candidate, leaf) && (best.empty() || candidate < best)) best = candidate;
    }
    m_calls.closedir(directory);
    return best.empty() ? path : (full.parent_path() / best).string();
}

Opened<InputFile> PosixFileSystem::openForReading(const std::string& name) {
    if (!isAcceptableName(name)) return {nullptr, error::kBadFileName};
    const std::string path = locate(name);
    const int fd = m_calls.open(path.c_str(), O_RDONLY | O_NONBLOCK | kOpenFlags, 0);
    if (fd < 0) {
        const int cause = errno;
        if (cause == ENOENT && !isDirectory(m_calls, parentOf(path))) return {nullptr, error::kPathNotFound};
        return {nullptr, fileErrorCode(cause, FileOperation::openForReading)};
    }
    struct stat info {};
    int code = 0;
    if (m_calls.fstat(fd, &info) != 0) {
        code = fileErrorCode(errno, FileOperation::transfer);
    } else if (S_ISDIR(info.st_mode)) {
        code = error::kPathFileAccess;
    }
    if (code != 0) {
        m_calls.close(fd);
        return {nullptr, code};
    }
    return {std::make_unique<PosixInputFile>(m_calls, fd), 0};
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
            const int fd = m_calls.open(target.c_str(), O_WRONLY | O_NONBLOCK | kOpenFlags, 0);
            if (fd < 0) return {nullptr, fileErrorCode(errno, FileOperation::openExisting)};
            return {std::make_unique<PosixOutputFile>(m_calls, fd, std::nullopt), 0};
        }
        // A file that may not be written is not replaced either, though its directory would allow it.
        if (m_calls.access(target.c_str(), W_OK) != 0)
            return {nullptr, fileErrorCode(errno, FileOperation::openExisting)};
        previous = info;
    } else {
        const int cause = errno;
        if (cause != ENOENT) return {nullptr, fileErrorCode(cause, FileOperation::create)};
        if (!isDirectory(m_calls, parentOf(target))) return {nullptr, error::kPathNotFound};
    }

    const std::filesystem::path targetPath(target);
    const std::string stem = targetPath.filename().string().substr(0, kTempStemLength);
    const mode_t mode = previous ? 0600 : 0666;
    for (int attempt = 0; attempt < kTempAttempts; ++attempt) {
        const std::string temporary =
            (targetPath.parent_path() / ("." + stem + "." + hexText(m_tempSerial++) + ".tmp")).string();
        const int fd =
            m_calls.open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | kOpenFlags, mode);
        if (fd >= 0) {
            return {std::make_unique<PosixOutputFile>(m_calls, fd, Replacement{temporary, target, previous}),
                    0};
        }
        if (errno != EEXIST) return {nullptr, fileErrorCode(errno, FileOperation::create)};
    }
    return {nullptr, error::kPathFileAccess};
}

Opened<OutputTarget> PosixFileSystem::openForAppending(const std::string& name) {
    if (!isAcceptableName(name)) return {nullptr, error::kBadFileName};
    const std::string path = locate(name);
    constexpr int kAppend = O_APPEND | O_CREAT | O_NONBLOCK | kOpenFlags;
    bool readable = true;
    int fd = m_calls.open(path.c_str(), O_RDWR | kAppend, 0666);
    if (fd < 0 && errno == EACCES) {
        // A file that may be written but not read is appended to without the Ctrl-Z search.
        readable = false;
        fd = m_calls.open(path.c_str(), O_WRONLY | kAppend, 0666);
    }
    if (fd < 0) {
        const int cause = errno;
        struct stat info {};
        const bool exists = m_calls.lstat(path.c_str(), &info) == 0;
        if (!exists && cause == ENOENT) return {nullptr, error::kPathNotFound};
        return {nullptr, fileErrorCode(cause, exists ? FileOperation::openExisting : FileOperation::create)};
    }

    // A Ctrl-Z among the last bytes marks the end of the text: the new text goes over it.
    struct stat info {};
    int code = 0;
    if (m_calls.fstat(fd, &info) != 0) {
        code = fileErrorCode(errno, FileOperation::transfer);
    } else if (readable && S_ISREG(info.st_mode) && info.st_size > 0) {
        const off_t window = std::min(info.st_size, kCtrlZWindow);
        std::array<char, static_cast<std::size_t>(kCtrlZWindow)> tail{};
        const ssize_t got =
            m_calls.pread(fd, tail.data(), static_cast<std::size_t>(window), info.st_size - window);
        if (got < 0) {
            code = fileErrorCode(errno, FileOperation::transfer);
        } else {
            const auto end = tail.begin() + got;
            const auto mark = std::find(tail.begin(), end, kCtrlZ);
            if (mark != end && m_calls.ftruncate(fd, info.st_size - window + (mark - tail.begin())) != 0)
                code = fileErrorCode(errno, FileOperation::transfer);
        }
    }
    if (code != 0) {
        m_calls.close(fd);
        return {nullptr, code};
    }
    return {std::make_unique<PosixOutputFile>(m_calls, fd, std::nullopt), 0};
}

}  // namespace kofferix
