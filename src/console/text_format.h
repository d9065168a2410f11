// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// How a text file holds its characters and line ends, as read from its bytes, and the conversions
// between such a file and the code page 437 bytes with CR LF line ends that the field reader reads.
namespace kofferix {

// The encoding of a text file.
enum class TextEncoding {
    codePage437,   // one byte a character, as the program writes its files
    utf8,          // UTF-8 without a byte-order mark
    utf8WithMark,  // UTF-8 that begins with the byte-order mark
    windows1252,   // one byte a character, Latin-1 with Windows' additions (curly quotes, dashes, euro)
};

// The encoding every data file is read and written in when one is set (KOFFERIX_FILE_CHARSET), in
// place of the one its bytes suggest; none when it is not set.
using ForcedEncoding = std::optional<TextEncoding>;

// The encoding a name given for it stands for, without regard to the case of letters: "CP437",
// "IBM437" or "437"; "UTF-8" or "UTF8"; "WINDOWS-1252", "CP1252", "1252", "ISO-8859-1", "LATIN1" or
// "LATIN-1" (Latin-1 reads and writes as Windows-1252 does). None for any other name.
std::optional<TextEncoding> textEncodingNamed(std::string_view name);

// The line ends of a text file.
enum class LineEnds {
    crLf,      // it holds carriage returns (and no line feed alone): read byte for byte
    mixed,     // carriage returns, and line feeds alone as well: read byte for byte all the same
    lineFeed,  // line feeds and no carriage return at all: each line feed read as CR LF
    none,      // no line end at all
};

// How a file was found: its encoding and its line ends. A file the program begins is code page 437
// with CR LF.
struct TextFormat {
    TextEncoding encoding = TextEncoding::codePage437;
    LineEnds lineEnds = LineEnds::crLf;
    friend bool operator==(const TextFormat&, const TextFormat&) = default;
};

// What made a file's encoding the one it was taken to be.
enum class EncodingBasis {
    rules,            // a byte-order mark, UTF-8 throughout, or else code page 437
    asciiWithoutCr,   // nothing beyond ASCII and no carriage return: a file of a UTF-8 desk, UTF-8
    accentedLetters,  // Windows-1252: bytes that are letters there but signs in code page 437
    punctuation,      // Windows-1252: bytes that are quotation marks, dashes and the like there
    forced,           // the encoding that was set for every file
};

// How a file was found, and why: its format, what made its encoding, and for a file taken as code
// page 437 whether its bytes beyond ASCII would read better as Windows-1252.
struct FormatFinding {
    TextFormat format;
    EncodingBasis basis = EncodingBasis::rules;
    bool looksLikeWindows1252 = false;
    bool lettersLookLikeWindows1252 = false;  // and whether accented letters say so
};

// The format of a file's bytes. A byte-order mark, or UTF-8 valid throughout that holds at least one
// multi-byte sequence, makes it UTF-8; so does ASCII alone in a file that is not empty and holds no
// carriage return, as a Unix tool writes it. A file with no carriage return whose bytes beyond ASCII
// read better in Windows-1252 than in code page 437 is Windows-1252; any other file is code page 437,
// as the program writes its files: one with carriage returns always, however its bytes look. A file
// with a carriage return anywhere keeps its bytes as they are; one with line feeds alone has them
// read as CR LF. A `forced` encoding stands in place of what the bytes suggest (UTF-8 keeps a mark
// it finds).
FormatFinding findTextFormat(std::string_view bytes, ForcedEncoding forced = {});

// The format findTextFormat finds.
TextFormat detectTextFormat(std::string_view bytes);

// Whether `bytes` are UTF-8 throughout, and whether they hold a multi-byte sequence.
struct Utf8Scan {
    bool valid = true;
    bool multiByte = false;
};
Utf8Scan scanUtf8(std::string_view bytes);

// A character the reading could not keep, which became "?": one code page 437 lacks (`character`
// holds it), or a byte that is not UTF-8 (`character` is kNotUtf8).
struct LostCharacter {
    static constexpr char32_t kNotUtf8 = 0xFFFFFFFF;
    int line = 0;
    char32_t character = kNotUtf8;
};

// The bytes the field reader reads, and what was lost on the way.
struct DecodedText {
    static constexpr std::size_t kLostListed = 100;  // the first ones are listed, the rest counted
    std::string bytes;
    std::vector<LostCharacter> lost;  // in order, at most kLostListed
    std::size_t lostCount = 0;
    // Of the lost ones, those that are characters (not bytes that are no UTF-8), which a save can
    // keep as they stand; and, when there are any, the whole stream again in UTF-8 with these
    // characters as themselves, every other character as its glyph and every line end, quote and
    // comma where `bytes` has it, so that the field reader finds the same fields in both.
    std::size_t keepableCount = 0;
    std::string kept;
};

// How many characters of UTF-8 `text` code page 437 cannot hold, which a reading makes "?".
std::size_t charactersLostIn(std::string_view text);

// UTF-8 text with CR LF line ends (a kept stream's values) in `format`, as encodeText writes code
// page 437 text; none when the format's encoding cannot hold one of its characters.
std::optional<std::string> encodeFromUtf8(std::string_view text, const TextFormat& format);

// `bytes` as code page 437 with CR LF line ends, by `format`: UTF-8 and Windows-1252 characters become
// the code page's bytes (the mark dropped), line feeds alone become CR LF. A character whose code page byte
// would be a control code (such as the glyphs drawn for line ends and Ctrl-Z) is lost like one the code page
// lacks, so that no character can act as a line end or end the data. Only what stands before the
// first Ctrl-Z, the end of the data, is listed as lost.
DecodedText decodeText(std::string_view bytes, const TextFormat& format);

// Code page 437 bytes with CR LF line ends in `format`: as UTF-8 (without the mark) or Windows-1252
// (a character it lacks as "?"), with line feeds alone where the format has them (a carriage return
// alone is left out, so that the file still reads the same way).
std::string encodeText(std::string_view text, const TextFormat& format);

// The format in which code page 437 bytes with CR LF line ends, `text`, are written so that they
// read back as they stand: `format`, with CR LF where the file had no line end to follow, but UTF-8
// (without the mark) where the bytes in `format` would be taken for another encoding when read back
// (code page 437 bytes that look like UTF-8, a file that would then look like Windows-1252), or where
// `format` cannot hold a character. A `forced` encoding is kept whatever the text holds.
TextFormat formatForWriting(std::string_view text, const TextFormat& format, ForcedEncoding forced = {});

// Whether `bytes`, read as a file is read (in the `forced` encoding when one is set), give the same
// text as they give in `format`.
bool readsBackAs(std::string_view bytes, const TextFormat& format, ForcedEncoding forced = {});

// The first character of code page 437 text that `encoding` cannot hold, if any: Windows-1252 lacks
// the lines, blocks and most Greek and maths signs.
std::optional<char32_t> characterNotHeld(std::string_view text, TextEncoding encoding);

// The bytes a file of `format` begins with: the byte-order mark, or nothing.
std::string_view textPrefix(const TextFormat& format);

// A file's bytes as the copy a text editor of this system gets: UTF-8 (without the mark; bytes that
// are not UTF-8 in a UTF-8 file become "?") with line feeds alone as line ends.
std::string editorCopyOf(std::string_view bytes, const TextFormat& format);

// What an edited copy becomes: the file's bytes in `format`, and the characters that could not be
// written (one the file's single-byte set lacks, or bytes of the copy that are not UTF-8), each
// written as "?".
struct EditedFile {
    std::string bytes;
    std::vector<LostCharacter> lost;
};

// The file's bytes from an edited copy (as editorCopyOf makes it), in the file's own `format`: its
// encoding, its mark, and CR LF line ends unless it had line feeds alone.
EditedFile fileFromEditorCopy(std::string_view copy, const TextFormat& format);

// The format as a few words, for a report: "code page 437, CR LF line ends".
std::string describeTextFormat(const TextFormat& format);

// The encoding as its name: "code page 437", "UTF-8", "UTF-8 with byte-order mark", "Windows-1252".
std::string encodingName(TextEncoding encoding);

// How a file was found as a few words, for a report, with what made its encoding where more than
// the rules did: "Windows-1252 (from its accented letters), LF line ends".
std::string describeFinding(const FormatFinding& finding);

}  // namespace kofferix
