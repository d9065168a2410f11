#include "console/text_input.h"

#include "console/failure.h"

namespace kofferix {

void TextInput::fill() {
    if (m_atEnd || m_position < m_end) return;
    if (m_scanned >= m_scanLimit) raise(error::kOutOfStringSpace);
    const std::size_t room = std::min(m_buffer.size(), m_scanLimit - m_scanned);
    const TransferResult result = m_file->read(std::span<char>(m_buffer.data(), room));
    if (result.error != 0) raise(result.error);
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
