// SPDX-License-Identifier: MIT
#include "console/text_input.h"

#include <algorithm>
#include <utility>

#include "console/failure.h"

namespace kofferix {

// Feeds the field reader one byte at a time from a file, either block by block or from a whole
// text decoded beforehand. A read that gives no bytes and no error marks the end, which is how the
// in-memory file reports that it is used up; a short read does not. peek and get reach the file
// only through fill, once the current bytes are all taken.
TransferResult BytesInputFile::read(std::span<char> buffer) {
    const std::size_t count = std::min(buffer.size(), m_bytes.size() - m_position);
    std::copy_n(m_bytes.data() + m_position, count, buffer.data());
    m_position += count;
    return {count, 0};
}

void TextInput::fill() {
    if (m_atEnd || m_position < m_end) return;
    if (m_form == InputForm::text) {
        readWhole();
        return;
    }
    // At the limit one byte more is asked for, only to learn whether the file ends right there.
    const std::size_t left = m_scanLimit - std::min(m_scanned, m_scanLimit);
    const std::size_t room = left == 0 ? 1 : std::min(m_buffer.size(), left);
    const TransferResult result = m_file->read(std::span<char>(m_buffer.data(), room));
    if (result.error != 0) raise(result.error);
    if (left == 0 && result.count > 0) {
        m_scanLimitReached = true;
        raise(error::kOutOfStringSpace);
    }
    // m_end still holds the old block's length here, so it must be added before it is overwritten,
    // or position() would fall behind.
    m_consumed += m_end;
    m_position = 0;
    m_end = result.count;
    m_scanned += result.count;
    if (result.count == 0) m_atEnd = true;
}

void TextInput::readWhole() {
    std::string bytes;
    for (;;) {
        const std::size_t left = m_scanLimit - std::min(bytes.size(), m_scanLimit);
        const std::size_t room = left == 0 ? 1 : std::min(m_buffer.size(), left);
        const TransferResult result = m_file->read(std::span<char>(m_buffer.data(), room));
        if (result.error != 0) raise(result.error);
        if (result.count == 0) break;
        if (left == 0) {
            m_scanLimitReached = true;
            raise(error::kOutOfStringSpace);
        }
        bytes.append(m_buffer.data(), result.count);
    }
    m_finding = findTextFormat(bytes, m_forced);
    m_decoded = decodeText(bytes, m_finding.format);
    m_fileBytes = std::move(bytes);
    // The view and m_data point into m_decoded.bytes, so that string must not change from here on.
    // m_atEnd then keeps fill from reading the file again.
    m_text = m_decoded.bytes;
    m_data = m_decoded.bytes.data();
    m_position = 0;
    m_end = m_decoded.bytes.size();
    m_atEnd = true;
}

int TextInput::peekAfterFill() {
    fill();
    if (m_position >= m_end) return -1;
    // Going through unsigned char keeps byte 0xFF at 255, apart from the -1 that means the end.
    return static_cast<unsigned char>(m_data[m_position]);
}

int TextInput::lineAt(std::size_t position) {
    if (m_form != InputForm::text) return 0;
    // Lines are asked for in the order of the stream, so the count goes on from the last answer.
    if (position < m_lineCursor) {
        m_lineCursor = 0;
        m_lineAtCursor = 1;
    }
    const std::string_view text = m_text;
    const std::size_t end = std::min(position, text.size());
    for (std::size_t at = m_lineCursor; at < end; ++at) {
        const char byte = text[at];
        if (byte == '\n') {
            if (at == 0 || text[at - 1] != '\r') ++m_lineAtCursor;
        } else if (byte == '\r') {
            ++m_lineAtCursor;
        }
    }
    m_lineCursor = std::max(m_lineCursor, end);
    return m_lineAtCursor;
}

}  // namespace kofferix
