#include "console/text_input.h"

#include <algorithm>

#include "console/failure.h"

namespace kofferix {

void TextInput::fill() {
    if (m_atEnd || m_position < m_end) return;
    // At the limit one byte more is asked for, only to learn whether the file ends right there.
    const std::size_t left = m_scanLimit - std::min(m_scanned, m_scanLimit);
    const std::size_t room = left == 0 ? 1 : std::min(m_buffer.size(), left);
    const TransferResult result = m_file->read(std::span<char>(m_buffer.data(), room));
    if (result.error != 0) raise(result.error);
    if (left == 0 && result.count > 0) raise(error::kOutOfStringSpace);
    m_position = 0;
    m_end = result.count;
    m_scanned += result.count;
    if (result.count == 0) m_atEnd = true;
}

int TextInput::peek() {
    fill();
    if (m_position >= m_end) return -1;
    return static_cast<unsigned char>(m_buffer[m_position]);
}

int TextInput::get() {
    const int byte = peek();
    if (byte >= 0) ++m_position;
    return byte;
}

}  // namespace kofferix
