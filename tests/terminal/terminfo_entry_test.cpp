// SPDX-License-Identifier: MIT
// The terminfo model: padding gone from every string, the key capabilities in the entry's order.
#include "terminal/terminfo_entry.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace kofferix {
namespace {

// Each test fills an entry of its own through the add calls and reads it back by name or as the
// key list, so no compiled entry is needed and the tests share no state. Between them they cover
// the padding cut from strings, the order of the keys, and what a look-up gives for a name never
// added.
TEST(TerminfoEntry, EveryStringLosesItsPaddingAndNothingElse) {
    struct Case {
        std::string_view text;
        std::string_view kept;
    };
    const Case cases[] = {
        {"\033[H\033[2J$<50>", "\033[H\033[2J"},
        {"\033[%i%p1%d;%p2%dH$<5>", "\033[%i%p1%d;%p2%dH"},
        {"$<2*/>\033[K$<1.5*>", "\033[K"},
        {"\033]12;%p1%s\007$<10/>", "\033]12;%p1%s\007"},
        {"$<not a delay>", "$<not a delay>"},  // only digits, '.', '*' and '/' are a delay
        {"a$<5", "a$<5"},                      // unterminated
        {"$<>x", "x"},                         // an empty delay
    };
    // A fresh entry for each case: the five names come round again with the next text, and a
    // leftover would hide a failure.
    for (const Case& c : cases) {
        TerminfoEntry entry;
        // Strings the renderer, the glyph table and the cursor colour read alike.
        for (const char* name : {"clear", "acsc", "smacs", "Cs", "Cr"})
            entry.addString(
                name, c.text,
                name[0] == 'C' ? TerminfoEntry::Origin::extended : TerminfoEntry::Origin::predefined);
        for (const char* name : {"clear", "acsc", "smacs", "Cs", "Cr"})
            EXPECT_EQ(entry.string(name), c.kept) << name << " " << c.text;
    }
}

TEST(TerminfoEntry, KeyCapabilitiesInTheEntrysOrderThePredefinedFirst) {
    TerminfoEntry entry;
    entry.addString("kcuu1", "\033OA", TerminfoEntry::Origin::predefined);
    // Added before kcud1 but expected after it: the origin decides first, the order of adding only
    // within one origin. cup is no key and must not show up in the list.
    entry.addString("kLFT5", "\033[1;5D", TerminfoEntry::Origin::extended);
    entry.addString("cup", "\033[%i%p1%d;%p2%dH", TerminfoEntry::Origin::predefined);
    entry.addString("kcud1", "\033OB", TerminfoEntry::Origin::predefined);
    entry.addString("kDN", "\033[1;2B", TerminfoEntry::Origin::extended);
    std::string names;
    for (const TerminfoEntry::String& key : entry.keyCapabilities())
        names += key.name + " ";
    EXPECT_EQ(names, "kcuu1 kcud1 kLFT5 kDN ");
    // The count is also where the extended keys begin: here index 2 is kLFT5.
    EXPECT_EQ(entry.predefinedKeyCount(), 2U);
}

TEST(TerminfoEntry, WhatTheEntryLacksIsEmpty) {
    TerminfoEntry entry;
    entry.addNumber("colors", 256);
    // A stored 0 is a value and must stay distinct from a missing number, which gives nullopt.
    entry.addNumber("xmc", 0);
    entry.addFlag("bce");
    EXPECT_EQ(entry.number("colors"), 256);
    EXPECT_EQ(entry.number("xmc"), 0);
    EXPECT_EQ(entry.number("pairs"), std::nullopt);
    EXPECT_TRUE(entry.flag("bce"));
    EXPECT_FALSE(entry.flag("am"));
    EXPECT_EQ(entry.string("cup"), "");
}

}  // namespace
}  // namespace kofferix
