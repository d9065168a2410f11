// SPDX-License-Identifier: MIT
// Bytes as a category file: read, written back with every value quoted, read again.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "loader_round_trip.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kofferix;
    if (size == 0) return 0;
    const std::size_t piece = data[0] & 0x0F ? std::size_t{data[0] & 0x0FU} : 65536;
    const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    fuzzing::roundTrip<CategoryTable>(
        bytes, piece, fuzzing::readCategories,
        [](const CategoryTable& categories, const TextFormat& format, const KeptRecords&) {
            return categoryFileBytes(categories, format);
        });
    return 0;
}
