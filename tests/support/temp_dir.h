// SPDX-License-Identifier: MIT
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace kofferix::testing {

// A fresh directory for one test, removed with everything in it afterwards.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return m_path; }
    // The whole content of the file `name` in the directory ("" when it does not exist).
    std::string read(std::string_view name) const;
    // Writes `bytes` as the file `name`, replacing it.
    void write(std::string_view name, std::string_view bytes) const;
    bool exists(std::string_view name) const;

private:
    std::filesystem::path m_path;
};

}  // namespace kofferix::testing
