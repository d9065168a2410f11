// SPDX-License-Identifier: MIT
#include "terminal/input_decoder.h"

#include <array>
#include <utility>

#include "console/code_page.h"
#include "console/utf8.h"

namespace kofferix {
namespace {

// The Alt scan codes of the keys a to z (the PC numbers them by their place on the keyboard).
// clang-format off
constexpr std::array<std::uint8_t, 26> kAltLetters = {
    30, 48, 46, 32, 18, 33, 34, 35,  // a-h
    23, 36, 37, 38, 50, 49, 24, 25,  // i-p
    16, 19, 31, 20, 22, 47, 17, 45,  // q-x
    21, 44,                          // y-z
};
// clang-format on

Decoded keyOf(char32_t character) {
    return Key::typed(std::string(1, static_cast<char>(character)));
}
Decoded extendedKeyOf(std::uint8_t scanCode) {
    return Key::extended(scanCode);
}
Decoded refusal() {
    return Refusal{};
}

constexpr char32_t kEscape = 27;
constexpr char32_t kBell = 7;
// The 8-bit control codes that begin and end the terminal's answers.
constexpr char32_t kDeviceControlString = 0x90;
constexpr char32_t kControlSequenceIntroducer = 0x9B;
constexpr char32_t kStringTerminator = 0x9C;
constexpr char32_t kOperatingSystemCommand = 0x9D;
constexpr char32_t kApplicationProgramCommand = 0x9F;
// Stands for bytes that are no character: no key has it.
constexpr char32_t kNoCharacter = 0xFFFD;
// The parameters of the control sequences (final byte ~) that begin and end a paste, and the end
// as the characters that come.
constexpr std::string_view kPasteStart = "200";
constexpr std::string_view kPasteEnd = "201";
constexpr std::u32string_view kPasteEndMarker = U"\x1b[201~";
// The longest string that may be a colour report ("12;rgb:ffff/ffff/ffff" and some room).
constexpr std::size_t kLongestReport = 32;

}  // namespace

std::uint8_t altScanCodeOf(char32_t character) {
    if (character >= U'a' && character <= U'z') return kAltLetters[character - U'a'];
    if (character >= U'A' && character <= U'Z') return kAltLetters[character - U'A'];
    if (character >= U'1' && character <= U'9') return static_cast<std::uint8_t>(120 + (character - U'1'));
    if (character == U'0') return 129;
    if (character == U'-') return 130;
    if (character == U'=') return 131;
    return 0;
}

InputDecoder::InputDecoder(KeySequences keys, std::unique_ptr<ByteCharset> charset)
    : m_keys(std::move(keys)) {
    if (charset != nullptr) m_charset.emplace(std::move(charset));
}

void InputDecoder::reset() {
    m_input.clear();
    m_state = State::ground;
    m_stringText.clear();
    m_paste.clear();
    m_pasteEndMatched = 0;
    if (m_charset) m_charset->reset();
}

std::vector<Decoded> InputDecoder::feed(std::string_view bytes) {
    std::vector<Decoded> out;
    m_input.append(bytes);
    decodeInput(false, out);
    return out;
}

// Decodes the bytes taken into units: a key sequence of the table, else a character (or, for a set
// other than UTF-8, a byte). Bytes that begin a key sequence or a character wait for more, unless
// `cutShort`: then they are the bytes they are.
void InputDecoder::decodeInput(bool cutShort, std::vector<Decoded>& out) {
    std::size_t at = 0;
    while (at < m_input.size()) {
        const std::string_view rest = std::string_view(m_input).substr(at);
        KeySequences::Match match = m_keys.match(rest);
        if (match.kind == KeySequences::Match::Kind::key) {
            at += match.length;
            feedUnit({std::move(match.key), 0}, out);
            continue;
        }
        if (match.kind == KeySequences::Match::Kind::partial && !cutShort) break;
        if (m_charset) {
            ++at;
            feedByte(static_cast<std::uint8_t>(rest.front()), out);
            continue;
        }
        const Utf8Character read = firstUtf8Character(rest);
        if (read.kind == Utf8Character::Kind::incomplete && !cutShort) break;
        if (read.kind != Utf8Character::Kind::character) {
            // Bytes that are no character stand for a character no key has.
            at += read.kind == Utf8Character::Kind::invalid ? 1 : rest.size();
            feedUnit({std::nullopt, kNoCharacter}, out);
            continue;
        }
        at += read.length;
        feedUnit({std::nullopt, read.character}, out);
    }
    m_input.erase(0, at);
}

void InputDecoder::feedByte(std::uint8_t byte, std::vector<Decoded>& out) {
    if (byte < 0x80 && !m_charset->pending()) {
        feedUnit({std::nullopt, byte}, out);
        return;
    }
    const CharsetResult result = m_charset->feed(byte);
    switch (result.kind) {
        case CharsetResult::Kind::pending:
            return;
        case CharsetResult::Kind::character:
            feedUnit({std::nullopt, result.character}, out);
            return;
        case CharsetResult::Kind::invalid:
            out.push_back(refusal());
            // An ASCII byte that cut a character short is a key of its own.
            if (byte < 0x80) feedUnit({std::nullopt, byte}, out);
            return;
    }
}

void InputDecoder::decodeGround(const Unit& unit, std::vector<Decoded>& out) {
    if (unit.key) {
        out.push_back(*unit.key);
        return;
    }
    const char32_t c = unit.character;
    if (c == 0) {
        out.push_back(extendedKeyOf(3));  // Ctrl-@ is the PC's NUL key
    } else if (c == 127) {
        out.push_back(keyOf('\b'));  // the terminal's Backspace
    } else if (c < 128) {
        out.push_back(keyOf(c));
    } else if (c == kControlSequenceIntroducer) {
        startControlSequence();
    } else if (c == kDeviceControlString || c == kOperatingSystemCommand || c == kApplicationProgramCommand) {
        m_stringIntroducer = c == kOperatingSystemCommand ? U']' : c == kDeviceControlString ? U'P' : U'_';
        startString();
    } else if (c == kStringTerminator) {
        // the end of a string whose beginning went by: nothing to do
    } else if (const auto code = codeOfGlyph(c)) {
        out.push_back(keyOf(*code));
    } else {
        out.push_back(refusal());
    }
}

void InputDecoder::startString() {
    m_state = State::string;
    m_stringCarried = false;
    m_stringText.clear();
}

// The end of a string: an operating-system command that is a colour report is handed on as one.
void InputDecoder::endString(std::vector<Decoded>& out) {
    m_state = State::ground;
    if (m_stringIntroducer != U']' || m_stringText.size() > kLongestReport) return;
    if (const std::optional<ColorReport> report = colorReportOf(m_stringText))
        out.emplace_back(std::in_place_type<ColorReport>, *report);
}

void InputDecoder::startControlSequence() {
    m_state = State::controlSequence;
    m_parameters.clear();
    m_sequenceLength = 0;
    m_privateMarker = false;
    m_dollar = false;
}

// Whether a control sequence ending in `finalByte` is the terminal's answer to a query.
bool InputDecoder::isReply(char32_t finalByte) const {
    if (m_privateMarker) return true;
    if (finalByte == 'y') return m_dollar;
    return finalByte == 'R' || finalByte == 'c' || finalByte == 'n' || finalByte == 't' || finalByte == 'x';
}

// The introducer of a string that turned out to be typed keys: Alt-P, or Esc and the character.
void InputDecoder::introducerAsKeys(std::vector<Decoded>& out) const {
    if (const std::uint8_t scan = altScanCodeOf(m_stringIntroducer)) {
        out.push_back(extendedKeyOf(scan));
        return;
    }
    out.push_back(keyOf(kEscape));
    out.push_back(keyOf(m_stringIntroducer));
}

void InputDecoder::feedUnit(const Unit& unit, std::vector<Decoded>& out) {
    const bool isChar = !unit.key;
    const char32_t c = unit.character;
    switch (m_state) {
        case State::ground:
            if (unit.is(kEscape)) {
                m_state = State::afterEscape;
            } else {
                decodeGround(unit, out);
            }
            return;
        case State::afterEscape:
            if (unit.is(kEscape)) {
                out.push_back(keyOf(kEscape));  // the first of two Esc keys; the second waits
                return;
            }
            if (unit.is('[')) {
                startControlSequence();
                return;
            }
            if (unit.is('O')) {
                m_state = State::singleShift;
                return;
            }
            if (unit.is(']') || unit.is('P') || unit.is('_')) {
                m_state = State::stringStart;
                m_stringIntroducer = c;
                return;
            }
            m_state = State::ground;
            if (isChar) {
                if (const std::uint8_t scan = altScanCodeOf(c)) {
                    out.push_back(extendedKeyOf(scan));
                    return;
                }
            }
            out.push_back(keyOf(kEscape));
            decodeGround(unit, out);
            return;
        case State::controlSequence: {
            // Parameter and intermediate bytes continue the sequence; a final byte ends it.
            if (isChar && c >= 0x20 && c <= 0x3F && ++m_sequenceLength < 32) {
                if (m_sequenceLength == 1 && c >= 0x3C) m_privateMarker = true;
                if (c == '$') m_dollar = true;
                m_parameters.push_back(static_cast<char>(c));
                return;
            }
            m_state = State::ground;
            const bool isFinal = isChar && c >= 0x40 && c <= 0x7E;
            if (isFinal && c == '~' && m_parameters == kPasteStart) {
                m_state = State::paste;
                m_paste.clear();
                m_pasteEndMatched = 0;
                m_pasteCarried = false;
                return;
            }
            if (isFinal && c == '~' && m_parameters == kPasteEnd) return;  // an end whose start went by
            if (!(isFinal && isReply(c)) && !m_privateMarker) out.push_back(refusal());
            if (!isFinal) feedUnit(unit, out);
            return;
        }
        case State::singleShift:
            m_state = State::ground;
            out.push_back(refusal());
            if (!(isChar && c >= 0x20 && c <= 0x7E)) feedUnit(unit, out);
            return;
        case State::stringStart:
            if (!isChar) {  // a key of the table: the Esc and its character were typed
                m_state = State::ground;
                introducerAsKeys(out);
                decodeGround(unit, out);
                return;
            }
            startString();
            feedUnit(unit, out);
            return;
        case State::string:
            if (!isChar) {
                m_state = State::ground;
                decodeGround(unit, out);
            } else if (c == kEscape) {
                m_state = State::stringEscape;
            } else if (c == kBell || c == kStringTerminator) {
                endString(out);
            } else if (m_stringText.size() <= kLongestReport) {
                // Only the beginning is kept, enough to tell a report; a character beyond ASCII
                // makes it none.
                m_stringText.push_back(c < 0x80 ? static_cast<char>(c) : '\x01');
            }
            return;
        case State::paste:
            if (isChar) pasteUnit(c, out);  // a key sequence among pasted text is no typing
            return;
        case State::stringEscape:
            if (unit.is('\\')) {
                endString(out);
                return;
            }
            m_state = State::afterEscape;  // the Esc begins something new
            feedUnit(unit, out);
            return;
    }
}

// A character of a paste, or of the marker that ends it.
void InputDecoder::pasteUnit(char32_t c, std::vector<Decoded>& out) {
    m_pasteCarried = false;
    if (c == kPasteEndMarker[m_pasteEndMatched]) {
        if (++m_pasteEndMatched == kPasteEndMarker.size()) endPaste(out);
        return;
    }
    // What looked like the end marker was pasted text.
    for (std::size_t i = 0; i < m_pasteEndMatched; ++i)
        addPasted(kPasteEndMarker[i]);
    m_pasteEndMatched = c == kPasteEndMarker[0] ? 1 : 0;
    if (m_pasteEndMatched == 0) addPasted(c);
}

void InputDecoder::addPasted(char32_t c) {
    if (m_paste.size() >= kPasteLimit) return;
    if (c == 127 || c == kEscape) return;  // no character of a text: the rest of a sequence may be
    if (c < 128) {
        m_paste.push_back(static_cast<char>(c));
    } else if (const auto code = codeOfGlyph(c)) {
        m_paste.push_back(static_cast<char>(*code));
    }
}

void InputDecoder::endPaste(std::vector<Decoded>& out) {
    out.push_back(Key::pasted(std::move(m_paste)));
    m_paste.clear();
    m_pasteEndMatched = 0;
    m_state = State::ground;
}

std::vector<Decoded> InputDecoder::idle() {
    std::vector<Decoded> out;
    decodeInput(true, out);
    switch (m_state) {
        case State::ground:
            break;
        case State::paste:
            // A long paste may pause once; a paste whose end never comes must not swallow the keys
            // typed after it.
            if (!m_pasteCarried) {
                m_pasteCarried = true;
                return out;
            }
            endPaste(out);
            return out;
        case State::string:
        case State::stringEscape:
            // A reply may arrive in two bursts, so a string goes on in the next one, even between
            // the two bytes of its end; but no further: an introducer typed by hand must not swallow
            // the keys that follow it for good.
            if (!m_stringCarried) {
                m_stringCarried = true;
                return out;
            }
            if (m_state == State::stringEscape) out.push_back(keyOf(kEscape));
            break;
        case State::afterEscape:
            out.push_back(keyOf(kEscape));
            break;
        case State::controlSequence:
            if (!m_privateMarker) out.push_back(refusal());
            break;
        case State::singleShift:
            out.push_back(extendedKeyOf(altScanCodeOf(U'O')));  // Esc and O alone: Alt-O
            break;
        case State::stringStart:
            introducerAsKeys(out);
            break;
    }
    m_state = State::ground;
    if (m_charset && m_charset->pending()) {
        m_charset->reset();
        out.push_back(refusal());  // a character cut short
    }
    return out;
}

}  // namespace kofferix
