// SPDX-License-Identifier: MIT
#include "console/text_format.h"

#include <cstdint>
#include <cstring>
#include <optional>

#include "console/text_format_parts.h"

namespace kofferix {

using namespace text_parts;

// Checks whether bytes are valid UTF-8, and translates text between a file's format and the
// program's own form, code page 437 with its line feeds preceded by carriage returns. decodeText
// reads into that form and notes what it cannot hold; encodeText goes the other way and puts '?'
// for what Windows-1252 lacks. The scan stops at the first invalid sequence and still reports
// whether a multi-byte one came before it.
Utf8Scan scanUtf8(std::string_view bytes) {
    Utf8Scan scan;
    std::size_t at = 0;
    while (at < bytes.size()) {
        // Runs of plain ASCII, the bulk of any data file, are passed eight bytes at a time.
        std::uint64_t word = 0;
        if (bytes.size() - at >= sizeof word) {
            std::memcpy(&word, bytes.data() + at, sizeof word);
            // The mask picks the top bit of each of the eight bytes, so byte order does not
            // matter. A word with any such bit set, or a tail under eight bytes, is walked singly
            // below.
            if ((word & 0x8080808080808080ULL) == 0) {
                at += sizeof word;
                continue;
            }
        }
        if (static_cast<unsigned char>(bytes[at]) < 0x80) {
            ++at;
            continue;
        }
        const std::optional<Utf8Sequence> sequence = utf8SequenceAt(bytes, at);
        if (!sequence) return {false, scan.multiByte};
        scan.multiByte = true;
        at += sequence->length;
    }
    return scan;
}

DecodedText decodeText(std::string_view bytes, const TextFormat& format) {
    // This has to come before the shortcut below, which would take Windows-1252 bytes for code
    // page 437 and copy them unchanged.
    if (format.encoding == TextEncoding::windows1252) return decodeWindows1252(bytes, format.lineEnds);
    DecodedText decoded;
    const bool utf8 = isUtf8(format.encoding);
    const bool lineFeedsAlone = format.lineEnds == LineEnds::lineFeed;
    if (!utf8 && !lineFeedsAlone) {
        decoded.bytes = bytes;
        return decoded;
    }
    decoded.bytes.reserve(bytes.size() + bytes.size() / 16);
    std::size_t at = 0;
    if (format.encoding == TextEncoding::utf8WithMark && bytes.starts_with(kByteOrderMark))
        at = kByteOrderMark.size();
    LineCounter lines;
    bool endOfData = false;  // whether a Ctrl-Z has been passed: nothing after it is ever read
    const auto lose = [&](char32_t character) { loseCharacter(decoded, lines.line(), character, endOfData); };
    while (at < bytes.size()) {
        const char byte = bytes[at];
        const auto code = static_cast<unsigned char>(byte);
        // In a code page 437 file every byte takes this branch, as it already is in the target
        // set. In a UTF-8 file with line feeds alone, C3 A9 0A (é and a line end) becomes 82 0D
        // 0A.
        if (code < 0x80 || !utf8) {
            if (byte == kLineFeed && lineFeedsAlone) decoded.bytes += kCarriageReturn;
            if (byte == kCtrlZ) endOfData = true;
            decoded.bytes += byte;
            lines.see(bytes, at);
            ++at;
            continue;
        }
        const std::optional<Utf8Sequence> sequence = utf8SequenceAt(bytes, at);
        if (!sequence) {
            lose(LostCharacter::kNotUtf8);
            ++at;
            continue;
        }
        if (const std::optional<char> mapped = codePageByteOf(sequence->character)) {
            decoded.bytes += *mapped;
        } else {
            lose(sequence->character);
        }
        at += sequence->length;
    }
    // The second pass over the bytes is made only when a real character was lost before any
    // Ctrl-Z; otherwise `kept` is not filled.
    if (decoded.keepableCount > 0) decoded.kept = keptStream(bytes, format);
    return decoded;
}

std::string encodeText(std::string_view text, const TextFormat& format) {
    const bool utf8 = isUtf8(format.encoding);
    const bool windows1252 = format.encoding == TextEncoding::windows1252;
    const bool lineFeedsAlone = format.lineEnds == LineEnds::lineFeed;
    if (format.encoding == TextEncoding::codePage437 && !lineFeedsAlone) return std::string(text);
    std::string out;
    out.reserve(text.size() + text.size() / 8);
    for (const char byte : text) {
        if (lineFeedsAlone && byte == kCarriageReturn) continue;
        const auto code = static_cast<unsigned char>(byte);
        if (code >= 0x80 && utf8) {
            out += utf8Of(code);
        } else if (code >= 0x80 && windows1252) {
            // The byte goes by way of its character: é is 0x82 in code page 437, U+00E9 as a
            // character and 0xE9 in Windows-1252.
            const std::optional<std::uint8_t> mapped = windows1252ByteOf(glyphOf(code));
            out += mapped ? static_cast<char>(*mapped) : '?';
        } else {
            out += byte;
        }
    }
    return out;
}

// encodeText does not add this mark itself, so whoever writes a whole file puts it in front.
std::string_view textPrefix(const TextFormat& format) {
    return format.encoding == TextEncoding::utf8WithMark ? kByteOrderMark : std::string_view{};
}

}  // namespace kofferix
