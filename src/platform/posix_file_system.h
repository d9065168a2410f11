// SPDX-License-Identifier: MIT
#pragma once

#include <filesystem>
#include <string>

#include "console/file_system.h"
#include "platform/system_calls.h"
#include "platform/unique_fd.h"

namespace kofferix {

// The file system of the operating system. Relative names are taken in `baseDirectory`; names are
// matched without regard to the case of letters (an exact match wins). A replaced file is written to
// a temporary file beside it (a fresh random name, created exclusively and locked while it is
// written, so that one left by a killed save is known by its lock and removed), given the old file's
// owner, mode, ACL and extended attributes, flushed to disk and renamed over it, writing through a
// symbolic link to its target. Before the rename the old file gets a second name, then that name is
// renamed over its backup: at every moment the old data stands under the file's name or the
// backup's. A file that must stay the same file (other names, attributes a new file could not get, a
// folder that takes no new file) is rewritten in place once its backup copy is on disk, and not at
// all where no copy can be made. A link planted by another user in a sticky, world-writable folder
// is never followed. Locks for an update are flock locks. The system calls come through `calls`, so
// that tests can inject refusals that root cannot provoke.
class PosixFileSystem final : public FileSystem {
public:
    explicit PosixFileSystem(std::filesystem::path baseDirectory = ".",
                             SystemCalls calls = SystemCalls::real());

    Opened<InputFile> openForReading(const std::string& name) override;
    Opened<OutputTarget> openForReplacing(const std::string& name) override;
    Opened<OutputTarget> openForAppending(const std::string& name) override;
    FileStamp stampOf(const std::string& name) override;
    LockAttempt lockForUpdate(const std::string& name) override;

private:
    std::string locate(const std::string& name) const;
    std::string matchInDirectory(const std::filesystem::path& path, bool last) const;

    std::filesystem::path m_base;
    SystemCalls m_calls;
};

}  // namespace kofferix
