#include "platform/key_decoder.h"

#include <array>
#include <string>

#include "console/code_page.h"
#include "platform/curses_api.h"

namespace kofferix {
namespace {

struct KeyCodeScan {
    int code;
    std::uint8_t scanCode;
};

// The curses key codes of the extended keys and their PC scan codes. Shifted cursor keys give the
// unshifted key's code, as on the PC; the keypad's corner keys are Home, PgUp, End and PgDn.
// clang-format off
constexpr std::array<KeyCodeScan, 40> kKeyCodes = {{
    {KEY_UP, 72},         {KEY_DOWN, 80},      {KEY_LEFT, 75},        {KEY_RIGHT, 77},       // arrows
    {KEY_HOME, 71},       {KEY_END, 79},       {KEY_PPAGE, 73},       {KEY_NPAGE, 81},       // paging
    {KEY_IC, 82},         {KEY_DC, 83},        {KEY_BTAB, 15},        {KEY_B2, 76},          // editing, keypad 5
    {KEY_A1, 71},         {KEY_A3, 73},        {KEY_C1, 79},          {KEY_C3, 81},          // keypad corners
    {KEY_FIND, 71},       {KEY_SELECT, 79},    {KEY_SR, 72},          {KEY_SF, 80},          // vt220 keys, Shift-Up/Down
    {KEY_SLEFT, 75},      {KEY_SRIGHT, 77},    {KEY_SHOME, 71},       {KEY_SEND, 79},        // Shift with arrows
    {KEY_SPREVIOUS, 73},  {KEY_SNEXT, 81},     {KEY_SIC, 82},         {KEY_SDC, 83},         // Shift with paging
    {KEY_F(1), 59},       {KEY_F(2), 60},      {KEY_F(3), 61},        {KEY_F(4), 62},        // F1-F4
    {KEY_F(5), 63},       {KEY_F(6), 64},      {KEY_F(7), 65},        {KEY_F(8), 66},        // F5-F8
    {KEY_F(9), 67},       {KEY_F(10), 68},     {KEY_F(11), 133},      {KEY_F(12), 134},      // F9-F12
}};
// clang-format on

// Function keys 13 to 60 as xterm numbers them: Shift (13-24), Ctrl (25-36), Ctrl-Shift (37-48, no
// scan codes) and Alt (49-60) with F1-F12; 0 for a key without a scan code.
// clang-format off
constexpr std::array<std::uint8_t, 48> kModifiedFunctionKeys = {
     84,  85,  86,  87,  88,  89,  90,  91,  // Shift-F1 to Shift-F8
     92,  93, 135, 136,  94,  95,  96,  97,  // Shift-F9 to Shift-F12, Ctrl-F1 to Ctrl-F4
     98,  99, 100, 101, 102, 103, 137, 138,  // Ctrl-F5 to Ctrl-F12
      0,   0,   0,   0,   0,   0,   0,   0,  // Ctrl-Shift-F1 to Ctrl-Shift-F8
      0,   0,   0,   0, 104, 105, 106, 107,  // Ctrl-Shift-F9 to Ctrl-Shift-F12, Alt-F1 to Alt-F4
    108, 109, 110, 111, 112, 113, 139, 140,  // Alt-F5 to Alt-F12
};
// clang-format on

// The Alt scan codes of the keys a to z (the PC numbers them by their place on the keyboard).
// clang-format off
constexpr std::array<std::uint8_t, 26> kAltLetters = {
    30, 48, 46, 32, 18, 33, 34, 35,  // a-h
    23, 36, 37, 38, 50, 49, 24, 25,  // i-p
    16, 19, 31, 20, 22, 47, 17, 45,  // q-x
    21, 44,                          // y-z
};
// clang-format on

Decoded keyOf(std::string text) {
    return Key::typed(std::move(text));
}
Decoded extendedKeyOf(std::uint8_t scanCode) {
    return Key::extended(scanCode);
}
Decoded refusal() {
    return Refusal{};
}

constexpr std::uint32_t kEscape = 27;
constexpr std::uint32_t kBell = 7;
// The 8-bit control codes that begin and end the terminal's answers.
constexpr std::uint32_t kDeviceControlString = 0x90;
constexpr std::uint32_t kControlSequenceIntroducer = 0x9B;
constexpr std::uint32_t kStringTerminator = 0x9C;
constexpr std::uint32_t kOperatingSystemCommand = 0x9D;
constexpr std::uint32_t kApplicationProgramCommand = 0x9F;
// Stands for a byte of a set the decoder cannot read: no key has it.
constexpr std::uint32_t kNoCharacter = 0xFFFD;

void append(std::vector<Decoded>& out, std::vector<Decoded> more) {
    for (auto& result : more)
        out.push_back(std::move(result));
}

}  // namespace

const std::vector<ModifiedKey>& modifiedKeys() {
    static const std::vector<ModifiedKey> keys = {
        {"kLFT5", "\033[1;5D", 115}, {"kRIT5", "\033[1;5C", 116}, {"kHOM5", "\033[1;5H", 119},
        {"kEND5", "\033[1;5F", 117}, {"kUP5", "\033[1;5A", 141},  {"kDN5", "\033[1;5B", 145},
        {"kPRV5", "\033[5;5~", 132}, {"kNXT5", "\033[6;5~", 118}, {"kIC5", "\033[2;5~", 146},
        {"kDC5", "\033[3;5~", 147},  {"kLFT3", "\033[1;3D", 155}, {"kRIT3", "\033[1;3C", 157},
        {"kUP3", "\033[1;3A", 152},  {"kDN3", "\033[1;3B", 160},  {"kHOM3", "\033[1;3H", 151},
        {"kEND3", "\033[1;3F", 159}, {"kPRV3", "\033[5;3~", 153}, {"kNXT3", "\033[6;3~", 161},
        {"kIC3", "\033[2;3~", 162},  {"kDC3", "\033[3;3~", 163},
    };
    return keys;
}

const std::vector<std::pair<const char*, int>>& commonKeySequences() {
    static const std::vector<std::pair<const char*, int>> sequences = {
        {"\033[A", KEY_UP},     {"\033[B", KEY_DOWN},   {"\033[C", KEY_RIGHT}, {"\033[D", KEY_LEFT},
        {"\033[H", KEY_HOME},   {"\033[F", KEY_END},    {"\033OA", KEY_UP},    {"\033OB", KEY_DOWN},
        {"\033OC", KEY_RIGHT},  {"\033OD", KEY_LEFT},   {"\033OH", KEY_HOME},  {"\033OF", KEY_END},
        {"\033[1~", KEY_HOME},  {"\033[2~", KEY_IC},    {"\033[3~", KEY_DC},   {"\033[4~", KEY_END},
        {"\033[5~", KEY_PPAGE}, {"\033[6~", KEY_NPAGE}, {"\033[7~", KEY_HOME}, {"\033[8~", KEY_END},
    };
    return sequences;
}

std::uint8_t altScanCodeOf(char32_t character) {
    if (character >= U'a' && character <= U'z') return kAltLetters[character - U'a'];
    if (character >= U'A' && character <= U'Z') return kAltLetters[character - U'A'];
    if (character >= U'1' && character <= U'9') return static_cast<std::uint8_t>(120 + (character - U'1'));
    if (character == U'0') return 129;
    if (character == U'-') return 130;
    if (character == U'=') return 131;
    return 0;
}

KeyDecoder::KeyDecoder(std::vector<std::pair<int, std::uint8_t>> modifiedKeyCodes)
    : m_modifiedKeyCodes(std::move(modifiedKeyCodes)) {}

void KeyDecoder::useCharset(CharsetDecoder charset) {
    m_charset.emplace(std::move(charset));
}

void KeyDecoder::reset() {
    m_state = State::ground;
    if (m_charset) m_charset->reset();
}

Decoded KeyDecoder::decodeKeyCode(std::uint32_t code) const {
    const int c = static_cast<int>(code);
    if (c == KEY_BACKSPACE) return keyOf("\b");
    if (c == KEY_ENTER) return keyOf("\r");
    if (c == KEY_SUSPEND) return keyOf("\x1A");  // the console names Ctrl-Z its suspend key
    for (const auto& entry : kKeyCodes)
        if (entry.code == c) return extendedKeyOf(entry.scanCode);
    if (c >= KEY_F(13) && c <= KEY_F(60)) {
        const std::uint8_t scan = kModifiedFunctionKeys[static_cast<std::size_t>(c - KEY_F(13))];
        return scan == 0 ? refusal() : extendedKeyOf(scan);
    }
    for (const auto& [keyCode, scan] : m_modifiedKeyCodes)
        if (keyCode == c) return extendedKeyOf(scan);
    return refusal();
}

void KeyDecoder::decodeGround(CursesInput input, std::vector<Decoded>& out) {
    if (input.kind == CursesInput::Kind::keyCode) {
        out.push_back(decodeKeyCode(input.value));
        return;
    }
    const std::uint32_t c = input.value;
    if (c == 0) {
        out.push_back(extendedKeyOf(3));  // Ctrl-@ is the PC's NUL key
    } else if (c == 127) {
        out.push_back(keyOf("\b"));  // the terminal's Backspace
    } else if (c < 128) {
        out.push_back(keyOf(std::string(1, static_cast<char>(c))));
    } else if (c == kControlSequenceIntroducer) {
        startControlSequence();
    } else if (c == kDeviceControlString || c == kOperatingSystemCommand || c == kApplicationProgramCommand) {
        m_state = State::string;
        m_stringCarried = false;
    } else if (c == kStringTerminator) {
        // the end of a string whose beginning went by: nothing to do
    } else if (const auto code = codeOfGlyph(static_cast<char32_t>(c))) {
        out.push_back(keyOf(std::string(1, static_cast<char>(*code))));
    } else {
        out.push_back(refusal());
    }
}

void KeyDecoder::startControlSequence() {
    m_state = State::controlSequence;
    m_sequenceLength = 0;
    m_privateMarker = false;
    m_dollar = false;
}

void KeyDecoder::feedByte(std::uint8_t byte, std::vector<Decoded>& out) {
    if (!m_charset || (byte < 0x80 && !m_charset->pending())) {
        append(out, feed({CursesInput::Kind::character, byte < 0x80 ? byte : kNoCharacter}));
        return;
    }
    const CharsetDecoder::Result result = m_charset->feed(byte);
    switch (result.kind) {
        case CharsetDecoder::Result::Kind::pending:
            return;
        case CharsetDecoder::Result::Kind::character:
            append(out, feed({CursesInput::Kind::character, result.character}));
            return;
        case CharsetDecoder::Result::Kind::invalid:
            out.push_back(refusal());
            // An ASCII byte that cut a character short is a key of its own.
            if (byte < 0x80) append(out, feed({CursesInput::Kind::character, byte}));
            return;
    }
}

// Whether a control sequence ending in `finalByte` is the terminal's answer to a query.
bool KeyDecoder::isReply(std::uint32_t finalByte) const {
    if (m_privateMarker) return true;
    if (finalByte == 'y') return m_dollar;
    return finalByte == 'R' || finalByte == 'c' || finalByte == 'n' || finalByte == 't' || finalByte == 'x';
}

// The introducer of a string that turned out to be typed keys: Alt-P, or Esc and the character.
void KeyDecoder::introducerAsKeys(std::vector<Decoded>& out) const {
    if (const std::uint8_t scan = altScanCodeOf(static_cast<char32_t>(m_stringIntroducer))) {
        out.push_back(extendedKeyOf(scan));
        return;
    }
    out.push_back(keyOf("\x1b"));
    out.push_back(keyOf(std::string(1, static_cast<char>(m_stringIntroducer))));
}

std::vector<Decoded> KeyDecoder::feed(CursesInput input) {
    std::vector<Decoded> out;
    if (input.kind == CursesInput::Kind::byte) {
        feedByte(static_cast<std::uint8_t>(input.value), out);
        return out;
    }
    const bool isChar = input.kind == CursesInput::Kind::character;
    switch (m_state) {
        case State::ground:
            if (isChar && input.value == kEscape) {
                m_state = State::afterEscape;
            } else {
                decodeGround(input, out);
            }
            return out;
        case State::afterEscape:
            if (isChar && input.value == kEscape) {
                out.push_back(keyOf("\x1b"));  // the first of two Esc keys; the second waits
                return out;
            }
            if (isChar && input.value == '[') {
                startControlSequence();
                return out;
            }
            if (isChar && input.value == 'O') {
                m_state = State::singleShift;
                return out;
            }
            if (isChar && (input.value == ']' || input.value == 'P' || input.value == '_')) {
                m_state = State::stringStart;
                m_stringIntroducer = input.value;
                return out;
            }
            m_state = State::ground;
            if (isChar) {
                if (const std::uint8_t scan = altScanCodeOf(static_cast<char32_t>(input.value))) {
                    out.push_back(extendedKeyOf(scan));
                    return out;
                }
            }
            out.push_back(keyOf("\x1b"));
            decodeGround(input, out);
            return out;
        case State::controlSequence: {
            // Parameter and intermediate bytes continue the sequence; a final byte ends it.
            if (isChar && input.value >= 0x20 && input.value <= 0x3F && ++m_sequenceLength < 32) {
                if (m_sequenceLength == 1 && input.value >= 0x3C) m_privateMarker = true;
                if (input.value == '$') m_dollar = true;
                return out;
            }
            m_state = State::ground;
            const bool isFinal = isChar && input.value >= 0x40 && input.value <= 0x7E;
            if (!(isFinal && isReply(input.value)) && !m_privateMarker) out.push_back(refusal());
            if (!isFinal) append(out, feed(input));
            return out;
        }
        case State::singleShift:
            m_state = State::ground;
            out.push_back(refusal());
            if (!(isChar && input.value >= 0x20 && input.value <= 0x7E)) append(out, feed(input));
            return out;
        case State::stringStart:
            if (!isChar) {  // a key the library knew: the Esc and its character were typed
                m_state = State::ground;
                introducerAsKeys(out);
                decodeGround(input, out);
                return out;
            }
            m_state = State::string;
            m_stringCarried = false;
            return feed(input);
        case State::string:
            if (!isChar) {
                m_state = State::ground;
                decodeGround(input, out);
            } else if (input.value == kEscape) {
                m_state = State::stringEscape;
            } else if (input.value == kBell || input.value == kStringTerminator) {
                m_state = State::ground;
            }
            return out;
        case State::stringEscape:
            if (isChar && input.value == '\\') {
                m_state = State::ground;  // the string's end
                return out;
            }
            m_state = State::afterEscape;  // the Esc begins something new
            return feed(input);
    }
    return out;
}

std::vector<Decoded> KeyDecoder::idle() {
    std::vector<Decoded> out;
    switch (m_state) {
        case State::ground:
            break;
        case State::string:
            // A reply may arrive in two bursts, so a string goes on in the next one; but no further:
            // an introducer typed by hand must not swallow the keys that follow it for good.
            if (!m_stringCarried) {
                m_stringCarried = true;
                return out;
            }
            break;
        case State::afterEscape:
        case State::stringEscape:
            out.push_back(keyOf("\x1b"));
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
