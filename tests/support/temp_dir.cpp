// SPDX-License-Identifier: MIT
#include "temp_dir.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace kofferix::testing {

// Makes a uniquely named directory under the system's temporary path, gives tests byte-exact file
// access inside it, and deletes the whole tree on destruction.
TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kofferix-test-XXXXXX").string();
    // mkdtemp overwrites the X's in place, so the path is stored only afterwards.
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a temporary directory");
    m_path = pattern;
}

TempDir::~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

std::string TempDir::read(std::string_view name) const {
    std::ifstream in(m_path / name, std::ios::binary);
    std::string bytes;
    char block[4096];
    // A short last block fails the read yet still counts: 5000 bytes arrive as 4096, then 904.
    while (in.read(block, sizeof block) || in.gcount() > 0)
        bytes.append(block, static_cast<std::size_t>(in.gcount()));
    return bytes;
}

void TempDir::write(std::string_view name, std::string_view bytes) const {
    std::ofstream out(m_path / name, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

bool TempDir::exists(std::string_view name) const {
    return std::filesystem::exists(m_path / name);
}

}  // namespace kofferix::testing
