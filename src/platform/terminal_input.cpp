// SPDX-License-Identifier: MIT
#include "platform/terminal_input.h"

#include <poll.h>
#include <unistd.h>

#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "platform/iconv_charset.h"
#include "terminal/terminfo_keys.h"

namespace kofferix {
namespace {

// The most bytes taken from the terminal in one read.
constexpr std::size_t kReadSize = 256;

}  // namespace

TerminalInput::TerminalInput(int inputFd, TerminalCharset charset, std::string typedAhead,
                             std::vector<Capability> keyCapabilities, std::size_t predefinedKeys)
    : m_inputFd(inputFd),
      m_charset(std::move(charset)),
      m_typedAhead(std::move(typedAhead)),
      m_keyCapabilities(std::move(keyCapabilities)),
      m_predefinedKeys(predefinedKeys) {}

void TerminalInput::clear() {
    m_typedAhead.clear();
    m_keys.clear();
    m_decoder.reset();
}

void TerminalInput::deliver(std::vector<Decoded> results, const Delivered& delivered) {
    bool refused = false;
    for (Decoded& result : results) {
        if (Key* key = std::get_if<Key>(&result)) {
            m_keys.push_back(std::move(*key));
        } else if (const ColorReport* report = std::get_if<ColorReport>(&result)) {
            if (m_reported) m_reported(*report);
        } else {
            refused = true;
        }
    }
    delivered(refused);
}

// Reads what the terminal has for `waitMs` milliseconds at most (-1: until it has something) and
// decodes it; returns whether anything came.
bool TerminalInput::readTerminal(int waitMs, const Delivered& delivered) {
    if (waitMs >= 0) {
        pollfd fd = {m_inputFd, POLLIN, 0};
        if (poll(&fd, 1, waitMs) <= 0 || (fd.revents & POLLIN) == 0) return false;
    }
    char bytes[kReadSize];
    const ssize_t got = read(m_inputFd, bytes, sizeof bytes);
    if (got <= 0) return false;
    deliver(m_decoder.feed(std::string_view(bytes, static_cast<std::size_t>(got))), delivered);
    return true;
}

// The key table and the decoder, made before the first key is read rather than before the
// first frame: the screen shows sooner, and keys typed meanwhile wait in the terminal.
void TerminalInput::prepareKeys() {
    if (m_keysPrepared) return;
    m_keysPrepared = true;
    // UTF-8 characters for a UTF-8 terminal; any other set the decoder reads as that set says.
    m_decoder = InputDecoder(terminalKeys(m_keyCapabilities, m_predefinedKeys),
                             m_charset.utf8 ? nullptr : keyCharsetFor(m_charset.name));
}

bool TerminalInput::readAvailable(bool inputWaiting, const Delivered& delivered) {
    prepareKeys();
    bool readSomething = false;
    if (!m_typedAhead.empty()) {
        readSomething = true;
        deliver(m_decoder.feed(std::exchange(m_typedAhead, {})), delivered);
    }
    for (;;) {
        // Keys complete are delivered at once; input begun after them (an Esc) is finished later.
        if (!m_keys.empty()) return true;
        // Input begun waits a little for its rest; else only what the terminal has at once is read.
        const int waitMs = inputWaiting ? -1 : m_decoder.ground() ? 0 : static_cast<int>(kKeyWait.count());
        inputWaiting = false;
        if (!readTerminal(waitMs, delivered)) {
            deliver(m_decoder.idle(), delivered);
            return readSomething;
        }
        readSomething = true;
    }
}

}  // namespace kofferix
