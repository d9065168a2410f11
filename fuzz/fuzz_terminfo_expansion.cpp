// SPDX-License-Identifier: MIT
// Expands parameterised strings built from the input both with the terminal engine's own expansion
// and with the terminfo library's, and stops at the first difference in their bytes. The strings are
// made of whole pieces of the parameter language, chosen by the input's bytes, so that the library
// itself stays safe: a text is popped only right after its parameter is pushed, and a division or
// remainder is only by a constant, pushed after a pop so that a full stack cannot lose it (the library
// overruns its stack on a text popped from an empty one, and traps on the smallest number divided by
// -1). The static variables live on from one input to the next on both sides.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "terminal/terminfo_expansion.h"

// The terminfo library's header names every capability with a macro: it comes last.
#include <term.h>

namespace {

// clang-format off
constexpr std::array<std::string_view, 96> kPieces = {
    "%p1", "%p2", "%p3", "%p4", "%p5", "%p6", "%p7", "%p8",                        // 0x00-0x07
    "%p9", "%p0", "%d", "%c", "%x", "%X", "%o", "%02d",                            // 0x08-0x0F
    "%:-3d", "%#x", "%3.2d", "%.0d", "% d", "%#o", "%1.2.3d", "%10001d",           // 0x10-0x17
    "%i", "%+", "%-", "%*", "%Pz%{7}%/", "%Pz%{7}%m", "%Pz%{0}%/", "%Pz%{0}%m",    // 0x18-0x1F
    "%&", "%|", "%^", "%=", "%<", "%>", "%A", "%O",                                // 0x20-0x27
    "%!", "%~", "%?", "%t", "%e", "%;", "%{12}", "%{0}",                           // 0x28-0x2F
    "%{4294967297}", "%'a'", "%'e'", "%'\x01'", "%PA", "%PZ", "%Pa", "%Pz",        // 0x30-0x37
    "%gA", "%gZ", "%ga", "%gz", "%%", "%[", "%:+", "%?%gA%t%PB%;",                 // 0x38-0x3F
    "%p1%s", "%p2%s", "%p3%s", "%p1%:-10s", "%p2%.2s", "%p1%l", "%p2%l", "%p9%s",  // 0x40-0x47
    "\033[", ";", "m", "H", "0", "1", "9", "\x80",                                 // 0x48-0x4F
    "%p3%l", "%gB", "%Pq", "%gq", "%P1", "%g1", "%PB", "%{3}",                     // 0x50-0x57
    "%?%p1%t;1%;", "%?%p1%{8}%<%t3%e%p1%{16}%<%t9%e38;5;%;%p1%d", "%p1%{256}%c",   // 0x58-0x5A
    "%p2%{128}%+%c", "%i%p1%d;%p2%dH", "%d;%dH", "%p1%p2%p3", "%d%d%d",            // 0x5B-0x5F
};
// clang-format on

// What may end the string: a piece left open, which the next piece would otherwise complete into
// one that is not safe.
constexpr std::array<std::string_view, 16> kEnds = {"",   "%",   "%P", "%g",  "%:",  "%5",  "%#", "%'",
                                                    "%{", "%{9", "%p", "%'a", "%1.", "%:-", "%?", "%t"};

// Parameters that the input's bytes pick among.
constexpr std::array<int, 16> kNumbers = {
    0, 1, 2, 7, 8, 15, 16, 255, 256, 1000, -1, -100, 65535, 2147483647, -2147483647 - 1, 32767};
constexpr std::array<std::string_view, 4> kTexts = {"", "#aa5500", "rgb:ff/00/00", "x"};

// The library reads the format's text from one parameter position or its number from another,
// as the format says; both are passed as one machine word each.
const char* libraryExpansion(const std::string& format, unsigned textMask, const std::array<int, 9>& numbers,
                             const std::array<std::string, 9>& texts) {
    std::array<long, 9> words{};
    for (std::size_t i = 0; i < words.size(); ++i)
        // NOLINTNEXTLINE(performance-no-int-to-ptr)
        words[i] = (textMask >> i & 1U) != 0 ? reinterpret_cast<long>(texts[i].c_str()) : numbers[i];
    return tiparm(format.c_str(), words[0], words[1], words[2], words[3], words[4], words[5], words[6],
                  words[7], words[8]);
}

kofferix::TerminfoVariables& ourVariables() {
    static kofferix::TerminfoVariables variables;
    return variables;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    constexpr std::size_t kParameterBytes = 9;
    if (size <= kParameterBytes) return 0;
    std::array<int, 9> numbers{};
    std::array<std::string, 9> texts;
    for (std::size_t i = 0; i < kParameterBytes; ++i) {
        numbers[i] = kNumbers[data[i] & 0x0FU];
        texts[i] = kTexts[data[i] >> 6U];
    }
    // The first byte after the parameters chooses the end, each one after it a piece.
    std::string format;
    for (std::size_t i = kParameterBytes + 1; i < size; ++i)
        format += kPieces[data[i] % kPieces.size()];
    format += kEnds[data[kParameterBytes] % kEnds.size()];
    // Room for the library's look one byte past the end of a piece left open there.
    format.reserve(format.size() + 8);

    const unsigned textMask = kofferix::textParameters(format);
    std::vector<kofferix::TerminfoParameter> parameters;
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        if ((textMask >> i & 1U) != 0)
            parameters.emplace_back(std::string_view(texts[i]));
        else
            parameters.emplace_back(numbers[i]);
    }
    const std::string ours = kofferix::expandTerminfo(format, parameters, ourVariables());
    const char* library = libraryExpansion(format, textMask, numbers, texts);
    if (library == nullptr || ours != library) std::abort();
    return 0;
}
