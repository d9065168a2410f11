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
#include <random>
#include <string_view>
#include <utility>
#include <vector>

#include "console/failure.h"
#include "platform/file_attributes.h"
#include "platform/path_trust.h"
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
constexpr std::size_t kTagLength = 8;        // the random part of a temporary file's name
constexpr std::string_view kTemporarySuffix = ".kofferix.tmp";
constexpr std::string_view kBackupSuffix = ".kofferix-backup";
constexpr int kTempAttempts = 10;
constexpr int kLockAttempts = 5;
constexpr int kOpenFlags = O_CLOEXEC | O_NOCTTY;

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
    append,     // a file appended to, or a device: the bytes go straight to it
    temporary,  // a temporary file beside the target, renamed over it once complete on disk
    inPlace,    // the target itself, emptied and rewritten once a backup copy stands on disk
};

// What a replacement puts in place when it finishes: the temporary file, the file it replaces, the
// backup the replaced file is kept as, and that file's status when it exists.
struct Replacement {
    ReplaceMode mode = ReplaceMode::append;
    std::string temporary;
    std::string target;
    std::string backup;                // empty when there is no file to keep
    bool backupFolderWritable = true;  // else an existing backup is rewritten in place
    std::optional<struct stat> previous;
};

// A random part for a temporary file's name, so that nobody can put a file under it beforehand.
std::string randomTag() {
    static constexpr std::string_view kAlphabet =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device source;
    std::string tag(kTagLength, 'x');
    for (char& c : tag)
        c = kAlphabet[source() % kAlphabet.size()];
    return tag;
}

// The name stem of the temporary files of `file`: ".NAME." with the name cut to fit the name limit.
std::string temporaryStem(const std::string& file) {
    return "." + std::filesystem::path(file).filename().string().substr(0, kTempStemLength) + ".";
}

// Whether `entry` is a temporary file name of the stem and suffix given.
bool isTemporaryName(std::string_view entry, std::string_view stem, std::string_view suffix) {
    if (entry.size() != stem.size() + kTagLength + suffix.size()) return false;
    if (!entry.starts_with(stem) || !entry.ends_with(suffix)) return false;
    const std::string_view tag = entry.substr(stem.size(), kTagLength);
    return std::all_of(tag.begin(), tag.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    });
}

// Removes the temporary files of `file` that saves killed on the way left behind: the user's own
// regular files of that name pattern whose lock nobody holds. A live save holds its lock.
void removeStaleTemporaries(const SystemCalls& calls, const std::string& file, std::string_view suffix) {
    const std::string folder = parentOf(file);
    const std::string stem = temporaryStem(file);
    DIR* directory = calls.opendir(folder.c_str());
    if (directory == nullptr) return;
    std::vector<std::string> stale;
    while (const dirent* entry = calls.readdir(directory)) {
        if (isTemporaryName(entry->d_name, stem, suffix)) stale.emplace_back(entry->d_name);
    }
    calls.closedir(directory);
    for (const std::string& name : stale) {
        const std::string path = (std::filesystem::path(folder) / name).string();
        const UniqueFd held(calls.open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | kOpenFlags, 0),
                            calls.close);
        struct stat info {};
        struct stat named {};
        if (!held.isOpen() || calls.fstat(held.get(), &info) != 0 || !S_ISREG(info.st_mode) ||
            info.st_uid != ::geteuid() || calls.flock(held.get(), LOCK_EX | LOCK_NB) != 0)
            continue;
        if (calls.lstat(path.c_str(), &named) == 0 && named.st_dev == info.st_dev &&
            named.st_ino == info.st_ino)
            static_cast<void>(calls.unlink(path.c_str()));
    }
}

// A temporary file beside a file, created exclusively under a fresh random name and locked while it
// lives: the lock tells a live save from one that was killed. The lock is held through a second
// descriptor, which outlives the writing one's close until the rename.
struct Temporary {
    std::string path;
    UniqueFd fd;
    UniqueFd lock;
    int error = 0;
};

Temporary createTemporary(const SystemCalls& calls, const std::string& file, std::string_view suffix,
                          mode_t mode) {
    removeStaleTemporaries(calls, file, suffix);
    const std::filesystem::path folder = std::filesystem::path(file).parent_path();
    Temporary made;
    for (int attempt = 0; attempt < kTempAttempts; ++attempt) {
        made.path = (folder / (temporaryStem(file) + randomTag() + std::string(suffix))).string();
        made.fd = UniqueFd(
            calls.open(made.path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | kOpenFlags, mode),
            calls.close);
        if (made.fd.isOpen()) {
            made.lock = UniqueFd(calls.fcntl(made.fd.get(), F_DUPFD_CLOEXEC, 0), calls.close);
            if (made.lock.isOpen()) static_cast<void>(calls.flock(made.lock.get(), LOCK_EX | LOCK_NB));
            return made;
        }
        if (errno != EEXIST) break;
    }
    made.error = systemErrorCode(errno, SystemAction::create);
    made.path.clear();
    return made;
}

