// SPDX-License-Identifier: MIT
// A file as the copy a text editor gets and back, the characters a reading loses to the code page
// and the stream that keeps them, and the reading of a Windows-1252 file: run for an edit or a file
// with such characters or of that set, built for size.
#include <string>

#include "console/text_format.h"
#include "console/text_format_parts.h"

namespace kofferix {

using namespace text_parts;

namespace text_parts {

// Converts whole texts between a file's bytes, UTF-8 and the two single-byte sets, walking ASCII
// byte by byte and the rest by UTF-8 sequence. The kept stream is UTF-8 without the byte order
// mark and with a carriage return before each line feed where the file has line feeds alone;
// encodeFromUtf8 turns such text back into the file's format. editorCopyOf and fileFromEditorCopy
// form a second pair, whose copy has bare line feeds. A byte that starts no valid sequence becomes
// '?' and the walk moves on by one byte, except that encodeFromUtf8 gives up and charactersLostIn
// passes over it.
std::string keptStream(std::string_view bytes, const TextFormat& format) {
    const bool lineFeedsAlone = format.lineEnds == LineEnds::lineFeed;
    std::string kept;
    kept.reserve(bytes.size() + bytes.size() / 4);
    std::size_t at = format.encoding == TextEncoding::utf8WithMark && bytes.starts_with(kByteOrderMark)
                         ? kByteOrderMark.size()
                         : 0;
    while (at < bytes.size()) {
        const char byte = bytes[at];
        const auto code = static_cast<unsigned char>(byte);
        if (code < 0x80) {
            if (byte == kLineFeed && lineFeedsAlone) kept += kCarriageReturn;
            kept += byte;
            ++at;
            continue;
        }
        if (const std::optional<Utf8Sequence> sequence = utf8SequenceAt(bytes, at)) {
            kept.append(bytes.substr(at, sequence->length));
            at += sequence->length;
        } else {
            kept += '?';
            ++at;
        }
    }
    return kept;
}

// The '?' is written even after the end of data, so the text keeps its length there, but such
// losses are not counted. The counts go on after the list is full at kLostListed entries. A byte
// that is not UTF-8 counts as lost but not as keepable, since there is no character to keep.
void loseCharacter(DecodedText& decoded, int line, char32_t character, bool afterEndOfData) {
    decoded.bytes += '?';
    if (afterEndOfData) return;
    ++decoded.lostCount;
    if (character != LostCharacter::kNotUtf8) ++decoded.keepableCount;
    if (decoded.lost.size() < DecodedText::kLostListed) decoded.lost.push_back({line, character});
}

// Going through UTF-8 lets decodeText do the mapping, the line ends and the record of losses in
// one place. The format passed on says utf8, so decodeText does not come back here.
DecodedText decodeWindows1252(std::string_view bytes, LineEnds lineEnds) {
    return decodeText(windows1252AsUtf8(bytes), {TextEncoding::utf8, lineEnds});
}

}  // namespace text_parts

// Counts the valid characters that code page 437 has no byte for. Unlike decodeText it does not
// stop counting at a Ctrl-Z.
std::size_t charactersLostIn(std::string_view text) {
    std::size_t lost = 0;
    for (std::size_t at = 0; at < text.size();) {
        if (static_cast<unsigned char>(text[at]) < 0x80) {
            ++at;
            continue;
        }
        const std::optional<Utf8Sequence> sequence = utf8SequenceAt(text, at);
        if (!sequence) {
            ++at;
            continue;
        }
        if (!codePageByteOf(sequence->character)) ++lost;
        at += sequence->length;
    }
    return lost;
}

// All or nothing: one malformed sequence, or one character the target set lacks, gives an empty
// result instead of a '?'. No byte order mark is written, so a caller that needs one takes it from
// textPrefix.
std::optional<std::string> encodeFromUtf8(std::string_view text, const TextFormat& format) {
    const bool lineFeedsAlone = format.lineEnds == LineEnds::lineFeed;
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const char byte = text[at];
        if (static_cast<unsigned char>(byte) < 0x80) {
            // Drops every carriage return when the file has line feeds alone, which undoes the one
            // keptStream put before each line feed.
            if (!(lineFeedsAlone && byte == kCarriageReturn)) out += byte;
            ++at;
            continue;
        }
        const std::optional<Utf8Sequence> sequence = utf8SequenceAt(text, at);
        if (!sequence) return std::nullopt;
        if (isUtf8(format.encoding)) {
            out.append(text.substr(at, sequence->length));
        } else {
            const std::optional<char> mapped = format.encoding == TextEncoding::windows1252
                                                   ? windows1252CharOf(sequence->character)
                                                   : codePageByteOf(sequence->character);
            if (!mapped) return std::nullopt;
            out += *mapped;
        }
        at += sequence->length;
    }
    return out;
}

