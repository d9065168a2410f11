#pragma once

#include <memory>
#include <string>

#include "terminal/charset_decoder.h"

// The character sets iconv knows, made into what the terminal engine reads keys in.
namespace kofferix {

// The set iconv knows as `name`, for reading keys: the table of its 256 bytes where it takes one
// byte per character (each byte's character found once, here), else iconv's own converter for it.
// A set iconv does not know has no character of its own: only ASCII keys are read.
std::unique_ptr<ByteCharset> keyCharsetFor(const std::string& name);

}  // namespace kofferix
