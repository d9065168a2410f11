// SPDX-License-Identifier: MIT
#include "platform/document_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <system_error>

#include "console/failure.h"

namespace kofferix::printing {

namespace {
// Replaces a document by writing a temporary file beside it and renaming that over the old name.
// TemporaryFile owns both descriptor and name, so each early return closes and deletes the
// unfinished file; only a successful rename calls keep(). The same class serves as a probe:
// checkDocumentFile and documentFileReason create one and let it vanish to learn whether the
// folder accepts new files.
constexpr mode_t kNewFileMode = 0666;

// A new, empty file beside `file`, open for writing; removed again unless `keep` is called.
class TemporaryFile {
public:
    explicit TemporaryFile(const std::filesystem::path& file) {
        // For /srv/list.pdf the pattern is /srv/.list.pdf.XXXXXX. It must be in the same directory
        // because rename cannot move a file across file systems.
        std::string pattern = (file.parent_path() / ("." + file.filename().string() + ".XXXXXX")).string();
        m_fd = mkostemp(pattern.data(), O_CLOEXEC);
        // On failure m_path stays empty, so the destructor has nothing to unlink.
        if (m_fd >= 0) m_path = pattern;
        if (m_fd < 0) m_refusal = errno;
    }
    ~TemporaryFile() {
        closeFile();
        if (!m_path.empty()) ::unlink(m_path.c_str());
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    bool isOpen() const { return m_fd >= 0; }
    // The errno value of a file that could not be made.
    int refusal() const { return m_refusal; }
    int fd() const { return m_fd; }
    const std::string& path() const { return m_path; }
    int closeFile() {
        if (m_fd < 0) return 0;
        const int closed = ::close(m_fd);
        // Cleared even if close failed, so the destructor does not close the same number again.
        m_fd = -1;
        return closed;
    }
    // Called after the rename, when the temporary name no longer belongs to this object.
    void keep() { m_path.clear(); }

private:
    int m_fd = -1;
    int m_refusal = 0;
    std::string m_path;
};

// An exceeded quota or file size limit is reported as a full disk too.
int writeErrorOf(int errnoValue) {
    return errnoValue == ENOSPC || errnoValue == EDQUOT || errnoValue == EFBIG ? error::kDiskFull
                                                                               : error::kDeviceIoError;
}

// The permissions of the replaced file, or those a new file gets under the process's umask.
mode_t modeFor(const std::filesystem::path& file) {
    struct stat status {};
    if (::stat(file.c_str(), &status) == 0) return status.st_mode & 07777;
    // The umask can be read only by setting it, so it is put back at once. A mask of 022 turns
    // 0666 into 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return kNewFileMode & ~mask;
}

bool namesOtherThanRegularFile(const std::filesystem::path& file) {
    struct stat status {};
    // A file that does not exist yet passes, since stat fails for it.
    return ::stat(file.c_str(), &status) == 0 && !S_ISREG(status.st_mode);
}
std::string inQuotes(const std::filesystem::path& path) {
    return "\"" + path.string() + "\"";
}
}  // namespace

std::filesystem::path documentFileFor(const std::filesystem::path& path) {
    std::error_code failed;
    // Accepts a path whose last parts do not exist yet; if resolving fails, the path is used as
    // given.
    std::filesystem::path resolved = std::filesystem::weakly_canonical(path, failed);
    return failed ? path : resolved;
}

int checkDocumentFile(const std::filesystem::path& file) {
    if (namesOtherThanRegularFile(file)) return error::kDeviceUnavailable;
    const TemporaryFile probe(file);
    return probe.isOpen() ? 0 : error::kDeviceUnavailable;
}

int replaceDocumentFile(const std::filesystem::path& file, std::string_view bytes) {
    if (namesOtherThanRegularFile(file)) return error::kDeviceUnavailable;
    TemporaryFile temporary(file);
    if (!temporary.isOpen()) return error::kDeviceUnavailable;
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t written = ::write(temporary.fd(), bytes.data() + done, bytes.size() - done);
        if (written < 0 && errno == EINTR) continue;
        // A write of zero bytes is treated as EIO, so the loop cannot spin without progress.
        if (written <= 0) return writeErrorOf(written < 0 ? errno : EIO);
        done += static_cast<std::size_t>(written);
    }
    // mkostemp creates the file for its owner alone, hence the mode change. The sync comes before
    // the rename so that the name does not lead to data still unwritten.
    if (::fchmod(temporary.fd(), modeFor(file)) != 0 || ::fsync(temporary.fd()) != 0)
        return writeErrorOf(errno);
    // An interrupted close is accepted because fsync has already succeeded.
    if (temporary.closeFile() != 0 && errno != EINTR) return writeErrorOf(errno);
    if (::rename(temporary.path().c_str(), file.c_str()) != 0) return error::kDeviceIoError;
    temporary.keep();
    return 0;
}

std::string documentFileReason(const std::filesystem::path& file, int code) {
    if (code == error::kDiskFull) return "the disk is full (" + inQuotes(file) + ")";
    struct stat status {};
    if (::stat(file.c_str(), &status) == 0 && !S_ISREG(status.st_mode))
        return inQuotes(file) + (S_ISDIR(status.st_mode) ? " is a folder" : " is not a file");
    // Tries again to create a file, since the code alone does not tell which errno stood behind
    // it.
    const TemporaryFile probe(file);
    const std::filesystem::path folder = file.parent_path();
    if (!probe.isOpen()) {
        const int refusal = probe.refusal();
        if (refusal == ENOENT || refusal == ENOTDIR) return "folder " + inQuotes(folder) + " not found";
        if (refusal == EACCES || refusal == EPERM || refusal == EROFS)
            return "no permission to write in folder " + inQuotes(folder);
        return "cannot write in folder " + inQuotes(folder) + ": " + std::strerror(refusal);
    }
    // The folder accepts new files now, so no closer reason can be given.
    return "cannot write " + inQuotes(file);
}

}  // namespace kofferix::printing
