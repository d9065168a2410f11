// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "console/file_system.h"
#include "console/text_format.h"

namespace kofferix {

// A file to read that is bytes held in memory, which must outlive it.
class BytesInputFile final : public InputFile {
public:
    explicit BytesInputFile(std::string_view bytes) : m_bytes(bytes) {}
    TransferResult read(std::span<char> buffer) override;

private:
    std::string_view m_bytes;
    std::size_t m_position = 0;
};

// How a file is read: byte for byte, or as a text whose encoding and line ends are found first.
enum class InputForm {
    bytes,  // the bytes as they stand, in blocks
    text,   // the whole file, taken as code page 437 with CR LF line ends by its format
};

// A file open for reading, seen as a stream of bytes with one byte of look-ahead. It stops a load
// that scans more than kScanLimit bytes with error 14 "Out of string space", so that no file, however
// large or endless, can hold the program. As a text it is read whole at the first look, its format
// found and the stream made from it.
class TextInput {
public:
    static constexpr std::size_t kScanLimit = std::size_t{16} << 20;

    // Reads `file` in `form`; a load of it may scan at most `scanLimit` bytes. A text is read in the
    // `forced` encoding when one is given.
    explicit TextInput(std::unique_ptr<InputFile> file, std::size_t scanLimit = kScanLimit,
                       InputForm form = InputForm::bytes, ForcedEncoding forced = {})
        : m_file(std::move(file)), m_scanLimit(scanLimit), m_form(form), m_forced(forced) {}
    TextInput(const TextInput&) = delete;
    TextInput& operator=(const TextInput&) = delete;

    // The next byte without taking it, or -1 at the end of the file. Raises a read error's code.
    int peek() {
        if (m_position < m_end) return static_cast<unsigned char>(m_data[m_position]);
        return peekAfterFill();
    }
    // Takes and returns the next byte, or -1 at the end of the file. Raises a read error's code.
    int get() {
        const int byte = peek();
        if (byte >= 0) ++m_position;
        return byte;
    }

    // How many bytes of the stream have been taken.
    std::size_t position() const { return m_consumed + m_position; }
    // The line, from 1, of the file that holds the stream's byte at `position`; 0 for a file read
    // as bytes, whose lines are not counted.
    int lineAt(std::size_t position);
    // Whether the scan limit stopped the reading.
    bool scanLimitReached() const { return m_scanLimitReached; }

    // For a file read as a text, once it has been looked at: its format and how it was found, the
    // whole stream, and the characters the reading could not keep.
    const TextFormat& format() const { return m_finding.format; }
    const FormatFinding& finding() const { return m_finding; }
    std::string_view text() const { return m_text; }
    const DecodedText& decoded() const { return m_decoded; }
    // The stamp of the file as it was opened.
    FileStamp stamp() const { return m_file->stamp(); }
    // For a file read as a text, once it has been looked at: its bytes as they were read.
    std::string_view fileBytes() const { return m_fileBytes; }

private:
    int peekAfterFill();
    void fill();
    void readWhole();

    std::unique_ptr<InputFile> m_file;
    std::size_t m_scanLimit;
    InputForm m_form;
    ForcedEncoding m_forced;
    std::size_t m_scanned = 0;
    std::array<char, 65536> m_buffer;  // left uninitialised: only the pages a read fills are touched
    const char* m_data = m_buffer.data();
    std::size_t m_position = 0;
    std::size_t m_end = 0;
    std::size_t m_consumed = 0;  // the bytes of the blocks before the current one
    bool m_atEnd = false;
    bool m_scanLimitReached = false;
    FormatFinding m_finding;
    DecodedText m_decoded;
    std::string m_fileBytes;
    std::string_view m_text;
    std::size_t m_lineCursor = 0;  // the position up to which lines have been counted
    int m_lineAtCursor = 1;        // the line of the byte at m_lineCursor
};

}  // namespace kofferix
