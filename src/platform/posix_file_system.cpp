// SPDX-License-Identifier: MIT
// The file system on POSIX: names matched without regard to case, reading, appending, and the
// replacement of a file through a temporary file, its backup and its lock.
// Kept as one file past the usual size: the replacement's steps (temporary name, backup, rename, the
// in-place rewrite of a read-only directory) share one sequence whose order is the guarantee that
// the old data always stands somewhere, and that order reads best in one place.
#include "platform/posix_file_system.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <iterator>
#include <optional>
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
constexpr int kTempAttempts = 10;
constexpr int kLockAttempts = 5;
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

FileStamp stampFrom(const struct stat& info) {
    FileStamp stamp;
    stamp.exists = true;
    stamp.device = static_cast<std::uint64_t>(info.st_dev);
    stamp.inode = static_cast<std::uint64_t>(info.st_ino);
    stamp.size = static_cast<std::uint64_t>(info.st_size);
    stamp.modifiedNs = static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec;
    return stamp;
}

class PosixInputFile final : public InputFile {
public:
    PosixInputFile(const SystemCalls& calls, UniqueFd fd, const struct stat& info)
        : m_calls(calls), m_fd(std::move(fd)), m_stamp(stampFrom(info)) {}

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

    FileStamp stamp() const override { return m_stamp; }

private:
    SystemCalls m_calls;
    UniqueFd m_fd;
    FileStamp m_stamp;
};

class PosixFileLock final : public FileLock {
public:
    explicit PosixFileLock(UniqueFd fd) : m_fd(std::move(fd)) {}

private:
    UniqueFd m_fd;  // the lock goes with the descriptor
};

// How a replacement puts the new bytes in place.
enum class ReplaceMode {
    direct,     // a device or pipe: the bytes go straight to it
    temporary,  // a temporary file beside the target, renamed over it once complete on disk
    inPlace,    // the target itself, emptied and rewritten: its directory allows no new file
};

// What a replacement puts in place when it finishes: the temporary file, the file it replaces, the
// backup the replaced file is kept as, and the owner and permissions to keep when that file exists.
struct Replacement {
    ReplaceMode mode = ReplaceMode::direct;
    std::string temporary;
    std::string target;
    std::string backup;           // empty when there is no file to keep
    std::string backupTemporary;  // the backup's name while it is made
    std::optional<struct stat> previous;
};

// A file being written, through a buffer: a device directly, or the replacement of a file, which
// takes the place of its target only when everything reached the disk. An in-place rewrite holds
// every byte until it finishes, so that a failure before then leaves the file untouched.
class PosixOutputFile final : public OutputTarget {
public:
    PosixOutputFile(const SystemCalls& calls, UniqueFd fd, Replacement replacement, UniqueFd tempLock = {})
        : m_calls(calls),
          m_fd(std::move(fd)),
          m_replacement(std::move(replacement)),
          m_tempLock(std::move(tempLock)) {}
    ~PosixOutputFile() override { discard(); }
    PosixOutputFile(const PosixOutputFile&) = delete;
    PosixOutputFile& operator=(const PosixOutputFile&) = delete;

    TransferResult write(std::string_view bytes) override {
        if (!m_fd.isOpen()) return {0, error::kBadFileNumber};
        m_buffer.append(bytes);
        if (m_buffer.size() >= kWriteBufferSize && m_replacement.mode != ReplaceMode::inPlace) {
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
        int code = 0;
        switch (m_replacement.mode) {
            case ReplaceMode::direct:
                code = flush();
                if (code == 0) code = closeFile();
                break;
            case ReplaceMode::temporary:
                code = flush();
                if (code == 0) code = putInPlace();
                break;
            case ReplaceMode::inPlace:
                code = rewriteInPlace();
                break;
        }
        if (code != 0) discard();
        return code;
    }

    int backupError() const override { return m_backupError; }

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
        if (m_replacement.previous) {
            const struct stat& previous = *m_replacement.previous;
            // The owner is kept where the system allows it; the permissions always (after the owner,
            // whose change would clear the set-id bits).
            static_cast<void>(m_calls.fchown(m_fd.get(), previous.st_uid, previous.st_gid));
            if (m_calls.fchmod(m_fd.get(), previous.st_mode & kPermissionBits) != 0)
                return systemErrorCode(errno, SystemAction::transfer);
        }
        if (m_calls.fsync(m_fd.get()) != 0) return systemErrorCode(errno, SystemAction::transfer);
        if (const int code = closeFile(); code != 0) return code;
        // The old file is kept first: until the rename below it still stands under its own name,
        // and from the backup's rename on the backup holds it too.
        keepBackup();
        if (m_calls.rename(m_replacement.temporary.c_str(), m_replacement.target.c_str()) != 0)
            return systemErrorCode(errno, SystemAction::transfer);
        m_replacement.temporary.clear();
        m_tempLock = {};
        syncDirectory(parentOf(m_replacement.target));
        return 0;
    }

