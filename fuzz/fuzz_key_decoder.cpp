// SPDX-License-Identifier: MIT
// Feeds arbitrary bytes to the key decoder as a terminal sends them, with the key table of an
// xterm-like entry: once as UTF-8 and once in a set of one byte per character. The byte 0xFE (no
// byte of UTF-8) ends a burst of input. Every key the decoder gives must be one the program can take
// (one byte, or the byte 0 and a scan code), two quiet gaps in a row must leave nothing pending, and
// no input may yield more than a few results for each byte.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>
#include <variant>
#include <vector>

#include "terminal/input_decoder.h"

namespace {

using kofferix::Decoded;
using kofferix::InputDecoder;
using kofferix::Key;

void check(bool condition) {
    if (!condition) std::abort();
}

// Checks each result and counts them into `count`.
void checkResults(const std::vector<Decoded>& results, std::size_t& count) {
    count += results.size();
    for (const Decoded& result : results) {
        const Key* key = std::get_if<Key>(&result);
        if (key == nullptr) continue;
        check(key->kind == Key::Kind::ordinary);
        check(key->text.size() == 1 || (key->text.size() == 2 && key->text[0] == '\0'));
    }
}

// The keys of an xterm-like entry, a few of them predefined keys the program does not have, one
// beginning with an 8-bit control code, and modified keys named and not.
kofferix::KeySequences sampleKeys() {
    return kofferix::terminalKeys(
        {
            {"kcuu1", "\033OA"},
            {"kcud1", "\033OB"},
            {"kcub1", "\033OD"},
            {"kcuf1", "\033OC"},
            {"khome", "\033OH"},
            {"kend", "\033OF"},
            {"kf1", "\033OP"},
            {"kf2", "\x9B\x31\x32~"},
            {"kf12", "\033[24~"},
            {"kbs", "\x7F"},
            {"kdch1", "\033[3~"},
            {"kcbt", "\033[Z"},
            {"kmous", "\033[<"},
            {"kent", "\033OM"},
            {"kLFT5", "\033[1;5D"},
            {"kDN6", "\033[1;6B"},
            {"kUP5", "\033Oa"},
        },
        14);
}

// A set of one byte per character: each byte the code point of its value.
std::unique_ptr<kofferix::ByteCharset> latin1() {
    kofferix::SingleByteCharset::Characters characters;
    for (std::size_t byte = 0; byte < characters.size(); ++byte)
        characters[byte] = static_cast<char32_t>(byte);
    return std::make_unique<kofferix::SingleByteCharset>(characters);
}

void run(InputDecoder decoder, std::string_view input) {
    const std::size_t size = input.size();
    std::size_t results = 0;
    std::size_t bursts = 0;
    while (!input.empty()) {
        const std::size_t end = input.find('\xFE');
        checkResults(decoder.feed(input.substr(0, end)), results);
        checkResults(decoder.idle(), results);
        // A reply string may go on across one quiet gap, never across two.
        if (end == 0 && bursts > 0) check(decoder.ground());
        ++bursts;
        input.remove_prefix(end == std::string_view::npos ? input.size() : end + 1);
    }
    checkResults(decoder.idle(), results);
    checkResults(decoder.idle(), results);
    check(decoder.ground());
    // A byte completes at most a pending Esc, a refusal and its own key; a burst's end as many.
    check(results <= 3 * (size + bursts + 2));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    run(InputDecoder(sampleKeys()), input);
    run(InputDecoder(sampleKeys(), latin1()), input);
    return 0;
}
