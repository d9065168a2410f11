/*
 * Decodes a terminal's input one byte at a time by gathering bytes in a small buffer and offering
 * the whole buffer to iconv after each one. An incomplete sequence stays buffered for the next
 * call; a character or an invalid sequence empties the buffer. Each decoder owns its iconv
 * descriptor, and the value of a failed open doubles as the mark of a decoder that holds none.
 */
#include "platform/charset_decoder.h"

#include <iconv.h>

#include <cerrno>
#include <cstdint>
#include <utility>

namespace kofferix {
namespace {

iconv_t handleOf(void* handle) {
    return static_cast<iconv_t>(handle);
}
// NOLINTNEXTLINE(performance-no-int-to-ptr): iconv gives this value for a failed open
void* const kNoHandle = reinterpret_cast<void*>(static_cast<std::intptr_t>(-1));

}  // namespace

CharsetDecoder::CharsetDecoder(const std::string& charset)
    : m_handle(static_cast<void*>(iconv_open("UTF-32LE", charset.c_str()))) {}

CharsetDecoder::~CharsetDecoder() {
    if (valid()) iconv_close(handleOf(m_handle));
}

// The source is left without a descriptor, so that its destructor does not close the one handed
// over.
CharsetDecoder::CharsetDecoder(CharsetDecoder&& other) noexcept
    : m_handle(std::exchange(other.m_handle, kNoHandle)) {}

CharsetDecoder& CharsetDecoder::operator=(CharsetDecoder&& other) noexcept {
    if (this != &other) {
        if (valid()) iconv_close(handleOf(m_handle));
        m_handle = std::exchange(other.m_handle, kNoHandle);
        m_length = std::exchange(other.m_length, 0);
    }
    return *this;
}

bool CharsetDecoder::valid() const {
    return m_handle != kNoHandle;
}

CharsetDecoder::Result CharsetDecoder::feed(std::uint8_t byte) {
    if (!valid()) return {Result::Kind::invalid, 0};
    // There is room for this byte: a call that fills the buffer never returns pending, so at most
    // 7 bytes are held on entry.
    m_bytes[m_length++] = static_cast<char>(byte);
    char* in = m_bytes;
    std::size_t inLeft = m_length;
    unsigned char out[8];
    char* outPtr = reinterpret_cast<char*>(out);
    std::size_t outLeft = sizeof out;
    // Returns iconv to its initial state, because the buffer is converted again from its first
    // byte each time.
    iconv(handleOf(m_handle), nullptr, nullptr, nullptr, nullptr);
    const std::size_t converted = iconv(handleOf(m_handle), &in, &inLeft, &outPtr, &outLeft);
    const auto produced = sizeof out - outLeft;
    if (converted == static_cast<std::size_t>(-1) && errno == EINVAL && m_length < sizeof m_bytes)
        return {Result::Kind::pending, 0};  // the character goes on in the next byte
    m_length = 0;
    if (converted == static_cast<std::size_t>(-1) || produced < 4) return {Result::Kind::invalid, 0};
    // Put together from little-endian bytes, whatever the host's own order: E9 00 00 00 gives
    // 0xE9.
    const char32_t character = static_cast<char32_t>(out[0]) | (static_cast<char32_t>(out[1]) << 8) |
                               (static_cast<char32_t>(out[2]) << 16) | (static_cast<char32_t>(out[3]) << 24);
    return {Result::Kind::character, character};
}

}  // namespace kofferix