    // The directory entry is made durable too; a directory that refuses this changes nothing.
    void syncDirectory(const std::string& path) {
        const UniqueFd directory(m_calls.open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0),
                                 m_calls.close);
        if (directory.isOpen()) static_cast<void>(m_calls.fsync(directory.get()));
    }

    // Keeps the file about to be replaced as its backup: a second name for it (or a copy where the
    // file system has no second names) under a temporary name, renamed over the older backup.
    void keepBackup() {
        const Replacement& r = m_replacement;
        if (r.backup.empty()) return;
        static_cast<void>(m_calls.unlink(r.backupTemporary.c_str()));  // one left by a save that was killed
        int code = 0;
        if (m_calls.link(r.target.c_str(), r.backupTemporary.c_str()) != 0)
            code = copyFile(r.target, r.backupTemporary, O_CREAT | O_EXCL);
        if (code == 0 && m_calls.rename(r.backupTemporary.c_str(), r.backup.c_str()) != 0)
            code = systemErrorCode(errno, SystemAction::transfer);
        // A rename between two names of one file (a save killed after the backup's rename left the
        // backup and the file as one) keeps both names: the temporary one goes here.
        static_cast<void>(m_calls.unlink(r.backupTemporary.c_str()));
        m_backupError = code;
    }

    // Copies the file `from` to `to`, opened with `createFlags`, and flushes the copy to disk.
    int copyFile(const std::string& from, const std::string& to, int createFlags) {
        const UniqueFd source(m_calls.open(from.c_str(), O_RDONLY | kOpenFlags, 0), m_calls.close);
        if (!source.isOpen()) return systemErrorCode(errno, SystemAction::openForReading);
        const mode_t mode = m_replacement.previous ? m_replacement.previous->st_mode & 0777 : 0600;
        UniqueFd copy(m_calls.open(to.c_str(), O_WRONLY | O_NOFOLLOW | createFlags | kOpenFlags, mode),
                      m_calls.close);
        if (!copy.isOpen()) return systemErrorCode(errno, SystemAction::create);
        std::array<char, 16384> block{};
        for (;;) {
            const ssize_t got = m_calls.read(source.get(), block.data(), block.size());
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) return systemErrorCode(errno, SystemAction::transfer);
            if (got == 0) break;
            const std::string_view piece(block.data(), static_cast<std::size_t>(got));
            const WriteAllResult written = writeAll(m_calls.write, copy.get(), piece);
            if (written.written < piece.size())
                return written.systemError == 0
                           ? error::kDiskFull
                           : systemErrorCode(written.systemError, SystemAction::transfer);
        }
        if (m_calls.fsync(copy.get()) != 0) return systemErrorCode(errno, SystemAction::transfer);
        if (copy.close() != 0 && errno != EINTR) return systemErrorCode(errno, SystemAction::transfer);
        return 0;
    }

    // Empties the target and writes it anew. The old bytes are copied into an existing backup
    // first; a directory that allows no new file allows no new backup either.
    int rewriteInPlace() {
        const Replacement& r = m_replacement;
        struct stat info {};
        if (!r.backup.empty() && m_calls.stat(r.backup.c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
            if (const int code = copyFile(r.target, r.backup, O_TRUNC); code != 0) m_backupError = code;
        }
        if (m_calls.ftruncate(m_fd.get(), 0) != 0) return systemErrorCode(errno, SystemAction::transfer);
        if (const int code = flush(); code != 0) return code;
        if (m_calls.fsync(m_fd.get()) != 0) return systemErrorCode(errno, SystemAction::transfer);
        return closeFile();
    }

    // Drops what was not written, closes the file and removes an unfinished temporary file.
    void discard() {
        m_buffer.clear();
        static_cast<void>(m_fd.close());
        if (!m_replacement.temporary.empty()) {
            m_calls.unlink(m_replacement.temporary.c_str());
            m_replacement.temporary.clear();
        }
        m_tempLock = {};
    }

    SystemCalls m_calls;
    UniqueFd m_fd;
    Replacement m_replacement;
    UniqueFd m_tempLock;  // holds the temporary file's lock, which tells a live save from a killed one
    std::string m_buffer;
    int m_backupError = 0;
};

