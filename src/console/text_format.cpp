// SPDX-License-Identifier: MIT
#include "console/text_format.h"

#include <cstdint>
#include <cstring>
#include <optional>

#include "console/code_page.h"
#include "console/utf8.h"

namespace kofferix {

namespace {
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr char kCarriageReturn = '\r';
constexpr char kLineFeed = '\n';
constexpr char kCtrlZ = 0x1A;
constexpr unsigned char kFirstControlFree = 0x20;  // code page bytes below this act in a file

// One UTF-8 sequence at the start of `bytes`: its code point and length, or nothing when the bytes
// there are no well-formed, complete sequence.
struct Utf8Sequence {
    char32_t character;
    std::size_t length;
};

std::optional<Utf8Sequence> utf8SequenceAt(std::string_view bytes, std::size_t at) {
    const Utf8Character read = firstUtf8Character(bytes.substr(at));
    if (read.kind != Utf8Character::Kind::character) return std::nullopt;
    return Utf8Sequence{read.character, read.length};
}

// The code page byte a decoded character stands for, when it has one that does not act in a file.
std::optional<char> codePageByteOf(char32_t character) {
    if (character < 0x80) return static_cast<char>(character);
    const std::optional<std::uint8_t> code = codeOfGlyph(character);
    if (!code || *code < kFirstControlFree) return std::nullopt;
    return static_cast<char>(*code);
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
}  // namespace

Utf8Scan scanUtf8(std::string_view bytes) {
    Utf8Scan scan;
    std::size_t at = 0;
    while (at < bytes.size()) {
        // Runs of plain ASCII, the bulk of any data file, are passed eight bytes at a time.
        std::uint64_t word = 0;
        if (bytes.size() - at >= sizeof word) {
            std::memcpy(&word, bytes.data() + at, sizeof word);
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

TextFormat detectTextFormat(std::string_view bytes) {
    TextFormat format;
    if (bytes.starts_with(kByteOrderMark)) {
        format.encoding = TextEncoding::utf8WithMark;
    } else {
        const Utf8Scan scan = scanUtf8(bytes);
        if (scan.valid && scan.multiByte) format.encoding = TextEncoding::utf8;
    }
    const bool carriageReturns = bytes.find(kCarriageReturn) != std::string_view::npos;
    bool lineFeeds = false;
    bool loneLineFeeds = false;
    for (std::size_t at = bytes.find(kLineFeed); at != std::string_view::npos;
         at = bytes.find(kLineFeed, at + 1)) {
        lineFeeds = true;
        if (at == 0 || bytes[at - 1] != kCarriageReturn) {
            loneLineFeeds = true;
            break;
        }
    }
    if (carriageReturns) {
        format.lineEnds = loneLineFeeds ? LineEnds::mixed : LineEnds::crLf;
    } else {
        format.lineEnds = lineFeeds ? LineEnds::lineFeed : LineEnds::none;
    }
    return format;
}

DecodedText decodeText(std::string_view bytes, const TextFormat& format) {
    DecodedText decoded;
    const bool utf8 = format.encoding != TextEncoding::codePage437;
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
    const auto lose = [&](char32_t character) {
        decoded.bytes += '?';
        if (endOfData) return;
        ++decoded.lostCount;
        if (decoded.lost.size() < DecodedText::kLostListed) decoded.lost.push_back({lines.line(), character});
    };
    while (at < bytes.size()) {
        const char byte = bytes[at];
        const auto code = static_cast<unsigned char>(byte);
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
    return decoded;
}

std::string encodeText(std::string_view text, const TextFormat& format) {
    const bool utf8 = format.encoding != TextEncoding::codePage437;
    const bool lineFeedsAlone = format.lineEnds == LineEnds::lineFeed;
    if (!utf8 && !lineFeedsAlone) return std::string(text);
    std::string out;
    out.reserve(text.size() + text.size() / 8);
    for (const char byte : text) {
        if (lineFeedsAlone && byte == kCarriageReturn) continue;
        const auto code = static_cast<unsigned char>(byte);
        if (utf8 && code >= 0x80) {
            out += utf8Of(code);
        } else {
            out += byte;
        }
    }
    return out;
}

TextFormat formatForWriting(std::string_view text, const TextFormat& format) {
    TextFormat written = format;
    if (written.lineEnds != LineEnds::lineFeed) written.lineEnds = LineEnds::crLf;
    if (written.encoding == TextEncoding::codePage437) {
        const Utf8Scan scan = scanUtf8(text);
        if (scan.valid && scan.multiByte) written.encoding = TextEncoding::utf8;
    }
    return written;
}

std::string_view textPrefix(const TextFormat& format) {
    return format.encoding == TextEncoding::utf8WithMark ? kByteOrderMark : std::string_view{};
}

std::string describeTextFormat(const TextFormat& format) {
    std::string text;
    switch (format.encoding) {
        case TextEncoding::codePage437:
            text = "code page 437";
            break;
        case TextEncoding::utf8:
            text = "UTF-8";
            break;
        case TextEncoding::utf8WithMark:
            text = "UTF-8 with byte-order mark";
            break;
    }
    switch (format.lineEnds) {
        case LineEnds::crLf:
            return text + ", CR LF line ends";
        case LineEnds::mixed:
            return text + ", CR LF line ends and line feeds alone (read as they stand)";
        case LineEnds::lineFeed:
            return text + ", LF line ends";
        case LineEnds::none:
            return text + ", no line ends";
    }
    return text;
}

std::string editorCopyOf(std::string_view bytes, const TextFormat& format) {
    std::string text;
    if (format.encoding == TextEncoding::codePage437) {
        text = encodeText(bytes, {TextEncoding::utf8, LineEnds::crLf});
    } else {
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
        if (text[at] == kCarriageReturn && at + 1 < text.size() && text[at + 1] == kLineFeed) continue;
        copy += text[at];
    }
    return copy;
}

EditedFile fileFromEditorCopy(std::string_view copy, const TextFormat& format) {
    EditedFile edited;
    const bool crLf = format.lineEnds != LineEnds::lineFeed;
    const bool codePage = format.encoding == TextEncoding::codePage437;
    edited.bytes = textPrefix(format);
    LineCounter lines;
    std::size_t at = 0;
    while (at < copy.size()) {
        const char byte = copy[at];
        if (static_cast<unsigned char>(byte) < 0x80) {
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
        if (!codePage) {
            edited.bytes.append(copy.substr(at, sequence->length));
        } else if (const std::optional<char> mapped = codePageByteOf(sequence->character)) {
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
