#pragma once

#include <deque>
#include <functional>
#include <string>

#include "console/key.h"
#include "platform/key_decoder.h"
#include "platform/terminal_charset.h"
#include "platform/terminfo_keys.h"

// The keyboard side of the terminal session: the bytes read from the terminal, turned into keys by
// the terminal's key table and the key decoder, and the keys decoded and not yet taken.
namespace kofferix {

class TerminalInput {
public:
    // Reads `inputFd`, whose keys come in `charset`; `typedAhead` are bytes read before, decoded first.
    TerminalInput(int inputFd, TerminalCharset charset, std::string typedAhead);

    // Called after each batch of decoded input with whether the batch held input no key has; the
    // session rings the bell for it and drops keys it cannot act on.
    using Delivered = std::function<void(bool refused)>;

    // Decodes what the terminal has without waiting, up to the first complete key; returns whether
    // anything at all was read. With `inputWaiting` (the terminal said so), the first read goes
    // straight to the terminal instead of asking it again.
    bool readAvailable(bool inputWaiting, const Delivered& delivered);

    // Whether bytes read from the terminal wait to be decoded.
    bool hasUndecodedBytes() const { return !m_input.empty(); }

    // The keys decoded and not yet taken.
    std::deque<Key>& keys() { return m_keys; }

    // Forgets every byte and key read and any sequence begun.
    void clear();

private:
    bool readTerminal(int waitMs);
    bool readUnit(CursesInput& unit, bool inputWaiting);
    void prepareKeys();

    int m_inputFd;
    TerminalCharset m_charset;
    // The sequences of the terminal's keys, and the bytes read from it and not yet decoded.
    KeySequences m_keySequences;
    bool m_keysPrepared = false;
    KeyDecoder m_decoder;
    std::string m_input;
    std::deque<Key> m_keys;
};

}  // namespace kofferix
