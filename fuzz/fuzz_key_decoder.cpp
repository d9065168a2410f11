// Feeds arbitrary keyboard input to the key decoder: characters, curses key codes and the ends of
// bursts in any order. Every key it gives must be one the program can take (one byte, or the byte 0
// and a scan code), two quiet gaps in a row must leave nothing pending, and no input may yield more than
// a few results.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <variant>
#include <vector>

#include "platform/key_decoder.h"

namespace {

using kofferix::CursesInput;
using kofferix::Decoded;
using kofferix::Key;

void check(bool condition) {
    if (!condition) std::abort();
}

void checkResults(const std::vector<Decoded>& results) {
    // An input completes at most a pending Esc, a refusal and its own key.
    check(results.size() <= 3);
    for (const Decoded& result : results) {
        const Key* key = std::get_if<Key>(&result);
        if (key == nullptr) continue;
        check(key->kind == Key::Kind::ordinary);
        check(key->text.size() == 1 || (key->text.size() == 2 && key->text[0] == '\0'));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Modified keys as a terminal description may name them, one on the code curses gives Left (0x104).
    kofferix::KeyDecoder decoder({{0x221, 115}, {0x22A, 116}, {0x6000, 141}, {0x104, 117}});
    // The bytes as a stream of inputs: 0xFE ends a burst, 0xFF and two bytes is a key code from
    // 0x100 on, 0xFD and three bytes a character of any code point, any other byte that character.
    std::size_t at = 0;
    bool quietBefore = false;  // the last input was the end of a burst too
    while (at < size) {
        const std::uint8_t byte = data[at++];
        if (byte == 0xFE) {
            checkResults(decoder.idle());
            // A reply string may go on across one quiet gap, never across two.
            if (quietBefore) check(decoder.ground());
            quietBefore = true;
            continue;
        }
        quietBefore = false;
        CursesInput input{CursesInput::Kind::character, byte};
        if (byte == 0xFF && size - at >= 2) {
            input = {CursesInput::Kind::keyCode, 0x100U + (std::uint32_t{data[at]} << 8 | data[at + 1])};
            at += 2;
        } else if (byte == 0xFD && size - at >= 3) {
            input.value =
                (std::uint32_t{data[at]} << 16 | std::uint32_t{data[at + 1]} << 8 | data[at + 2]) & 0x1FFFFFU;
            at += 3;
        }
        checkResults(decoder.feed(input));
    }
    checkResults(decoder.idle());
    checkResults(decoder.idle());
    check(decoder.ground());
    return 0;
}