// Writes all of `bytes` to `fd`: 0, or the error code that stopped it.
int writeBytes(const SystemCalls& calls, int fd, std::string_view bytes) {
    const WriteAllResult result = writeAll(calls.write, fd, bytes);
    if (result.written == bytes.size()) return 0;
    // A write that takes nothing and says nothing is a device or disk with no room left.
    return result.systemError == 0 ? error::kDiskFull
                                   : systemErrorCode(result.systemError, SystemAction::transfer);
}

// Reads the whole file open as `fd` into `bytes`: 0 or the error code.
int readBytes(const SystemCalls& calls, int fd, std::string& bytes) {
    std::array<char, 16384> block{};
    for (;;) {
        const ssize_t got = calls.read(fd, block.data(), block.size());
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return systemErrorCode(errno, SystemAction::transfer);
        if (got == 0) return 0;
        bytes.append(block.data(), static_cast<std::size_t>(got));
    }
}

// The directory entry is made durable too; a directory that refuses this changes nothing.
void syncDirectory(const SystemCalls& calls, const std::string& path) {
    const UniqueFd directory(calls.open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0), calls.close);
    if (directory.isOpen()) static_cast<void>(calls.fsync(directory.get()));
}

// Opens the file a replacement replaces, to read its bytes and attributes.
UniqueFd openPrevious(const SystemCalls& calls, const std::string& target) {
    return UniqueFd(calls.open(target.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | kOpenFlags, 0),
                    calls.close);
}

// A file being written, through a buffer: a file appended to or a device directly, or the
// replacement of a file, which takes the place of its target only when everything reached the disk.
// An in-place rewrite holds every byte until it finishes, so that a failure before then leaves the
// file untouched.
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
            case ReplaceMode::append:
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
    FileRefusal refusal() const override { return m_refusal; }
    int backupAttributeError() const override { return m_backupAttributeError; }

