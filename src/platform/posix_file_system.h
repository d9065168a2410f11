#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "console/file_system.h"
#include "platform/system_calls.h"

namespace kofferix {

// The file system of the operating system. Relative names are taken in `baseDirectory`; names are
// matched without regard to the case of letters (an exact match wins); a replaced file is written to
// a temporary file beside it, flushed to disk and renamed over it, keeping its permissions and
// writing through a symbolic link to its target. The system calls come through `calls`, so that
// tests can inject refusals that root cannot provoke.
class PosixFileSystem final : public FileSystem {
public:
    explicit PosixFileSystem(std::filesystem::path baseDirectory = ".",
                             SystemCalls calls = SystemCalls::real());

    Opened<InputFile> openForReading(const std::string& name) override;
    Opened<OutputTarget> openForReplacing(const std::string& name) override;
    Opened<OutputTarget> openForAppending(const std::string& name) override;

private:
    std::string locate(const std::string& name) const;

    std::filesystem::path m_base;
    SystemCalls m_calls;
    std::uint32_t m_tempSerial;
};

}  // namespace kofferix
