// SPDX-License-Identifier: MIT
#include "platform/iconv_charset.h"

#include <iconv.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <string_view>
#include <utility>

#include "console/code_page.h"
#include "terminal/charset_glyphs.h"

namespace kofferix {
namespace {

// An iconv conversion descriptor, closed with its owner.
class IconvHandle {
public:
    IconvHandle(const char* to, const char* from) : m_handle(iconv_open(to, from)) {}
    ~IconvHandle() {
        if (valid()) iconv_close(m_handle);
    }
    IconvHandle(IconvHandle&& other) noexcept : m_handle(std::exchange(other.m_handle, failed())) {}
    IconvHandle& operator=(IconvHandle&&) = delete;
    IconvHandle(const IconvHandle&) = delete;
    IconvHandle& operator=(const IconvHandle&) = delete;

    bool valid() const { return m_handle != failed(); }
    iconv_t get() const { return m_handle; }

private:
    // NOLINTNEXTLINE(performance-no-int-to-ptr): iconv gives this value for a failed open
    static iconv_t failed() { return reinterpret_cast<iconv_t>(-1); }
    iconv_t m_handle;
};

// What the bytes of one character begun make, converted afresh by `handle` into UTF-32LE.
CharsetResult convertCharacter(iconv_t handle, std::string_view bytes) {
    std::array<char, 8> in = {};
    if (bytes.size() > in.size()) return {CharsetResult::Kind::invalid, 0};
    bytes.copy(in.data(), bytes.size());
    char* inPtr = in.data();
    std::size_t inLeft = bytes.size();
    std::array<unsigned char, 8> out = {};
    char* outPtr = reinterpret_cast<char*>(out.data());
    std::size_t outLeft = out.size();
    iconv(handle, nullptr, nullptr, nullptr, nullptr);  // a fresh shift state
    const std::size_t converted = iconv(handle, &inPtr, &inLeft, &outPtr, &outLeft);
    if (converted == static_cast<std::size_t>(-1) && errno == EINVAL)
        return {CharsetResult::Kind::pending, 0};  // the character goes on in the next byte
    if (converted == static_cast<std::size_t>(-1) || out.size() - outLeft < 4)
        return {CharsetResult::Kind::invalid, 0};
    const char32_t character = static_cast<char32_t>(out[0]) | (static_cast<char32_t>(out[1]) << 8) |
                               (static_cast<char32_t>(out[2]) << 16) | (static_cast<char32_t>(out[3]) << 24);
    return {CharsetResult::Kind::character, character};
}

// A set of several bytes to a character, read through iconv one character at a time.
class IconvCharset final : public ByteCharset {
public:
    explicit IconvCharset(IconvHandle handle) : m_handle(std::move(handle)) {}
    CharsetResult decode(std::string_view bytes) override { return convertCharacter(m_handle.get(), bytes); }

private:
    IconvHandle m_handle;
};

// The bytes of exactly `glyph` as `handle` writes it from UTF-32LE, shifts included; nothing where
// the set lacks it or has only a replacement.
std::string exactBytesOf(iconv_t handle, char32_t glyph) {
    std::array<char, 4> in = {static_cast<char>(glyph & 0xFF), static_cast<char>((glyph >> 8) & 0xFF),
                              static_cast<char>((glyph >> 16) & 0xFF),
                              static_cast<char>((glyph >> 24) & 0xFF)};
    std::array<char, 16> out = {};
    char* inPtr = in.data();
    char* outPtr = out.data();
    std::size_t inLeft = in.size();
    std::size_t outLeft = out.size();
    iconv(handle, nullptr, nullptr, nullptr, nullptr);  // a fresh shift state
    const std::size_t converted = iconv(handle, &inPtr, &inLeft, &outPtr, &outLeft);
    if (converted == static_cast<std::size_t>(-1) || inLeft != 0) return {};
    if (converted != 0) return {};                       // an inexact replacement, not the character itself
    iconv(handle, nullptr, nullptr, &outPtr, &outLeft);  // a closing shift, if any
    return std::string(out.data(), static_cast<std::size_t>(outPtr - out.data()));
}

}  // namespace

std::unique_ptr<ByteCharset> keyCharsetFor(const std::string& name) {
    IconvHandle handle("UTF-32LE", name.c_str());
    SingleByteCharset::Characters characters;
    if (!handle.valid()) return std::make_unique<SingleByteCharset>(characters);
    for (std::size_t byte = 0; byte < characters.size(); ++byte) {
        const char text = static_cast<char>(byte);
        const CharsetResult result = convertCharacter(handle.get(), std::string_view(&text, 1));
        if (result.kind == CharsetResult::Kind::pending)
            return std::make_unique<IconvCharset>(std::move(handle));
        if (result.kind == CharsetResult::Kind::character) characters[byte] = result.character;
    }
    return std::make_unique<SingleByteCharset>(characters);
}

GlyphTable glyphTableFor(std::string_view charset, std::string_view acsc) {
    if (isUtf8Charset(charset)) return utf8GlyphTable();
    GlyphsInCharset inCharset;
    const IconvHandle handle(std::string(charset).c_str(), "UTF-32LE");
    if (handle.valid()) {
        for (std::size_t code = 0; code < inCharset.size(); ++code) {
            if (code >= 0x20 && code < 0x7F) continue;  // printable ASCII is itself in every set
            inCharset[code] = exactBytesOf(handle.get(), glyphOf(static_cast<std::uint8_t>(code)));
        }
    }
    return charsetGlyphTable(inCharset, acsc);
}

}  // namespace kofferix
