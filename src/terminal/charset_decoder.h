// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

// Turns the bytes a terminal sends in a character set other than UTF-8 into Unicode characters, one
// byte at a time. Which bytes make which character the set says: a table of its 256 bytes for a set
// of one byte per character, a converter the platform gives for a set of several.
namespace kofferix {

// What some bytes make: nothing yet (they begin a character of several bytes), a character, or no
// character of the set.
struct CharsetResult {
    enum class Kind { pending, character, invalid };
    Kind kind = Kind::pending;
    char32_t character = 0;
    friend bool operator==(const CharsetResult&, const CharsetResult&) = default;
};

// A character set as the key decoder reads it.
class ByteCharset {
public:
    virtual ~ByteCharset() = default;
    // What `bytes` (one to eight, the first beginning a character) make.
    virtual CharsetResult decode(std::string_view bytes) = 0;
};

// A set of one byte per character, by the character of each of its bytes; a byte without one is no
// character of the set.
class SingleByteCharset final : public ByteCharset {
public:
    using Characters = std::array<std::optional<char32_t>, 256>;
    explicit SingleByteCharset(const Characters& characters) : m_characters(characters) {}
    CharsetResult decode(std::string_view bytes) override;

private:
    Characters m_characters;
};

class CharsetDecoder {
public:
    explicit CharsetDecoder(std::unique_ptr<ByteCharset> charset) : m_charset(std::move(charset)) {}

    // Takes the next byte. A character still unfinished after eight bytes is none.
    CharsetResult feed(std::uint8_t byte);

    // Whether a character of several bytes has begun and not ended.
    bool pending() const { return m_length > 0; }

    // Forgets a character begun.
    void reset() { m_length = 0; }

private:
    std::unique_ptr<ByteCharset> m_charset;
    std::array<char, 8> m_bytes = {};
    std::size_t m_length = 0;
};

}  // namespace kofferix
