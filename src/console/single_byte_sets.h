// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The Windows-1252 character set (Latin-1, with the printable characters Windows puts in 0x80 to
// 0x9F), and the judgement of which of it and code page 437 a file's bytes beyond ASCII were
// written in.
namespace kofferix {

// The character of a Windows-1252 byte. ASCII stands for itself; so do the five bytes Windows leaves
// unassigned (0x81, 0x8D, 0x8F, 0x90, 0x9D), as Latin-1 has them, so that every byte reads as some
// character and is written back as it was.
char32_t windows1252Character(std::uint8_t byte);

// The Windows-1252 byte of a character, when the set has it.
std::optional<std::uint8_t> windows1252ByteOf(char32_t character);

// Windows-1252 bytes as the same characters in UTF-8.
std::string windows1252AsUtf8(std::string_view bytes);

// How the bytes beyond ASCII of a file read in each of the two single-byte sets: how many of them
// stand where no writer would have put such a character. Odd are a box, Greek or maths sign beside a
// letter ("CrΦme"), a capital right after a small letter ("KidÆs"), a small letter right before a
// capital, an opening quotation mark right after a word or a closing one right before one
// ("Caf‚"), and a byte the set leaves unassigned.
struct SingleByteReading {
    int oddInCodePage437 = 0;
    int oddInWindows1252 = 0;
    // Whether some byte odd in code page 437 reads as a letter, fitly placed, in Windows-1252; else
    // what decides are quotation marks, dashes and the like.
    bool lettersDecide = false;
    // Whether the bytes read better in Windows-1252: fewer of them odd there. Where both read as
    // well (code page 437's ß is Windows-1252's á), code page 437 is the better reading.
    bool favoursWindows1252() const { return oddInWindows1252 < oddInCodePage437; }
};

// The reading of `bytes` in both sets.
SingleByteReading judgeSingleByteSets(std::string_view bytes);

}  // namespace kofferix
