#pragma once

#include <array>
#include <cstddef>
#include <memory>

#include "console/file_system.h"

namespace kofferix {

// A file open for reading, seen as a stream of bytes with one byte of look-ahead. It reads in blocks
// and stops a load that scans more than kScanLimit bytes with error 14 "Out of string space", so that
// no file, however large or endless, can hold the program.
class TextInput {
public:
    static constexpr std::size_t kScanLimit = std::size_t{16} << 20;

    // Reads `file`, a load of which may scan at most `scanLimit` bytes.
    explicit TextInput(std::unique_ptr<InputFile> file, std::size_t scanLimit = kScanLimit)
        : m_file(std::move(file)), m_scanLimit(scanLimit) {}

    // The next byte without taking it, or -1 at the end of the file. Raises a read error's code.
    int peek();
    // Takes and returns the next byte, or -1 at the end of the file. Raises a read error's code.
    int get();

private:
    void fill();

    std::unique_ptr<InputFile> m_file;
    std::size_t m_scanLimit;
    std::size_t m_scanned = 0;
    std::array<char, 65536> m_buffer{};
    std::size_t m_position = 0;
    std::size_t m_end = 0;
    bool m_atEnd = false;
};

}  // namespace kofferix
