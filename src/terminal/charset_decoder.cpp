// SPDX-License-Identifier: MIT
#include "terminal/charset_decoder.h"

namespace kofferix {

// The bytes must not be empty, since front() is read before the size is checked. The cast keeps
// 0x80-0xFF from becoming negative indexes.
CharsetResult SingleByteCharset::decode(std::string_view bytes) {
    const std::optional<char32_t> character = m_characters[static_cast<unsigned char>(bytes.front())];
    if (bytes.size() != 1 || !character) return {CharsetResult::Kind::invalid, 0};
    return {CharsetResult::Kind::character, *character};
}

CharsetResult CharsetDecoder::feed(std::uint8_t byte) {
    m_bytes[m_length++] = static_cast<char>(byte);
    const CharsetResult result = m_charset->decode(std::string_view(m_bytes.data(), m_length));
    // An eighth byte that still leaves the character pending falls through, so the length returns
    // to 0 before another byte could be written past the array.
    if (result.kind == CharsetResult::Kind::pending && m_length < m_bytes.size()) return result;
    m_length = 0;
    if (result.kind == CharsetResult::Kind::pending) return {CharsetResult::Kind::invalid, 0};
    return result;
}

}  // namespace kofferix
