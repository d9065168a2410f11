// SPDX-License-Identifier: MIT
#include "terminal/compiled_terminfo.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "terminal/terminfo_names.h"

namespace kofferix {
namespace {

// The first two bytes of the file: the legacy format, and the one whose numbers take 32 bits.
constexpr int kLegacyMagic = 0432;
constexpr int kExtendedNumberMagic = 01036;

// Value `i` of the section `values` of `width`-byte values, little-endian and signed.
int valueAt(std::string_view values, std::size_t i, std::size_t width) {
    std::uint32_t value = 0;
    for (std::size_t byte = width; byte-- > 0;)
        value = value << 8U | static_cast<unsigned char>(values[i * width + byte]);
    if (width == 2) return static_cast<std::int16_t>(static_cast<std::uint16_t>(value));
    return static_cast<std::int32_t>(value);
}

// The file's bytes, taken from the front section by section. A section that runs past the end, or
// a count below zero, spoils the reading: every section after it is empty, and the file is no entry.
class Sections {
public:
    explicit Sections(std::string_view bytes) : m_bytes(bytes) {}

    std::string_view take(std::size_t size) {
        if (m_spoilt || size > m_bytes.size() - m_position) {
            m_spoilt = true;
            return {};
        }
        const std::string_view taken = m_bytes.substr(m_position, size);
        m_position += size;
        return taken;
    }
    // A count or a size: 16 bits, not below zero.
    std::size_t count() {
        const std::string_view bytes = take(2);
        const int value = m_spoilt ? -1 : valueAt(bytes, 0, 2);
        if (value < 0) m_spoilt = true;
        return m_spoilt ? 0 : static_cast<std::size_t>(value);
    }
    // Steps over the byte that puts the next section at an even place in the file, where it is odd.
    void alignToEven() {
        if (m_position % 2 != 0) take(1);
    }
    bool spoilt() const { return m_spoilt; }
    bool atEnd() const { return m_position == m_bytes.size(); }

private:
    std::string_view m_bytes;
    std::size_t m_position = 0;
    bool m_spoilt = false;
};

// The text that begins at `offset` in `table`, up to its NUL; nothing when the offset lies outside
// the table or the text has no end inside it. An offset below zero is no text: -1 absent, -2
// cancelled.
std::optional<std::string_view> textAt(std::string_view table, int offset) {
    if (offset < 0 || static_cast<std::size_t>(offset) >= table.size()) return std::nullopt;
    const std::string_view rest = table.substr(static_cast<std::size_t>(offset));
    const std::size_t end = rest.find('\0');
    if (end == std::string_view::npos) return std::nullopt;
    return rest.substr(0, end);
}

// A flag is set by a value above zero: 0 is false, -2 cancelled.
bool isSet(char flag) {
    return static_cast<signed char>(flag) > 0;
}

// One section of each kind: flags (a byte each), numbers and strings' offsets (`numberWidth` and 2
// bytes each), and the table the offsets point into.
struct Capabilities {
    std::string_view flags;
    std::string_view numbers;
    std::string_view strings;
    std::string_view table;
    std::size_t numberWidth = 2;

