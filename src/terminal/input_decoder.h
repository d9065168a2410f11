// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/key.h"
#include "terminal/charset_decoder.h"
#include "terminal/terminfo_keys.h"

// Turns the bytes a terminal sends into the program's key texts: one byte for an ordinary key, the
// byte 0 and a PC scan code for an extended key. Pure: bytes and the ends of bursts in, keys out.
namespace kofferix {

// How long input begun waits for the rest before it is taken as it is: the rest of a key sequence,
// of a character or of the terminal's answer, or the key after an Esc. The terminal reads on for
// this long while the decoder is not ground(), then tells it idle().
inline constexpr std::chrono::milliseconds kKeyWait{25};

// The Alt scan code of a letter or digit typed after Esc ("q" and "Q" give 16), or 0 when it has none.
std::uint8_t altScanCodeOf(char32_t character);

// Decodes the bytes of a terminal. The start of the input that is a sequence of the key table is
// the key it stands for; any other is a character: UTF-8, or in the set given. Esc followed at once
// by a letter is that Alt key; Esc followed at once by an escape sequence the table does not have
// swallows the sequence with a refusal; Esc with nothing after it is the Esc key, decided when the
// burst of input ends.
//
// The terminal's answers to queries are never keys, whether they come in 7-bit form (Esc [) or as
// 8-bit control codes. Control sequences with a private marker (cursor and device attribute reports
// such as Esc [ ? 1 ; 2 c and Esc [ > 0 ; 1 c) or with a reporting final byte (Esc [ 24 ; 1 R and the
// device status, window and mode reports, final n, t, x or $ y), and the strings of operating-system
// commands, device controls and application programs (Esc ] ... ended by BEL or Esc \, Esc P ...
// Esc \, Esc _ ... Esc \), however long, are dropped without a sound; but a report of the default
// foreground, background or cursor colour (Esc ] 11 ; rgb:0000/0000/0000 BEL) is handed on as a
// ColorReport. Esc ] or Esc P with nothing more in the burst is still the keys Esc and "]", or Alt-P.
//
// Text the terminal brackets as pasted (Esc [ 200 ~ ... Esc [ 201 ~) is one paste key with its
// characters in code page 437, up to kPasteLimit of them; key sequences, Esc and DEL and the
// characters the code page lacks are left out of it. A paste whose end does not come within two quiet gaps
// ends there.
class InputDecoder {
public:
    // The most characters a paste keeps; the rest are dropped.
    static constexpr std::size_t kPasteLimit = 4096;

    // A decoder of the keys of `keys`, reading characters in `charset`, or in UTF-8 without one.
    explicit InputDecoder(KeySequences keys = {}, std::unique_ptr<ByteCharset> charset = nullptr);

    // The keys, refusals and colour reports that `bytes` complete, in order. Bytes that may begin a key
    // sequence or a character wait for more.
    std::vector<Decoded> feed(std::string_view bytes);

    // The end of a burst: no more input came within kKeyWait. Takes bytes that began a key sequence
    // as they are, completes a pending Esc and refuses a cut sequence or character.
    std::vector<Decoded> idle();

    // Forgets every byte taken and any Esc, sequence or character begun.
    void reset();

    // Whether nothing is pending: no bytes that begin a key sequence or character, no Esc, sequence
    // or string begun.
    bool ground() const {
        return m_input.empty() && m_state == State::ground && !(m_charset && m_charset->pending());
    }

private:
    // One unit of input: a character, or a sequence of the key table as what it stands for.
    struct Unit {
        std::optional<Decoded> key;
        char32_t character = 0;
        bool is(char32_t c) const { return !key && character == c; }
    };

    enum class State {
        ground,
        afterEscape,
        controlSequence,
        singleShift,
        stringStart,
        string,
        stringEscape,
        paste
    };
    void decodeInput(bool cutShort, std::vector<Decoded>& out);
    void feedByte(std::uint8_t byte, std::vector<Decoded>& out);
    void feedUnit(const Unit& unit, std::vector<Decoded>& out);
    void decodeGround(const Unit& unit, std::vector<Decoded>& out);
    void startString();
    void endString(std::vector<Decoded>& out);
    void startControlSequence();
    bool isReply(char32_t finalByte) const;
    void introducerAsKeys(std::vector<Decoded>& out) const;
    void pasteUnit(char32_t c, std::vector<Decoded>& out);
    void addPasted(char32_t c);
    void endPaste(std::vector<Decoded>& out);

    KeySequences m_keys;
    std::optional<CharsetDecoder> m_charset;
    std::string m_input;  // bytes taken and not yet decoded: the beginning of a sequence or character
    State m_state = State::ground;
    bool m_stringCarried = false;  // the string under way has gone on across one quiet gap
    int m_sequenceLength = 0;
    bool m_privateMarker = false;       // the control sequence began with one of < = > ?
    bool m_dollar = false;              // the control sequence holds the intermediate byte $
    char32_t m_stringIntroducer = 0;    // the character after Esc that began a string: ], P or _
    std::string m_stringText;           // the beginning of the string under way, as far as a report goes
    std::string m_parameters;           // the parameter bytes of the control sequence under way
    std::string m_paste;                // the text of the paste under way, in code page 437
    std::size_t m_pasteEndMatched = 0;  // how much of the paste's end marker has come
    bool m_pasteCarried = false;        // the paste under way has gone on across one quiet gap
};

}  // namespace kofferix
