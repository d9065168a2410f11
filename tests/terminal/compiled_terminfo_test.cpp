// SPDX-License-Identifier: MIT
// The reader of compiled terminfo entries, on entries built byte by byte: both formats of numbers,
// absent and cancelled capabilities, the pads that put sections at even places, the entry's own
// capabilities with their names, and every way a file can be cut short or contradict itself. The
// installed entries are compared with the terminfo library's reading in the loader's test.
#include "terminal/compiled_terminfo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "terminal/terminfo_names.h"

namespace kofferix {
namespace {

constexpr int kAbsent = -1;
constexpr int kCancelled = -2;

// A string capability's slot: a text, absent or cancelled, or an offset written as it is.
struct Slot {
    int code = kAbsent;  // the offset to write, or -1, -2; for a text, where it lands
    std::string text;
    bool hasText = false;
};

Slot text(std::string value) {
    return {0, std::move(value), true};
}

Slot offset(int value) {
    return {value, {}, false};
}

// The offsets of `slots`, their texts laid one after the other into `table`.
std::vector<int> layOut(const std::vector<Slot>& slots, std::string& table) {
    std::vector<int> offsets;
    for (const Slot& slot : slots) {
        if (!slot.hasText) {
            offsets.push_back(slot.code);
            continue;
        }
        offsets.push_back(static_cast<int>(table.size()));
        table += slot.text;
        table += '\0';
    }
    return offsets;
}

// A compiled entry as the terminfo compiler lays one out, with knobs to spoil it.
struct Compiled {
    bool wideNumbers = false;  // 32-bit numbers, the extended-number format
    std::string names = "test|a test terminal";
    std::string flags;  // one byte a flag
    std::vector<int> numbers;
    std::vector<Slot> strings;
    std::string tableTail;  // bytes after the strings' texts, in the table

    // The entry's own capabilities, in the extended section; none when `hasOwn` is false.
    bool hasOwn = false;
    std::vector<std::pair<std::string, char>> ownFlags;
    std::vector<std::pair<std::string, int>> ownNumbers;
    std::vector<std::pair<std::string, Slot>> ownStrings;
    int ownTableSizeChange = 0;  // added to the size the extended header gives its table

    static std::size_t indexOf(std::string_view list, std::string_view name) {
        const std::vector<std::string_view> names = namesOf(list);
        return static_cast<std::size_t>(std::find(names.begin(), names.end(), name) - names.begin());
    }
    // Sets the predefined capability `name`, its kind's slots before it absent.
    void flag(std::string_view name, char value) {
        const std::size_t at = indexOf(kPredefinedFlagNames, name);
        if (flags.size() <= at) flags.resize(at + 1, '\0');
        flags[at] = value;
    }
    void number(std::string_view name, int value) {
        const std::size_t at = indexOf(kPredefinedNumberNames, name);
        if (numbers.size() <= at) numbers.resize(at + 1, kAbsent);
        numbers[at] = value;
    }
    void string(std::string_view name, Slot slot) {
        const std::size_t at = indexOf(kPredefinedStringNames, name);
        if (strings.size() <= at) strings.resize(at + 1);
        strings[at] = std::move(slot);
    }

