// SPDX-License-Identifier: MIT
// Reads arbitrary bytes as a compiled terminfo entry, as a corrupt or hostile file in a terminfo
// folder would hold them: the reader must answer with an entry or with none, never read past the
// bytes it was given, and an entry it gives must hold only what a terminal may be sent (no NUL in a
// string) and key capabilities named as keys, the predefined ones counted among them.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "terminal/compiled_terminfo.h"

namespace {

void check(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A copy of exactly `size` bytes, so that a read past them is caught.
    const auto bytes = std::make_unique<char[]>(size);
    std::copy(data, data + size, bytes.get());
    const std::optional<kofferix::TerminfoEntry> entry =
        kofferix::readCompiledTerminfo(std::string_view(bytes.get(), size));
    if (!entry) return 0;
    const auto keys = entry->keyCapabilities();
    check(entry->predefinedKeyCount() <= keys.size());
    for (const kofferix::TerminfoEntry::String& key : keys) {
        check(!key.name.empty() && key.name.front() == 'k');
        check(key.value.find('\0') == std::string::npos);
    }
    return 0;
}
