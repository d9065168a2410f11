#pragma once

#include <cstdint>
#include <string>

// Turns the bytes a terminal sends in its character set into Unicode characters, one byte at a time,
// for a terminal whose set is not UTF-8 (UTF-8 input is decoded by the curses library itself).
namespace kofferix {

class CharsetDecoder {
public:
    // What a byte completes: nothing yet (the byte begins or continues a character of several
    // bytes), a character, or bytes that are no character of the set.
    struct Result {
        enum class Kind { pending, character, invalid };
        Kind kind = Kind::pending;
        char32_t character = 0;
        friend bool operator==(const Result&, const Result&) = default;
    };

    // A decoder for the set iconv knows as `charset`; not valid() when iconv does not know it.
    explicit CharsetDecoder(const std::string& charset);
    ~CharsetDecoder();
    CharsetDecoder(CharsetDecoder&& other) noexcept;
    CharsetDecoder& operator=(CharsetDecoder&& other) noexcept;
    CharsetDecoder(const CharsetDecoder&) = delete;
    CharsetDecoder& operator=(const CharsetDecoder&) = delete;

    bool valid() const;

    // Takes the next byte.
    Result feed(std::uint8_t byte);

    // Whether a character of several bytes has begun and not ended.
    bool pending() const { return m_length > 0; }

    // Forgets a character begun.
    void reset() { m_length = 0; }

private:
    void* m_handle;  // the iconv descriptor
    char m_bytes[8] = {};
    std::size_t m_length = 0;
};

}  // namespace kofferix
