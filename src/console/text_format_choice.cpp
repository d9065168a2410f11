// SPDX-License-Identifier: MIT
// Which format a data file is taken to be in, which it is written in, and their names: run once a
// load or a save, built for size, apart from the conversions that run over every byte.
#include <string>

#include "console/text_format.h"
#include "console/text_format_parts.h"
#include "console/textconv.h"

namespace kofferix {

using namespace text_parts;

namespace {
// Settles how a data file's characters and line ends are read, how they are written back, and how
// both are put into words. findTextFormat takes the line ends first, because a carriage return
// weighs in the choice of encoding, and then returns at the first test that decides.
// formatForWriting encodes the text and puts the result through those same tests by way of
// readsBackAs, so a change to the detection also changes what is written. Nothing is kept between
// calls.
LineEnds lineEndsOf(std::string_view bytes) {
    const bool carriageReturns = bytes.find(kCarriageReturn) != std::string_view::npos;
    bool lineFeeds = false;
    bool loneLineFeeds = false;
    for (std::size_t at = bytes.find(kLineFeed); at != std::string_view::npos;
         at = bytes.find(kLineFeed, at + 1)) {
        lineFeeds = true;
        // The test for 0 comes first so that bytes[at - 1] cannot reach before the start. One lone
        // line feed settles the matter, since carriage returns were already sought over the whole
        // file.
        if (at == 0 || bytes[at - 1] != kCarriageReturn) {
            loneLineFeeds = true;
            break;
        }
    }
    // Without a carriage return every line feed is alone, so loneLineFeeds counts only in the
    // first case: "a\r\nb\n" is mixed, "a\rb" is crLf, "a\nb" is lineFeed.
    if (carriageReturns) return loneLineFeeds ? LineEnds::mixed : LineEnds::crLf;
    return lineFeeds ? LineEnds::lineFeed : LineEnds::none;
}
}  // namespace

std::optional<TextEncoding> textEncodingNamed(std::string_view name) {
    struct Name {
        std::string_view name;
        TextEncoding encoding;
    };
    // Entries must be in upper case: only the given name is folded before the exact comparison, so
    // a lower-case entry could not match.
    static constexpr Name kNames[] = {
        {"CP437", TextEncoding::codePage437},
        {"IBM437", TextEncoding::codePage437},
        {"437", TextEncoding::codePage437},
        {"UTF-8", TextEncoding::utf8},
        {"UTF8", TextEncoding::utf8},
        {"WINDOWS-1252", TextEncoding::windows1252},
        {"CP1252", TextEncoding::windows1252},
        {"1252", TextEncoding::windows1252},
        {"ISO-8859-1", TextEncoding::windows1252},
        {"LATIN1", TextEncoding::windows1252},
        {"LATIN-1", TextEncoding::windows1252},
    };
    for (const Name& entry : kNames)
        if (upperCase(name) == entry.name) return entry.encoding;
    return std::nullopt;
}

// The finding starts as code page 437 by the rules, so a return that sets no encoding means
// exactly that.
FormatFinding findTextFormat(std::string_view bytes, ForcedEncoding forced) {
    FormatFinding finding;
    TextFormat& format = finding.format;
    format.lineEnds = lineEndsOf(bytes);
    const bool carriageReturns = format.lineEnds == LineEnds::crLf || format.lineEnds == LineEnds::mixed;
    const bool mark = bytes.starts_with(kByteOrderMark);
    if (forced) {
        // A mark turns a forced UTF-8 into the form with the mark, so that reading drops it and
        // writing puts it back.
        format.encoding = *forced == TextEncoding::utf8 && mark ? TextEncoding::utf8WithMark : *forced;
        finding.basis = EncodingBasis::forced;
        return finding;
    }
    // The mark decides before any scan, so a marked file counts as UTF-8 even if later bytes are
    // malformed.
    if (mark) {
        format.encoding = TextEncoding::utf8WithMark;
        return finding;
    }
    const Utf8Scan scan = scanUtf8(bytes);
    if (scan.valid && scan.multiByte) {
        format.encoding = TextEncoding::utf8;
        return finding;
    }
    if (scan.valid) {
        // ASCII alone: a file with carriage returns is the program's kind, code page 437; one
        // without came from a UTF-8 desk (the program never writes such a file, only an empty one).
        if (!carriageReturns && !bytes.empty()) {
            format.encoding = TextEncoding::utf8;
            finding.basis = EncodingBasis::asciiWithoutCr;
        }
        return finding;
    }
    // Bytes that are not valid UTF-8 include at least one beyond ASCII, so there is something to
    // judge here.
    const SingleByteReading reading = judgeSingleByteSets(bytes);
    if (!reading.favoursWindows1252()) return finding;
    // With carriage returns the judgement is only noted in the two flags; encoding and basis stay
    // as they began.
    if (carriageReturns) {
        finding.looksLikeWindows1252 = true;
        finding.lettersLookLikeWindows1252 = reading.lettersDecide;
        return finding;
    }
    format.encoding = TextEncoding::windows1252;
    finding.basis = reading.lettersDecide ? EncodingBasis::accentedLetters : EncodingBasis::punctuation;
    return finding;
}

TextFormat detectTextFormat(std::string_view bytes) {
    return findTextFormat(bytes).format;
}

// Equal encodings settle it without decoding. Different ones may still give the same text: "abc"
// is found as UTF-8, yet decodes to the same bytes as code page 437.
bool readsBackAs(std::string_view bytes, const TextFormat& format, ForcedEncoding forced) {
    const TextFormat found = findTextFormat(bytes, forced).format;
    return found.encoding == format.encoding ||
           decodeText(bytes, found).bytes == decodeText(bytes, format).bytes;
}

std::optional<char32_t> characterNotHeld(std::string_view text, TextEncoding encoding) {
    // Code page 437 text fits its own set, and UTF-8 can hold every glyph, so only Windows-1252
    // needs the search.
    if (encoding != TextEncoding::windows1252) return std::nullopt;
    for (const char byte : text) {
        const auto code = static_cast<unsigned char>(byte);
        if (code >= 0x80 && !windows1252ByteOf(glyphOf(code))) return glyphOf(code);
    }
    return std::nullopt;
}

TextFormat formatForWriting(std::string_view text, const TextFormat& format, ForcedEncoding forced) {
    TextFormat written = format;
    // Mixed line ends and none at all both become CR LF here, before the forced encoding returns,
    // so that holds for forced files too.
    if (written.lineEnds != LineEnds::lineFeed) written.lineEnds = LineEnds::crLf;
    if (forced) return written;
    if (characterNotHeld(text, written.encoding)) {
        written.encoding = TextEncoding::utf8;
        return written;
    }
    // Read back as the file will be read, the bytes must give the text again; UTF-8 always does.
    const std::string bytes = std::string(textPrefix(written)) + encodeText(text, written);
    // The code page 437 bytes C3 A9 are two signs there but one accented letter in UTF-8. Read
    // back they would give a different text, so such a file is written as UTF-8.
    if (!readsBackAs(bytes, written)) written.encoding = TextEncoding::utf8;
    return written;
}

std::string encodingName(TextEncoding encoding) {
    switch (encoding) {
        case TextEncoding::codePage437:
            return "code page 437";
        case TextEncoding::utf8:
            return "UTF-8";
        case TextEncoding::utf8WithMark:
            return "UTF-8 with byte-order mark";
        case TextEncoding::windows1252:
            return "Windows-1252";
    }
    return {};
}

namespace {
std::string withLineEnds(std::string text, LineEnds lineEnds) {
    switch (lineEnds) {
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

// Each text starts with its own space, so it can follow the encoding's name directly, and an empty
// one leaves no gap.
std::string_view basisText(EncodingBasis basis) {
    switch (basis) {
        case EncodingBasis::rules:
            return {};
        case EncodingBasis::asciiWithoutCr:
            return " (plain ASCII so far)";
        case EncodingBasis::accentedLetters:
            return " (from its accented letters)";
        case EncodingBasis::punctuation:
            return " (from its quotation marks and dashes)";
        case EncodingBasis::forced:
            return " (as KOFFERIX_FILE_CHARSET says)";
    }
    return {};
}
}  // namespace

std::string describeTextFormat(const TextFormat& format) {
    return withLineEnds(encodingName(format.encoding), format.lineEnds);
}

// A file holding "abc\n" is described as "UTF-8 (plain ASCII so far), LF line ends".
std::string describeFinding(const FormatFinding& finding) {
    return withLineEnds(encodingName(finding.format.encoding) + std::string(basisText(finding.basis)),
                        finding.format.lineEnds);
}

}  // namespace kofferix