private:
    int flush() {
        const int code = writeBytes(m_calls, m_fd.get(), m_buffer);
        if (code == 0) m_buffer.clear();
        return code;
    }

    int closeFile() {
        if (m_fd.close() != 0 && errno != EINTR) return systemErrorCode(errno, SystemAction::transfer);
        return 0;
    }

    int putInPlace() {
        if (m_calls.fsync(m_fd.get()) != 0) return systemErrorCode(errno, SystemAction::transfer);
        if (const int code = closeFile(); code != 0) return code;
        // The old file is kept first: until the rename below it still stands under its own name,
        // and from the backup's rename on the backup holds it too.
        m_backupError = keepBackup();
        if (m_calls.rename(m_replacement.temporary.c_str(), m_replacement.target.c_str()) != 0)
            return systemErrorCode(errno, SystemAction::transfer);
        m_replacement.temporary.clear();
        m_tempLock = {};
        syncDirectory(m_calls, parentOf(m_replacement.target));
        return 0;
    }

    // Keeps the file about to be replaced as its backup: a second name for it (or a copy where the
    // file system has no second names) under a temporary name, renamed over the older backup.
    int keepBackup() {
        const Replacement& r = m_replacement;
        if (r.backup.empty()) return 0;
        Temporary second = createTemporary(m_calls, r.backup, kBackupSuffix, 0600);
        if (!second.fd.isOpen()) return second.error;
        // The name was taken exclusively; it is now handed over to the file itself.
        static_cast<void>(m_calls.unlink(second.path.c_str()));
        if (m_calls.link(r.target.c_str(), second.path.c_str()) == 0) {
            int code = 0;
            if (m_calls.rename(second.path.c_str(), r.backup.c_str()) != 0)
                code = systemErrorCode(errno, SystemAction::transfer);
            // A rename between two names of one file (a save killed after the backup's rename left
            // the backup and the file as one) keeps both names: the temporary one goes here.
            static_cast<void>(m_calls.unlink(second.path.c_str()));
            return code;
        }
        std::string old;
        const UniqueFd source = openPrevious(m_calls, r.target);
        if (!source.isOpen()) return systemErrorCode(errno, SystemAction::openForReading);
        if (const int code = readBytes(m_calls, source.get(), old); code != 0) return code;
        return backupCopy(source.get(), old);
    }

    // Writes `old`, the bytes of the file open as `source`, as its backup copy, complete and on disk
    // when this returns 0. In a folder that takes new files the copy is a new file renamed over the
    // older backup; elsewhere the older backup itself (the user's own) is rewritten. The copy gets
    // the file's owner, permissions and attributes where it can, and is the user's alone where not.
    int backupCopy(int source, std::string_view old) {
        const Replacement& r = m_replacement;
        Temporary copy;
        if (r.backupFolderWritable) {
            copy = createTemporary(m_calls, r.backup, kBackupSuffix, 0600);
            if (!copy.fd.isOpen()) return copy.error;
        } else {
            copy.fd = UniqueFd(m_calls.open(r.backup.c_str(), O_WRONLY | O_NOFOLLOW | kOpenFlags, 0),
                               m_calls.close);
            if (!copy.fd.isOpen()) return systemErrorCode(errno, SystemAction::openExisting);
            if (m_calls.fchmod(copy.fd.get(), 0600) != 0 || m_calls.ftruncate(copy.fd.get(), 0) != 0)
                return systemErrorCode(errno, SystemAction::transfer);
        }
        int code = writeBytes(m_calls, copy.fd.get(), old);
        if (code == 0 && r.previous) {
            if (const int lost = carryAttributes(m_calls, source, copy.fd.get(), *r.previous); lost != 0) {
                m_backupAttributeError = systemErrorCode(lost, SystemAction::transfer);
                static_cast<void>(m_calls.fchmod(copy.fd.get(), 0600));
            }
        }
        if (code == 0 && m_calls.fsync(copy.fd.get()) != 0)
            code = systemErrorCode(errno, SystemAction::transfer);
        if (code == 0 && copy.fd.close() != 0 && errno != EINTR)
            code = systemErrorCode(errno, SystemAction::transfer);
        if (code == 0 && !copy.path.empty()) {
            if (m_calls.rename(copy.path.c_str(), r.backup.c_str()) != 0) {
                code = systemErrorCode(errno, SystemAction::transfer);
            } else {
                copy.path.clear();
                syncDirectory(m_calls, parentOf(r.backup));
            }
        }
        if (code != 0 && !copy.path.empty()) static_cast<void>(m_calls.unlink(copy.path.c_str()));
        return code;
    }

    // Rewrites the target where it stands, as careful editors do for a file that must stay the same
    // file (one with other names, one whose owner or attributes a new file could not get, one in a
    // folder that takes no new file): the old bytes are first written as the backup copy, complete
    // and on disk, and only then is the file emptied and written anew. Without a backup copy
    // nothing is written.
    int rewriteInPlace() {
        const Replacement& r = m_replacement;
        std::string old;
        const UniqueFd source = openPrevious(m_calls, r.target);
        int code = source.isOpen() ? readBytes(m_calls, source.get(), old)
                                   : systemErrorCode(errno, SystemAction::openForReading);
        if (code == 0) code = backupCopy(source.get(), old);
        if (code != 0) {
            m_refusal = FileRefusal::noSafeWay;
            return code;
        }
        code = overwrite(m_buffer);
        if (code != 0) {
            // The backup holds the old bytes; they are put back where the failure allows it.
            static_cast<void>(overwrite(old));
            return code;
        }
        return closeFile();
    }

    // Empties the file and writes `bytes` as its whole content, on disk when this returns 0.
    int overwrite(std::string_view bytes) {
        if (m_calls.ftruncate(m_fd.get(), 0) != 0) return systemErrorCode(errno, SystemAction::transfer);
        if (::lseek(m_fd.get(), 0, SEEK_SET) != 0) return systemErrorCode(errno, SystemAction::transfer);
        if (const int code = writeBytes(m_calls, m_fd.get(), bytes); code != 0) return code;
        if (m_calls.fsync(m_fd.get()) != 0) return systemErrorCode(errno, SystemAction::transfer);
        return 0;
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
    int m_backupAttributeError = 0;
    FileRefusal m_refusal = FileRefusal::none;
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
bool folderTakesNewFiles(const SystemCalls& calls, const std::string& folder) {
    return calls.access(folder.c_str(), W_OK | X_OK) == 0 || errno != EACCES;
}

bool mayRewriteBackup(const SystemCalls& calls, const std::string& backup) {
    // Only an older backup of the user's own, with no other name, is written over in place: a file
    // of that name that someone else owns is not given the data.
    struct stat info {};
    return calls.lstat(backup.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_nlink == 1 &&
           info.st_uid == ::geteuid() && calls.access(backup.c_str(), W_OK) == 0;
}

Opened<OutputTarget> openTemporary(const SystemCalls& calls, Replacement replacement, mode_t mode) {
    Temporary temporary = createTemporary(calls, replacement.target, kTemporarySuffix, mode);
    if (!temporary.fd.isOpen()) return {nullptr, temporary.error};
    replacement.mode = ReplaceMode::temporary;
    replacement.temporary = temporary.path;
    if (replacement.previous) {
        // The new file gets all the old one has before a byte is written; where it cannot, the old
        // file is to be rewritten in place instead (the caller's choice, on this refusal).
        const UniqueFd source = openPrevious(calls, replacement.target);
        if (!source.isOpen() ||
            carryAttributes(calls, source.get(), temporary.fd.get(), *replacement.previous) != 0) {
            static_cast<void>(calls.unlink(temporary.path.c_str()));
            return {nullptr, error::kPathFileAccess, FileRefusal::noSafeWay};
        }
    }
    return {std::make_unique<PosixOutputFile>(calls, std::move(temporary.fd), std::move(replacement),
                                              std::move(temporary.lock)),
            0};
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
    if (checkLinks(m_calls, path) != 0) return {nullptr, error::kPermissionDenied, FileRefusal::foreignLink};
    UniqueFd fd(
        m_calls.open(path.c_str(), O_RDONLY | O_NONBLOCK | kOpenFlags | noFollowUnlessLink(m_calls, path), 0),
        m_calls.close);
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

Opened<OutputTarget> PosixFileSystem::openForReplacing(const std::string& name) {
    if (!isAcceptableName(name)) return {nullptr, error::kBadFileName};
    const std::string located = locate(name);
    if (checkLinks(m_calls, located) != 0)
        return {nullptr, error::kPermissionDenied, FileRefusal::foreignLink};
    std::string target;
    if (const int code = followLinks(m_calls, located, target); code != 0) return {nullptr, code};

    Replacement replacement;
    replacement.target = target;
    // The backup stands beside the name the file is known by, its case matched like any name.
    const std::filesystem::path known(located);
    const std::string backup =
        matchInDirectory(known.parent_path() / backupNameOf(known.filename().string()), true);
    // What killed saves left goes first: a second name for the file made for its backup would make
    // the file look hard-linked.
    removeStaleTemporaries(m_calls, target, kTemporarySuffix);
    removeStaleTemporaries(m_calls, backup, kBackupSuffix);
    struct stat info {};
    if (m_calls.lstat(target.c_str(), &info) != 0) {
        const int cause = errno;
        if (cause != ENOENT) return {nullptr, systemErrorCode(cause, SystemAction::create)};
        if (!isDirectory(m_calls, parentOf(target))) return {nullptr, error::kPathNotFound};
        return openTemporary(m_calls, std::move(replacement), 0666);
    }
    if (S_ISDIR(info.st_mode)) return {nullptr, error::kPathFileAccess};
    // A device, a pipe or a socket holds no list: nothing is written to it.
    if (!S_ISREG(info.st_mode)) return {nullptr, error::kPathFileAccess, FileRefusal::notRegularFile};
    // A file that may not be written is not replaced either, though its directory would allow it.
    if (m_calls.access(target.c_str(), W_OK) != 0)
        return {nullptr, systemErrorCode(errno, SystemAction::openExisting)};
    replacement.previous = info;
    replacement.backup = backup;
    replacement.backupFolderWritable = folderTakesNewFiles(m_calls, parentOf(replacement.backup));

    // A file with other names stays one file; so does one in a folder that takes no new file, and one
    // whose owner, permissions or attributes a new file could not get: they are rewritten in place.
    if (info.st_nlink == 1 && folderTakesNewFiles(m_calls, parentOf(target))) {
        Opened<OutputTarget> opened = openTemporary(m_calls, replacement, 0600);
        if (opened.error == 0 || opened.refusal != FileRefusal::noSafeWay) return opened;
    }
    if (!replacement.backupFolderWritable && !mayRewriteBackup(m_calls, replacement.backup))
        return {nullptr, error::kPathFileAccess, FileRefusal::noSafeWay};
    UniqueFd fd(m_calls.open(target.c_str(), O_WRONLY | O_NOFOLLOW | kOpenFlags, 0), m_calls.close);
    if (!fd.isOpen()) return {nullptr, systemErrorCode(errno, SystemAction::openExisting)};
    replacement.mode = ReplaceMode::inPlace;
    return {std::make_unique<PosixOutputFile>(m_calls, std::move(fd), std::move(replacement)), 0};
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
    if (checkLinks(m_calls, path) != 0) return {nullptr, error::kPermissionDenied, FileRefusal::foreignLink};
    const int appendFlags = O_APPEND | O_CREAT | O_NONBLOCK | kOpenFlags | noFollowUnlessLink(m_calls, path);
    bool readable = true;
    UniqueFd fd(m_calls.open(path.c_str(), O_RDWR | appendFlags, 0666), m_calls.close);
    if (!fd.isOpen() && errno == EACCES) {
        // A file that may be written but not read is appended to without the Ctrl-Z search.
        readable = false;
        fd = UniqueFd(m_calls.open(path.c_str(), O_WRONLY | appendFlags, 0666), m_calls.close);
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
