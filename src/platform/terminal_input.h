// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "console/key.h"
#include "platform/terminal_charset.h"
#include "terminal/input_decoder.h"
#include "terminal/terminfo_keys.h"

// The keyboard side of the terminal session: the bytes read from the terminal, handed to the key
// decoder with the terminal's key table, and the keys decoded and not yet taken.
namespace kofferix {

class TerminalInput {
public:
    // Reads `inputFd`, whose keys come in `charset`; `typedAhead` are bytes read before, decoded first.
    // `keyCapabilities` are the key capabilities of the terminal's entry, the first `predefinedKeys`
    // of them predefined.
    TerminalInput(int inputFd, TerminalCharset charset, std::string typedAhead,
                  std::vector<Capability> keyCapabilities, std::size_t predefinedKeys);

    // Called after each batch of decoded input with whether the batch held input no key has; the
    // session rings the bell for it and drops keys it cannot act on.
    using Delivered = std::function<void(bool refused)>;

    // Called with each colour report among the input: the terminal's answer to a query, no key.
    using Reported = std::function<void(const ColorReport&)>;
    void onColorReport(Reported reported) { m_reported = std::move(reported); }

    // Decodes what the terminal has without waiting, up to the first keys complete, which are
    // delivered at once; input begun with no key before it waits a little for its rest (kKeyWait),
    // input begun after keys waits for the next call. Returns whether anything at all was read. With
    // `inputWaiting` (the terminal said so), the first read goes straight to the terminal instead of
    // asking it again.
    bool readAvailable(bool inputWaiting, const Delivered& delivered);

    // Whether bytes read from the terminal wait to be decoded, or input begun waits for its rest.
    bool hasUndecodedBytes() const { return !m_typedAhead.empty() || !m_decoder.ground(); }

    // The keys decoded and not yet taken.
    std::deque<Key>& keys() { return m_keys; }

    // Forgets every byte and key read and any sequence begun.
    void clear();

private:
    bool readTerminal(int waitMs, const Delivered& delivered);
    void deliver(std::vector<Decoded> results, const Delivered& delivered);
    void prepareKeys();

    int m_inputFd;
    TerminalCharset m_charset;
    std::string m_typedAhead;
    std::vector<Capability> m_keyCapabilities;
    std::size_t m_predefinedKeys;
    bool m_keysPrepared = false;
    InputDecoder m_decoder;
    std::deque<Key> m_keys;
    Reported m_reported;
};

}  // namespace kofferix
