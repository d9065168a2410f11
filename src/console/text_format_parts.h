// SPDX-License-Identifier: MIT
#pragma once

// The pieces the conversions of text_format.h share between the files that make them: the bytes that
// act in a file, one UTF-8 sequence, a character as a code page or Windows-1252 byte, the count of
// a file's lines. For those files alone.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "console/code_page.h"
#include "console/single_byte_sets.h"
#include "console/text_format.h"
#include "console/utf8.h"

namespace kofferix::text_parts {

inline constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
inline constexpr char kCarriageReturn = '\r';
inline constexpr char kLineFeed = '\n';
inline constexpr char kCtrlZ = 0x1A;
inline constexpr unsigned char kFirstControlFree = 0x20;  // code page bytes below this act in a file

// One UTF-8 sequence at the start of `bytes`: its code point and length, or nothing when the bytes
// there are no well-formed, complete sequence.
struct Utf8Sequence {
    char32_t character;
    std::size_t length;
};

inline std::optional<Utf8Sequence> utf8SequenceAt(std::string_view bytes, std::size_t at) {
    const Utf8Character read = firstUtf8Character(bytes.substr(at));
    if (read.kind != Utf8Character::Kind::character) return std::nullopt;
    return Utf8Sequence{read.character, read.length};
}

// The code page byte a decoded character stands for, when it has one that does not act in a file.
inline std::optional<char> codePageByteOf(char32_t character) {
    if (character < 0x80) return static_cast<char>(character);
    const std::optional<std::uint8_t> code = codeOfGlyph(character);
    if (!code || *code < kFirstControlFree) return std::nullopt;
    return static_cast<char>(*code);
}

// Whether the encoding is one of the UTF-8 forms.
inline bool isUtf8(TextEncoding encoding) {
    return encoding == TextEncoding::utf8 || encoding == TextEncoding::utf8WithMark;
}

// The Windows-1252 byte of a character, as a char, when the set has it.
inline std::optional<char> windows1252CharOf(char32_t character) {
    const std::optional<std::uint8_t> byte = windows1252ByteOf(character);
    if (!byte) return std::nullopt;
    return static_cast<char>(*byte);
}

// Counts the lines of the file being decoded, as its own line ends make them.
class LineCounter {
public:
    void see(std::string_view bytes, std::size_t at) {
        const char byte = bytes[at];
        if (byte == kLineFeed) {
            if (at == 0 || bytes[at - 1] != kCarriageReturn) ++m_line;
        } else if (byte == kCarriageReturn) {
            ++m_line;
        }
    }
    int line() const { return m_line; }

private:
    int m_line = 1;
};

// The stream decodeText makes of the UTF-8 `bytes` in `format`, again in UTF-8: every character as
// itself, bytes that are no UTF-8 as "?", line feeds alone as CR LF (DecodedText::kept).
std::string keptStream(std::string_view bytes, const TextFormat& format);

// A character of line `line` that a reading made "?" in `decoded`; listed and counted unless it
// stands `afterEndOfData`, where nothing is ever read.
void loseCharacter(DecodedText& decoded, int line, char32_t character, bool afterEndOfData);

// decodeText of Windows-1252 `bytes`: each byte is one character, which reads as the same character
// in UTF-8 does.
DecodedText decodeWindows1252(std::string_view bytes, LineEnds lineEnds);

}  // namespace kofferix::text_parts