std::string editorCopyOf(std::string_view bytes, const TextFormat& format) {
    std::string text;
    if (format.encoding == TextEncoding::codePage437) {
        // Asking for crLf makes encodeText leave the line ends alone and translate only the bytes
        // from 0x80 on; the loop at the end then treats the line ends of all encodings alike.
        text = encodeText(bytes, {TextEncoding::utf8, LineEnds::crLf});
    } else if (format.encoding == TextEncoding::windows1252) {
        text = windows1252AsUtf8(bytes);
    } else {
        // The mark is left out of the copy; fileFromEditorCopy puts it back through textPrefix.
        std::size_t at = format.encoding == TextEncoding::utf8WithMark && bytes.starts_with(kByteOrderMark)
                             ? kByteOrderMark.size()
                             : 0;
        text.reserve(bytes.size());
        while (at < bytes.size()) {
            const std::optional<Utf8Sequence> sequence = utf8SequenceAt(bytes, at);
            if (!sequence) {
                text += '?';
                ++at;
                continue;
            }
            text.append(bytes.substr(at, sequence->length));
            at += sequence->length;
        }
    }
    std::string copy;
    copy.reserve(text.size());
    for (std::size_t at = 0; at < text.size(); ++at) {
        // Only a carriage return directly before a line feed goes; a lone one stays. "a\r\r\nb"
        // becomes "a\r\nb".
        if (text[at] == kCarriageReturn && at + 1 < text.size() && text[at + 1] == kLineFeed) continue;
        copy += text[at];
    }
    return copy;
}

EditedFile fileFromEditorCopy(std::string_view copy, const TextFormat& format) {
    EditedFile edited;
    const bool crLf = format.lineEnds != LineEnds::lineFeed;
    const bool codePage = format.encoding == TextEncoding::codePage437;
    const bool windows1252 = format.encoding == TextEncoding::windows1252;
    edited.bytes = textPrefix(format);
    LineCounter lines;
    std::size_t at = 0;
    while (at < copy.size()) {
        const char byte = copy[at];
        if (static_cast<unsigned char>(byte) < 0x80) {
            // The look back keeps a copy saved with CR LF from getting a second carriage return:
            // "a\nb" and "a\r\nb" both give "a\r\nb".
            if (byte == kLineFeed && crLf && (at == 0 || copy[at - 1] != kCarriageReturn))
                edited.bytes += kCarriageReturn;
            edited.bytes += byte;
            lines.see(copy, at);
            ++at;
            continue;
        }
        const std::optional<Utf8Sequence> sequence = utf8SequenceAt(copy, at);
        if (!sequence) {
            edited.lost.push_back({lines.line(), LostCharacter::kNotUtf8});
            edited.bytes += '?';
            ++at;
            continue;
        }
        // Empty for the UTF-8 encodings as well as for a character the set lacks, so the encoding
        // has to be tested first below; otherwise every character beyond ASCII in a UTF-8 file
        // would be reported lost.
        const std::optional<char> mapped = codePage      ? codePageByteOf(sequence->character)
                                           : windows1252 ? windows1252CharOf(sequence->character)
                                                         : std::nullopt;
        if (!codePage && !windows1252) {
            edited.bytes.append(copy.substr(at, sequence->length));
        } else if (mapped) {
            edited.bytes += *mapped;
        } else {
            edited.lost.push_back({lines.line(), sequence->character});
            edited.bytes += '?';
        }
        at += sequence->length;
    }
    return edited;
}

}  // namespace kofferix
