// SPDX-License-Identifier: MIT
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "console/failure.h"
#include "console/file_system.h"
#include "memory_file.h"

namespace kofferix::testing {

// Files held in memory, by exact name, for reading only: every write is refused.
class MemoryFileSystem final : public FileSystem {
public:
    // Makes `name` hold `bytes` (kept by the caller) from now on.
    void put(const std::string& name, std::string_view bytes) { m_files[name] = bytes; }

    Opened<InputFile> openForReading(const std::string& name) override {
        const auto found = m_files.find(name);
        if (found == m_files.end()) return {nullptr, error::kFileNotFound};
        return {std::make_unique<MemoryInputFile>(found->second, m_piece), 0};
    }
    Opened<OutputTarget> openForReplacing(const std::string&) override {
        return {nullptr, error::kPermissionDenied};
    }
    Opened<OutputTarget> openForAppending(const std::string&) override {
        return {nullptr, error::kPermissionDenied};
    }
    FileStamp stampOf(const std::string&) override { return {}; }
    LockAttempt lockForUpdate(const std::string&) override { return {}; }

    // Files are handed out in pieces of at most `piece` bytes.
    void setPiece(std::size_t piece) { m_piece = piece; }

private:
    std::map<std::string, std::string_view> m_files;
    std::size_t m_piece = 65536;
};

}  // namespace kofferix::testing