// The name a file's backup takes: its extension replaced by "BAK" (added where it has none), in small
// letters when the name holds a small letter; "name.bak.bak" for a file that is itself a backup.
std::string backupNameOf(const std::string& fileName) {
    const bool small =
        std::any_of(fileName.begin(), fileName.end(), [](char c) { return c >= 'a' && c <= 'z'; });
    const std::string extension = small ? "bak" : "BAK";
    const std::size_t dot = fileName.rfind('.');
    const std::string stem = dot == std::string::npos || dot == 0 ? fileName : fileName.substr(0, dot);
    std::string name = stem + "." + extension;
    if (sameIgnoringCase(name, fileName)) name = fileName + "." + extension;
    return name;
}
}  // namespace

PosixFileSystem::PosixFileSystem(std::filesystem::path baseDirectory, SystemCalls calls)
    : m_base(std::move(baseDirectory)), m_calls(calls) {}

std::string PosixFileSystem::matchInDirectory(const std::filesystem::path& path, bool last) const {
    struct stat info {};
    if (m_calls.lstat(path.c_str(), &info) == 0 || errno != ENOENT) return path.string();
    // No exact match: the first name in the directory that differs only in case, and that is a
    // directory where more of the name follows.
    const std::string leaf = path.filename().string();
    const std::filesystem::path parent = path.parent_path();
    DIR* directory = m_calls.opendir(parent.empty() ? "." : parent.c_str());
    if (directory == nullptr) return path.string();
    std::string best;
    while (const dirent* entry = m_calls.readdir(directory)) {
        const std::string_view candidate = entry->d_name;
        if (!sameIgnoringCase(candidate, leaf) || (!best.empty() && candidate >= best)) continue;
        if (last || isDirectory(m_calls, (parent / candidate).string())) best = candidate;
    }
    m_calls.closedir(directory);
    if (best.empty()) return path.string();
    return (parent / best).string();
}

std::string PosixFileSystem::locate(const std::string& name) const {
    const std::filesystem::path given(name);
    std::filesystem::path path = given.is_absolute() ? given.root_path() : m_base;
    const std::filesystem::path parts = given.relative_path();
    for (auto part = parts.begin(); part != parts.end(); ++part) {
        const bool last = std::next(part) == parts.end();
        path /= *part;
        const std::string leaf = part->string();
        if (leaf.empty() || leaf == "." || leaf == "..") continue;
        path = matchInDirectory(path, last);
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
    return {std::make_unique<PosixInputFile>(m_calls, std::move(fd), info), 0};
}

int PosixFileSystem::createTemporary(const std::string& temporary, mode_t mode, UniqueFd& fd,
                                     UniqueFd& lock) {
    // One temporary name per target. A file already under it is another save's: a live one holds its
    // lock and the save is refused; one whose save was killed holds none and is removed.
    for (int attempt = 0; attempt < kTempAttempts; ++attempt) {
        fd = UniqueFd(
            m_calls.open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | kOpenFlags, mode),
            m_calls.close);
        if (fd.isOpen()) {
            // The lock is held through a second descriptor, which outlives the writing one's close
            // until the rename. One that cannot be taken leaves the file unmarked; the save goes on.
            lock = UniqueFd(m_calls.fcntl(fd.get(), F_DUPFD_CLOEXEC, 0), m_calls.close);
            if (lock.isOpen()) static_cast<void>(m_calls.flock(lock.get(), LOCK_EX | LOCK_NB));
            return 0;
        }
        if (errno != EEXIST) return systemErrorCode(errno, SystemAction::create);
        const UniqueFd stale(
            m_calls.open(temporary.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | kOpenFlags, 0),
            m_calls.close);
        if (!stale.isOpen()) {
            if (errno == ENOENT) continue;
            return systemErrorCode(errno, SystemAction::create);
        }
        if (m_calls.flock(stale.get(), LOCK_EX | LOCK_NB) != 0) {
            if (errno == EWOULDBLOCK) return error::kPermissionDenied;
        }
        struct stat held {};
        struct stat named {};
        if (m_calls.fstat(stale.get(), &held) == 0 && m_calls.lstat(temporary.c_str(), &named) == 0 &&
            held.st_dev == named.st_dev && held.st_ino == named.st_ino) {
            static_cast<void>(m_calls.unlink(temporary.c_str()));
        }
    }
    return error::kPathFileAccess;
}

