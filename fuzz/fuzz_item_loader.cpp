// SPDX-License-Identifier: MIT
// Bytes as a packing-data file: read, written back as the program writes it, read again.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "loader_round_trip.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kofferix;
    if (size == 0) return 0;
    // The first byte chooses how the file arrives: in small pieces or whole.
    const std::size_t piece = data[0] & 0x0F ? std::size_t{data[0] & 0x0FU} : 65536;
    const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    fuzzing::roundTrip<ItemTable>(
        bytes, piece, fuzzing::readItems,
        [](const ItemTable& items, const TextFormat& format, const KeptRecords& kept) {
            return itemFileBytes(items, format, {}, kept);
        });
    return 0;
}