    std::string bytes() const {
        std::string out;
        const auto put = [&out](int value, int width) {
            for (int i = 0; i < width; ++i)
                out += static_cast<char>(static_cast<unsigned>(value) >> (8 * i) & 0xFFU);
        };
        const auto pad = [&out] {
            if (out.size() % 2 != 0) out += '\0';
        };
        const int numberWidth = wideNumbers ? 4 : 2;
        std::string table;
        const std::vector<int> offsets = layOut(strings, table);
        table += tableTail;
        put(wideNumbers ? 01036 : 0432, 2);
        for (const std::size_t size :
             {names.size() + 1, flags.size(), numbers.size(), strings.size(), table.size()})
            put(static_cast<int>(size), 2);
        out += names;
        out += '\0';
        out += flags;
        pad();
        for (const int value : numbers)
            put(value, numberWidth);
        for (const int value : offsets)
            put(value, 2);
        out += table;
        if (!hasOwn) return out;

        pad();
        std::vector<Slot> ownSlots;
        for (const auto& [name, slot] : ownStrings)
            ownSlots.push_back(slot);
        std::string ownTable;
        const std::vector<int> ownOffsets = layOut(ownSlots, ownTable);
        std::vector<int> nameOffsets;
        std::string nameTable;
        const auto addName = [&](const std::string& name) {
            nameOffsets.push_back(static_cast<int>(nameTable.size()));
            nameTable += name;
            nameTable += '\0';
        };
        for (const auto& [name, value] : ownFlags)
            addName(name);
        for (const auto& [name, value] : ownNumbers)
            addName(name);
        for (const auto& [name, slot] : ownStrings)
            addName(name);
        ownTable += nameTable;
        const std::size_t texts = static_cast<std::size_t>(
            std::count_if(ownSlots.begin(), ownSlots.end(), [](const Slot& s) { return s.hasText; }));
        for (const std::size_t size :
             {ownFlags.size(), ownNumbers.size(), ownStrings.size(), texts + nameOffsets.size()})
            put(static_cast<int>(size), 2);
        put(static_cast<int>(ownTable.size()) + ownTableSizeChange, 2);
        for (const auto& [name, value] : ownFlags)
            out += value;
        pad();
        for (const auto& [name, value] : ownNumbers)
            put(value, numberWidth);
        for (const int value : ownOffsets)
            put(value, 2);
        for (const int value : nameOffsets)
            put(value, 2);
        out += ownTable;
        return out;
    }
};

// An entry with something of every kind: present, absent and cancelled.
Compiled sample() {
    Compiled c;
    c.flag("am", 1);
    c.flag("xsb", static_cast<char>(kCancelled));
    c.flag("bce", 1);
    c.number("cols", 80);
    c.number("lines", 24);
    c.number("it", kCancelled);
    c.number("colors", 8);
    c.string("bel", text("\007"));
    c.string("cr", offset(kCancelled));
    c.string("clear", text("\033[H\033[2J$<50>"));
    c.string("cup", text("\033[%i%p1%d;%p2%dH"));
    c.string("kcuu1", text("\033OA"));
    c.string("kcud1", text("\033OB"));
    return c;
}

void expectSample(const TerminfoEntry& entry, const std::string& label) {
    EXPECT_TRUE(entry.flag("am")) << label;
    EXPECT_TRUE(entry.flag("bce")) << label;
    EXPECT_FALSE(entry.flag("xsb")) << label;  // cancelled
    EXPECT_FALSE(entry.flag("bw")) << label;   // absent
    EXPECT_EQ(entry.number("cols"), 80) << label;
    EXPECT_EQ(entry.number("lines"), 24) << label;
    EXPECT_EQ(entry.number("colors"), 8) << label;
    EXPECT_EQ(entry.number("it"), std::nullopt) << label;
    EXPECT_EQ(entry.number("lm"), std::nullopt) << label;
    EXPECT_EQ(entry.string("bel"), "\007") << label;
    EXPECT_EQ(entry.string("clear"), "\033[H\033[2J") << label;  // its padding gone
    EXPECT_EQ(entry.string("cup"), "\033[%i%p1%d;%p2%dH") << label;
    EXPECT_EQ(entry.string("cr"), "") << label;
    EXPECT_EQ(entry.string("cbt"), "") << label;
}

std::string keyNames(const TerminfoEntry& entry) {
    std::string names;
    for (const TerminfoEntry::String& key : entry.keyCapabilities())
        names += key.name + " ";
    return names;
}

TEST(CompiledTerminfo, BothFormatsWithTheirPadsInEveryPlace) {
    // Names of each parity put the numbers after a pad byte or none.
    for (const bool wide : {false, true}) {
        for (const char* names : {"t", "te"}) {
            Compiled c = sample();
            c.wideNumbers = wide;
            c.names = names;
            const std::string label = std::string(wide ? "32-bit " : "16-bit ") + names;
            const std::optional<TerminfoEntry> entry = readCompiledTerminfo(c.bytes());
            ASSERT_TRUE(entry) << label;
            expectSample(*entry, label);
            EXPECT_EQ(keyNames(*entry), "kcud1 kcuu1 ") << label;
            EXPECT_EQ(entry->predefinedKeyCount(), 2U) << label;
        }
    }
}

TEST(CompiledTerminfo, NumbersTakeTheWidthOfTheirFormat) {
    Compiled legacy;
    legacy.number("colors", 32767);
    legacy.number("pairs", -32768);  // below zero, as no number may be: absent
    const std::optional<TerminfoEntry> small = readCompiledTerminfo(legacy.bytes());
    ASSERT_TRUE(small);
    EXPECT_EQ(small->number("colors"), 32767);
    EXPECT_EQ(small->number("pairs"), std::nullopt);

    Compiled wide;
    wide.wideNumbers = true;
    wide.number("colors", 0x1000000);
    wide.number("pairs", 0x10000);
    wide.ownNumbers = {{"U8", 1}, {"RGB", 0x7FFFFFFF}};
    wide.hasOwn = true;
    const std::optional<TerminfoEntry> large = readCompiledTerminfo(wide.bytes());
    ASSERT_TRUE(large);
    EXPECT_EQ(large->number("colors"), 0x1000000);
    EXPECT_EQ(large->number("pairs"), 0x10000);
    EXPECT_EQ(large->number("U8"), 1);
    EXPECT_EQ(large->number("RGB"), 0x7FFFFFFF);
}

TEST(CompiledTerminfo, TheEntrysOwnCapabilitiesByTheirNamesAfterThePredefined) {
    // A table of texts of each parity puts the extended section after a pad byte or none, and an odd
    // count of own flags one before its numbers.
    for (const char* tab : {"\t", "\t\t"}) {
        for (const bool wide : {false, true}) {
            Compiled c = sample();
            c.wideNumbers = wide;
            c.string("ht", text(tab));
            c.hasOwn = true;
            c.ownFlags = {{"AX", 1}, {"XT", 0}, {"Su", static_cast<char>(kCancelled)}};
            c.ownNumbers = {{"U8", 1}, {"Tc", kAbsent}};
            c.ownStrings = {{"Cs", text("\033]12;%p1%s\007")},
                            {"kDN", text("\033[1;2B")},
                            {"E3", offset(kCancelled)},
                            {"Ms", offset(kAbsent)},
                            {"kUP", text("\033[1;2A$<2>")}};
            const std::string label =
                std::to_string(std::string(tab).size()) + (wide ? " 32-bit" : " 16-bit");
            const std::optional<TerminfoEntry> entry = readCompiledTerminfo(c.bytes());
            ASSERT_TRUE(entry) << label;
            expectSample(*entry, label);
            EXPECT_TRUE(entry->flag("AX")) << label;
            EXPECT_FALSE(entry->flag("XT")) << label;
            EXPECT_FALSE(entry->flag("Su")) << label;
            EXPECT_EQ(entry->number("U8"), 1) << label;
            EXPECT_EQ(entry->number("Tc"), std::nullopt) << label;
            EXPECT_EQ(entry->string("Cs"), "\033]12;%p1%s\007") << label;
            EXPECT_EQ(entry->string("E3"), "") << label;
            EXPECT_EQ(entry->string("kUP"), "\033[1;2A") << label;
            EXPECT_EQ(keyNames(*entry), "kcud1 kcuu1 kDN kUP ") << label;
            EXPECT_EQ(entry->predefinedKeyCount(), 2U) << label;
        }
    }
}

TEST(CompiledTerminfo, SlotsPastThePredefinedNamesAreLeftOut) {
    // An entry compiled with capabilities added after these names: their values have no name here.
    Compiled c = sample();
    c.flags.resize(namesOf(kPredefinedFlagNames).size(), '\0');
    c.flags += "\001\001";
    c.numbers.resize(namesOf(kPredefinedNumberNames).size(), kAbsent);
    c.numbers.insert(c.numbers.end(), {7, 7});
    c.strings.resize(namesOf(kPredefinedStringNames).size());
    c.strings.insert(c.strings.end(), {text("x"), text("kx")});
    c.hasOwn = true;
    c.ownStrings = {{"kDN", text("\033[1;2B")}};
    const std::optional<TerminfoEntry> entry = readCompiledTerminfo(c.bytes());
    ASSERT_TRUE(entry);
    expectSample(*entry, "longer");
    EXPECT_EQ(entry->string("kDN"), "\033[1;2B");
    EXPECT_EQ(keyNames(*entry), "kcud1 kcuu1 kDN ");
}

Compiled withOwn() {
    Compiled c = sample();
    c.hasOwn = true;
    c.ownFlags = {{"AX", 1}};
    c.ownNumbers = {{"U8", 1}};
    c.ownStrings = {{"Cs", text("\033]12;%p1%s\007")}, {"kDN", text("\033[1;2B")}};
    return c;
}

void setShort(std::string& bytes, std::size_t at, int value) {
    bytes[at] = static_cast<char>(value & 0xFF);
    bytes[at + 1] = static_cast<char>(value >> 8 & 0xFF);
}

TEST(CompiledTerminfo, AFileCutShortIsNoEntryButWhereTheEntrysOwnCapabilitiesBegin) {
    Compiled legacyOnly = withOwn();
    legacyOnly.hasOwn = false;
    const std::size_t legacyEnd = legacyOnly.bytes().size();
    const std::string whole = withOwn().bytes();
    for (std::size_t size = 0; size < whole.size(); ++size) {
        const std::optional<TerminfoEntry> entry = readCompiledTerminfo(whole.substr(0, size));
        // Cut where the extended section begins, the file is a whole entry without it.
        const bool whereOwnBegin = size == legacyEnd || (legacyEnd % 2 != 0 && size == legacyEnd + 1);
        EXPECT_EQ(entry.has_value(), whereOwnBegin) << size << " of " << whole.size();
        if (entry) {
            EXPECT_EQ(entry->string("Cs"), "") << size;
        }
    }
    EXPECT_TRUE(readCompiledTerminfo(whole));
    // Bytes after the entry are not its own.
    EXPECT_TRUE(readCompiledTerminfo(whole + "more"));
}

TEST(CompiledTerminfo, AFileThatContradictsItselfIsNoEntry) {
    const std::size_t ownHeader = [] {
        Compiled c = withOwn();
        c.hasOwn = false;
        return (c.bytes().size() + 1) / 2 * 2;
    }();
    struct Case {
        const char* what;
        std::string bytes;
    };
    std::vector<Case> cases;
    std::string badMagic = sample().bytes();
    setShort(badMagic, 0, 0433);
    cases.push_back({"another magic number", badMagic});
    for (const std::size_t field : {1U, 2U, 3U, 4U, 5U}) {
        std::string negative = sample().bytes();
        setShort(negative, field * 2, -1);
        cases.push_back({"a size below zero in the header", negative});
    }
    for (const std::size_t field : {0U, 1U, 2U, 3U, 4U}) {
        std::string negative = withOwn().bytes();
        setShort(negative, ownHeader + field * 2, -1);
        cases.push_back({"a size below zero in the extended header", negative});
    }
    for (const int at : {2, 1000}) {
        Compiled c;
        c.string("bel", text("\007"));  // the table is "\a\0"
        c.string("el", offset(at));
        cases.push_back({"a string outside the table", c.bytes()});
    }
    {
        Compiled c;
        c.string("bel", text("\007"));
        c.tableTail = "\033[K";  // no NUL after it
        c.string("el", offset(2));
        cases.push_back({"a string without its end", c.bytes()});
    }
    {
        Compiled c = withOwn();
        c.ownStrings.push_back({"kUP", offset(100)});
        cases.push_back({"an own string outside the table", c.bytes()});
    }
    {
        Compiled c = withOwn();
        c.ownTableSizeChange = -1;
        cases.push_back({"an own capability's name without its end", c.bytes()});
    }
    {
        Compiled c = withOwn();
        c.ownFlags.push_back({"", 1});
        cases.push_back({"an own capability without a name", c.bytes()});
    }
    cases.push_back({"nothing", ""});
    cases.push_back({"a magic number alone", std::string("\032\001", 2)});
    for (const Case& c : cases)
        EXPECT_FALSE(readCompiledTerminfo(c.bytes)) << c.what;
}

}  // namespace
}  // namespace kofferix