    std::size_t numberCount() const { return numbers.size() / numberWidth; }
    int number(std::size_t i) const { return valueAt(numbers, i, numberWidth); }
    std::size_t stringCount() const { return strings.size() / 2; }
    int offset(std::size_t i) const { return valueAt(strings, i, 2); }
};

// Adds the capabilities of `sections` to `entry`, named by `flagNames`, `numberNames` and
// `stringNames` in order; those past the names are left out. False when a string does not lie in
// the table.
bool addCapabilities(TerminfoEntry& entry, const Capabilities& sections,
                     const std::vector<std::string_view>& flagNames,
                     const std::vector<std::string_view>& numberNames,
                     const std::vector<std::string_view>& stringNames, TerminfoEntry::Origin origin) {
    for (std::size_t i = 0; i < std::min(sections.flags.size(), flagNames.size()); ++i)
        if (isSet(sections.flags[i])) entry.addFlag(std::string(flagNames[i]));
    for (std::size_t i = 0; i < std::min(sections.numberCount(), numberNames.size()); ++i)
        if (const int value = sections.number(i); value >= 0)
            entry.addNumber(std::string(numberNames[i]), value);
    for (std::size_t i = 0; i < sections.stringCount(); ++i) {
        if (sections.offset(i) < 0) continue;
        const std::optional<std::string_view> text = textAt(sections.table, sections.offset(i));
        if (!text) return false;
        if (i < stringNames.size()) entry.addString(std::string(stringNames[i]), *text, origin);
    }
    return true;
}

// The capabilities the entry adds of its own, after the predefined ones: their flags, numbers and
// strings, then the offset of a name for each of them, flags first. The table holds the strings'
// texts, then the names, whose offsets count from the end of the last text.
bool addOwn(TerminfoEntry& entry, Sections& sections, std::size_t numberWidth) {
    const std::size_t flagCount = sections.count();
    const std::size_t numberCount = sections.count();
    const std::size_t stringCount = sections.count();
    sections.count();  // the table's texts and names counted together
    const std::size_t tableSize = sections.count();
    Capabilities own;
    own.numberWidth = numberWidth;
    own.flags = sections.take(flagCount);
    sections.alignToEven();
    own.numbers = sections.take(numberCount * numberWidth);
    own.strings = sections.take(stringCount * 2);
    const std::string_view nameOffsets = sections.take((flagCount + numberCount + stringCount) * 2);
    own.table = sections.take(tableSize);
    if (sections.spoilt()) return false;

    std::size_t namesStart = 0;
    for (std::size_t i = 0; i < stringCount; ++i)
        if (const std::optional<std::string_view> text = textAt(own.table, own.offset(i)))
            namesStart = std::max(namesStart, static_cast<std::size_t>(own.offset(i)) + text->size() + 1);
    const std::string_view nameTable = own.table.substr(namesStart);
    std::vector<std::string_view> names;
    for (std::size_t i = 0; i < nameOffsets.size() / 2; ++i) {
        const std::optional<std::string_view> name = textAt(nameTable, valueAt(nameOffsets, i, 2));
        if (!name || name->empty()) return false;
        names.push_back(*name);
    }
    const auto numbersStart = names.begin() + static_cast<std::ptrdiff_t>(flagCount);
    const auto stringsStart = numbersStart + static_cast<std::ptrdiff_t>(numberCount);
    return addCapabilities(entry, own, {names.begin(), numbersStart}, {numbersStart, stringsStart},
                           {stringsStart, names.end()}, TerminfoEntry::Origin::extended);
}

}  // namespace

std::optional<TerminfoEntry> readCompiledTerminfo(std::string_view bytes) {
    Sections sections(bytes);
    const std::size_t magic = sections.count();
    if (magic != kLegacyMagic && magic != kExtendedNumberMagic) return std::nullopt;
    Capabilities predefined;
    predefined.numberWidth = magic == kLegacyMagic ? 2 : 4;
    const std::size_t namesSize = sections.count();
    const std::size_t flagCount = sections.count();
    const std::size_t numberCount = sections.count();
    const std::size_t stringCount = sections.count();
    const std::size_t tableSize = sections.count();
    sections.take(namesSize);  // the entry's names (its aliases, split by '|'), not kept
    predefined.flags = sections.take(flagCount);
    sections.alignToEven();
    predefined.numbers = sections.take(numberCount * predefined.numberWidth);
    predefined.strings = sections.take(stringCount * 2);
    predefined.table = sections.take(tableSize);
    if (sections.spoilt()) return std::nullopt;

    TerminfoEntry entry;
    // Room for every string at once: an entry's slots are more than the strings it has.
    entry.reserveStrings(predefined.stringCount());
    if (!addCapabilities(entry, predefined, namesOf(kPredefinedFlagNames), namesOf(kPredefinedNumberNames),
                         namesOf(kPredefinedStringNames), TerminfoEntry::Origin::predefined))
        return std::nullopt;
    // The capabilities of the entry's own, where the file goes on, begin at an even place too.
    sections.alignToEven();
    if (sections.spoilt() || sections.atEnd()) return entry;
    if (!addOwn(entry, sections, predefined.numberWidth)) return std::nullopt;
    return entry;
}

}  // namespace kofferix