Opened<OutputTarget> PosixFileSystem::openForReplacing(const std::string& name) {
    if (!isAcceptableName(name)) return {nullptr, error::kBadFileName};
    const std::string located = locate(name);
    std::string target;
    if (const int code = followLinks(m_calls, located, target); code != 0) return {nullptr, code};

    Replacement replacement;
    replacement.target = target;
    struct stat info {};
    if (m_calls.stat(target.c_str(), &info) == 0) {
        if (S_ISDIR(info.st_mode)) return {nullptr, error::kPathFileAccess};
        if (!S_ISREG(info.st_mode)) {
            // A device or a pipe cannot be replaced: it gets the bytes directly.
            UniqueFd fd(m_calls.open(target.c_str(), O_WRONLY | O_NONBLOCK | kOpenFlags, 0), m_calls.close);
            if (!fd.isOpen()) return {nullptr, systemErrorCode(errno, SystemAction::openExisting)};
            return {std::make_unique<PosixOutputFile>(m_calls, std::move(fd), std::move(replacement)), 0};
        }
        // A file that may not be written is not replaced either, though its directory would allow it.
        if (m_calls.access(target.c_str(), W_OK) != 0)
            return {nullptr, systemErrorCode(errno, SystemAction::openExisting)};
        replacement.previous = info;
        // The backup stands beside the name the file is known by, its case matched like any name.
        const std::filesystem::path known(located);
        replacement.backup =
            matchInDirectory(known.parent_path() / backupNameOf(known.filename().string()), true);
        const std::filesystem::path backupPath(replacement.backup);
        replacement.backupTemporary =
            (backupPath.parent_path() /
             ("." + backupPath.filename().string().substr(0, kTempStemLength) + ".kofferix-backup"))
                .string();
    } else {
        const int cause = errno;
        if (cause != ENOENT) return {nullptr, systemErrorCode(cause, SystemAction::create)};
        if (!isDirectory(m_calls, parentOf(target))) return {nullptr, error::kPathNotFound};
    }

    const std::filesystem::path targetPath(target);
    if (replacement.previous && m_calls.access(parentOf(target).c_str(), W_OK | X_OK) != 0 &&
        errno == EACCES) {
        // The file may be written but its directory takes no new file: the file is rewritten where it is.
        UniqueFd fd(m_calls.open(target.c_str(), O_WRONLY | kOpenFlags, 0), m_calls.close);
        if (!fd.isOpen()) return {nullptr, systemErrorCode(errno, SystemAction::openExisting)};
        replacement.mode = ReplaceMode::inPlace;
        return {std::make_unique<PosixOutputFile>(m_calls, std::move(fd), std::move(replacement)), 0};
    }

    const std::string stem = targetPath.filename().string().substr(0, kTempStemLength);
    replacement.mode = ReplaceMode::temporary;
    replacement.temporary = (targetPath.parent_path() / ("." + stem + ".kofferix.tmp")).string();
    UniqueFd fd;
    UniqueFd lock;
    if (const int code = createTemporary(replacement.temporary, replacement.previous ? 0600 : 0666, fd, lock);
        code != 0)
        return {nullptr, code};
    return {
        std::make_unique<PosixOutputFile>(m_calls, std::move(fd), std::move(replacement), std::move(lock)),
        0};
}

FileStamp PosixFileSystem::stampOf(const std::string& name) {
    if (!isAcceptableName(name)) return {};
    struct stat info {};
    if (m_calls.stat(locate(name).c_str(), &info) != 0) return {};
    return stampFrom(info);
}

LockAttempt PosixFileSystem::lockForUpdate(const std::string& name) {
    if (!isAcceptableName(name)) return {};
    const std::string path = locate(name);
    // The file may be replaced between its opening and its locking; the lock then holds the file
    // that went, and is taken again on the one that came.
    for (int attempt = 0; attempt < kLockAttempts; ++attempt) {
        UniqueFd fd(m_calls.open(path.c_str(), O_RDONLY | O_NONBLOCK | kOpenFlags, 0), m_calls.close);
        if (!fd.isOpen()) return {};
        struct stat held {};
        if (m_calls.fstat(fd.get(), &held) != 0 || !S_ISREG(held.st_mode)) return {};
        if (m_calls.flock(fd.get(), LOCK_EX | LOCK_NB) != 0)
            return {nullptr, errno == EWOULDBLOCK ? LockState::inUse : LockState::notLockable};
        struct stat named {};
        if (m_calls.stat(path.c_str(), &named) == 0 && named.st_dev == held.st_dev &&
            named.st_ino == held.st_ino)
            return {std::make_unique<PosixFileLock>(std::move(fd)), LockState::locked};
    }
    return {};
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
    return {std::make_unique<PosixOutputFile>(m_calls, std::move(fd), Replacement{}), 0};
}

}  // namespace kofferix
