#include "platform/terminal_input.h"

#include <poll.h>
#include <unistd.h>

#include <cstdint>
#include <utility>
#include <variant>
#include <vector>

#include "console/utf8.h"
#include "platform/terminfo_entry.h"

namespace kofferix {
namespace {

// How long the rest of a key sequence or character begun is waited for.
constexpr int kEscapeDelayMs = 25;
// The most bytes taken from the terminal in one read.
constexpr std::size_t kReadSize = 256;

}  // namespace

TerminalInput::TerminalInput(int inputFd, TerminalCharset charset, std::string typedAhead)
    : m_inputFd(inputFd), m_charset(std::move(charset)), m_input(std::move(typedAhead)) {}

void TerminalInput::clear() {
    m_input.clear();
    m_keys.clear();
    m_decoder.reset();
}

// Reads what the terminal has for `waitMs` milliseconds at most (-1: until it has something);
// returns whether anything came.
bool TerminalInput::readTerminal(int waitMs) {
    if (waitMs >= 0) {
        pollfd fd = {m_inputFd, POLLIN, 0};
        if (poll(&fd, 1, waitMs) <= 0 || (fd.revents & POLLIN) == 0) return false;
    }
    char bytes[kReadSize];
    const ssize_t got = read(m_inputFd, bytes, sizeof bytes);
    if (got <= 0) return false;
    m_input.append(bytes, static_cast<std::size_t>(got));
    return true;
}

// The next unit of input: a key sequence's code, else a character (or, for a set other than
// UTF-8, a byte). Waits for the rest of a sequence or character begun no longer than an Esc's
// wait; with `inputWaiting` (the terminal said so) it reads the terminal without asking it again.
bool TerminalInput::readUnit(CursesInput& unit, bool inputWaiting) {
    if (m_input.empty() && !readTerminal(inputWaiting ? -1 : 0)) return false;
    for (;;) {
        const KeySequences::Match match = m_keySequences.match(m_input);
        if (match.kind == KeySequences::Match::Kind::key) {
            m_input.erase(0, match.length);
            unit = {CursesInput::Kind::keyCode, static_cast<std::uint32_t>(match.code)};
            return true;
        }
        // A sequence cut short is its bytes as they are.
        if (match.kind == KeySequences::Match::Kind::none || !readTerminal(kEscapeDelayMs)) break;
    }
    if (!m_charset.utf8) {
        unit = {CursesInput::Kind::byte, static_cast<unsigned char>(m_input.front())};
        m_input.erase(0, 1);
        return true;
    }
    Utf8Character read = firstUtf8Character(m_input);
    while (read.kind == Utf8Character::Kind::incomplete && readTerminal(kEscapeDelayMs))
        read = firstUtf8Character(m_input);
    if (read.kind != Utf8Character::Kind::character) {
        // Bytes that are no character stand for a character no key has.
        unit = {CursesInput::Kind::character, 0xFFFD};
        m_input.erase(0, read.kind == Utf8Character::Kind::invalid ? 1 : m_input.size());
        return true;
    }
    unit = {CursesInput::Kind::character, static_cast<std::uint32_t>(read.character)};
    m_input.erase(0, read.length);
    return true;
}

// The key table and the decoder, made before the first key is read rather than before the
// first frame: the screen shows sooner, and keys typed meanwhile wait in the terminal.
void TerminalInput::prepareKeys() {
    if (m_keysPrepared) return;
    m_keysPrepared = true;
    std::size_t predefinedCount = 0;
    const std::vector<Capability> capabilities = keyCapabilities(predefinedCount);
    TerminalKeys table = terminalKeys(capabilities, predefinedCount);
    m_keySequences = std::move(table.sequences);
    // UTF-8 characters for a UTF-8 terminal, single bytes for any other set, which the key
    // decoder takes in that set.
    KeyDecoder fresh(std::move(table.modifiedKeyCodes));
    if (!m_charset.utf8) fresh.useCharset(CharsetDecoder(m_charset.name));
    m_decoder = std::move(fresh);
}

bool TerminalInput::readAvailable(bool inputWaiting, const Delivered& delivered) {
    prepareKeys();
    const auto deliver = [&](std::vector<Decoded> results) {
        bool refused = false;
        for (Decoded& result : results) {
            if (Key* key = std::get_if<Key>(&result))
                m_keys.push_back(std::move(*key));
            else
                refused = true;
        }
        delivered(refused);
    };
    bool readSomething = false;
    for (;;) {
        CursesInput unit;
        const bool got = readUnit(unit, inputWaiting);
        inputWaiting = false;
        if (!got) {
            deliver(m_decoder.idle());
            return readSomething;
        }
        readSomething = true;
        deliver(m_decoder.feed(unit));
        if (!m_keys.empty() && m_decoder.ground()) return true;
    }
}

}  // namespace kofferix
