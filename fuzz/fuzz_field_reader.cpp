// SPDX-License-Identifier: MIT
// Feeds arbitrary bytes to the field reader: it must end, raise nothing but 62 and 14, never give a
// value the rules forbid, and read back every record the writer lays out exactly as stored.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "console/failure.h"
#include "data/field_reader.h"
#include "support/memory_file.h"

namespace {

using kofferix::Failure;
using kofferix::TextInput;
using kofferix::testing::MemoryInputFile;

void check(bool condition) {
    if (!condition) std::abort();
}

// Reads the whole of `bytes` as fields, in pieces of `piece` bytes, scanning at most `scanLimit`.
void readEverything(std::string_view bytes, std::size_t piece, std::size_t scanLimit) {
    auto file = std::make_unique<MemoryInputFile>(bytes, piece);
    const MemoryInputFile& source = *file;
    TextInput input(std::move(file), scanLimit);
    std::size_t fields = 0;
    try {
        while (!kofferix::atEndOfData(input)) {
            const std::string field = kofferix::readField(input);
            check(field.size() <= kofferix::kMaxFieldLength);
            check(field.find('\0') == std::string::npos && field.find('\x1A') == std::string::npos);
            // Every field takes at least one byte, so the loop ends.
            check(++fields <= bytes.size());
        }
    } catch (const Failure& failure) {
        check(failure.code == kofferix::error::kInputPastEnd ||
              failure.code == kofferix::error::kOutOfStringSpace);
    }
    check(source.delivered() <= bytes.size());
}

// Cuts `bytes` into six values, writes them as two records and reads them back.
void roundTrip(std::string_view bytes) {
    std::string_view values[6];
    std::string_view rest = bytes;
    for (std::string_view& value : values) {
        const std::size_t end = std::min(rest.find('\xFF'), rest.size());
        value = rest.substr(0, end);
        rest.remove_prefix(std::min(end + 1, rest.size()));
    }
    const std::string file = kofferix::quotedRecord({values[0], values[1], values[2]}) + "\r\n" +
                             kofferix::quotedRecord({values[3], values[4], values[5]}) + "\r\n";
    TextInput input(std::make_unique<MemoryInputFile>(file, 3));
    for (const std::string_view value : values)
        check(kofferix::readField(input) == kofferix::writableValue(value));
    check(kofferix::atEndOfData(input));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    // The first byte chooses how the file arrives: in small pieces or whole, with or without a scan
    // limit shorter than the file.
    const std::size_t piece = data[0] & 0x0F ? std::size_t{data[0] & 0x0FU} : bytes.size() + 1;
    const std::size_t scanLimit = data[0] & 0x80 ? bytes.size() / 2 : TextInput::kScanLimit;
    readEverything(bytes, piece, scanLimit);
    if (bytes.size() < kofferix::kMaxFieldLength) roundTrip(bytes);
    return 0;
}
