// SPDX-License-Identifier: MIT
#include "packing/develop.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kofferix {
namespace {

// Holds the two input tables and the list made from them. Tests fill it with chained calls to
// item() and category(), then call develop(), which may be repeated on the same object to see what
// an earlier list leaves behind.
struct Tables {
    ItemTable items;
    // Kept apart from the count inside the table, which learns it only in develop(). A test can
    // lower it to hide rows that are still filled in.
    int itemCount = 0;
    CategoryTable categories;
    int categoryCount = 0;
    PackingList list;

    // The count goes up before it is used, so the first item lands in row 1.
    Tables& item(std::string name, std::string code, std::string rate = " 0") {
        items[++itemCount] = ItemRecord{std::move(name), std::move(code), std::move(rate)};
        return *this;
    }
    Tables& category(std::string code, std::string title) {
        categories[++categoryCount] = CategoryRecord{std::move(code), std::move(title)};
        return *this;
    }
    // Passes the counts on just before developing, so a changed itemCount or categoryCount takes
    // effect at the next call. The result is the number of lines, or empty when no list can be
    // made.
    std::optional<int> develop() {
        items.setCount(itemCount);
        categories.setCount(categoryCount);
        return developList(items, categories, list);
    }
    std::vector<std::string> texts(int count) const {
        std::vector<std::string> out;
        for (int line = 1; line <= count; ++line)
            out.push_back(list[line].text);
        return out;
    }
};

using Lines = std::vector<std::string>;

TEST(DevelopList, HeadingsWhereConsecutiveCodesDiffer) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> items;  // name, code
        Lines lines;
    };
    // The first heading takes two lines, the title and a blank one; each later heading takes four,
    // with two blank lines before it. Socks under C and Tent under G thus give 2 + 1 + 4 + 1 = 8
    // lines.
    const Case cases[] = {
        {"one item", {{"Socks", "C"}}, {"*** Clothes ***", " ", "Socks"}},
        {"same code", {{"Socks", "C"}, {"Shirt", "C"}}, {"*** Clothes ***", " ", "Socks", "Shirt"}},
        {"two codes",
         {{"Socks", "C"}, {"Tent", "G"}},
         {"*** Clothes ***", " ", "Socks", " ", " ", "*** Gear ***", " ", "Tent"}},
        // The change is found by exact comparison, the title without regard to case.
        {"small then capital",
         {{"Socks", "c"}, {"Shirt", "C"}},
         {"*** Clothes ***", " ", "Socks", " ", " ", "*** Clothes ***", " ", "Shirt"}},
        {"unknown later code, once",
         {{"Socks", "C"}, {"Map", "Q"}, {"Compass", "Q"}},
         {"*** Clothes ***", " ", "Socks", " ", " ", "*** UNKNOWN CATEGORY ***", " ", "Map", "Compass"}},
        {"category met again",
         {{"Socks", "C"}, {"Tent", "G"}, {"Shirt", "C"}},
         {"*** Clothes ***", " ", "Socks", " ", " ", "*** Gear ***", " ", "Tent", " ", " ", "*** Clothes ***",
          " ", "Shirt"}},
        {"code longer than another",
         {{"Socks", "C"}, {"Hat", "CC"}},
         {"*** Clothes ***", " ", "Socks", " ", " ", "*** UNKNOWN CATEGORY ***", " ", "Hat"}},
    };
    for (const auto& c : cases) {
        Tables t;
        // The row for "c" comes after the one for "C", which already matches "c" when case is
        // ignored, so its title must not turn up even for an item coded "c".
        t.category("C", "Clothes").category("G", "Gear").category("c", "never shown");
        for (const auto& [name, code] : c.items)
            t.item(name, code);
        const std::optional<int> count = t.develop();
        ASSERT_TRUE(count.has_value()) << c.what;
        EXPECT_EQ(*count, static_cast<int>(c.lines.size())) << c.what;
        EXPECT_EQ(t.texts(*count), c.lines) << c.what;
    }
}

TEST(DevelopList, GroupsAreTheRunsUnderEachHeading) {
    // The same decisions as the headings: a run ends where the codes differ exactly, its category is
    // the first that matches without regard to case, and an unknown later code makes a run of row 0.
    Tables t;
    t.category("C", "Clothes").category("G", "Gear");
    t.item("Socks", "C").item("Shirt", "C").item("Hat", "c").item("Map", "Q").item("Compass", "Q");
    t.item("Tent", "G");
    // Starts with a leftover group, to show that the call replaces what the vector held instead of
    // adding to it.
    std::vector<ListGroup> groups{ListGroup{"old", 9, 9, 9}};
    // developList is called directly because develop() passes no groups, so the counts have to be
    // set by hand.
    t.items.setCount(t.itemCount);
    t.categories.setCount(t.categoryCount);
    ASSERT_TRUE(developList(t.items, t.categories, t.list, &groups).has_value());
    // Each group is the code, the category row, and the first and last item row. Hat, item 3, has
    // its own run because "c" differs from "C", yet it shares category row 1; Map and Compass,
    // items 4 and 5, have row 0.
    const std::vector<ListGroup> expected{{"C", 1, 1, 2}, {"c", 1, 3, 3}, {"Q", 0, 4, 5}, {"G", 2, 6, 6}};
    EXPECT_EQ(groups, expected);

    t.itemCount = 0;
    t.items.setCount(0);
    // With no items there is no list, and the groups of the successful call above must be gone as
    // well.
    EXPECT_FALSE(developList(t.items, t.categories, t.list, &groups).has_value());
    EXPECT_TRUE(groups.empty());
}

TEST(DevelopList, ItemLinesCarryNameAndRateUnchanged) {
    Tables t;
    // A name that begins with an asterisk must not be taken for a heading, and an empty name still
    // gets its line. The rate is carried as text, so " 9.090909E-02" keeps its blank and its
    // exponent.
    t.category("C", "Clothes").item(" *odd name ", "C", " .5").item("", "C", " 9.090909E-02");
    ASSERT_EQ(t.develop(), 4);
    EXPECT_EQ(t.list[1], (ListLine{"*** Clothes ***", ""}));
    EXPECT_EQ(t.list[2], (ListLine{" ", ""}));
    EXPECT_EQ(t.list[3], (ListLine{" *odd name ", " .5"}));
    EXPECT_EQ(t.list[4], (ListLine{"", " 9.090909E-02"}));
}

// No list is made when the first item's code has no category, although an unknown code further
// down only gets the UNKNOWN CATEGORY heading. Map is therefore put first here, ahead of a Socks
// that would match.
TEST(DevelopList, FirstCategoryMissingOrNoItems) {
    Tables unknownFirst;
    unknownFirst.category("C", "Clothes").item("Map", "Q").item("Socks", "C");
    EXPECT_FALSE(unknownFirst.develop().has_value());

    Tables noItems;
    noItems.category("C", "Clothes");
    EXPECT_FALSE(noItems.develop().has_value());

    Tables noCategories;
    noCategories.item("Socks", "C");
    EXPECT_FALSE(noCategories.develop().has_value());

    // Rows past categoryCount are not looked at.
    Tables beyondCount;
    beyondCount.category("C", "Clothes").item("Socks", "C");
    beyondCount.categoryCount = 0;
    EXPECT_FALSE(beyondCount.develop().has_value());
}

// Both rows match when case is ignored. The earlier one wins even though the later is the exact
// match, so the order of the category rows matters.
TEST(DevelopList, FirstMatchingCodeGivesTheTitle) {
    Tables t;
    t.category("x", "First").category("X", "Second").item("Socks", "X");
    ASSERT_EQ(t.develop(), 3);
    EXPECT_EQ(t.list[1].text, "*** First ***");
}

TEST(DevelopList, EveryDevelopmentStartsFromAnEmptyList) {
    Tables t;
    t.category("A", "A").category("B", "B");
    // Alternating codes change at each item after the first: ten items give nine changes, and 2 +
    // 10 + 4 * 9 = 48 lines.
    for (int i = 0; i < 10; ++i)
        t.item("item", i % 2 == 0 ? "A" : "B", " 1");
    const std::optional<int> longCount = t.develop();
    ASSERT_EQ(longCount, 2 + 10 + 4 * 9);

    t.itemCount = 1;
    ASSERT_EQ(t.develop(), 3);
    for (int line = 4; line <= PackingList::kCapacity; ++line)
        ASSERT_EQ(t.list[line], ListLine{}) << "line " << line;

    // A failed development leaves nothing behind either.
    t.itemCount = 0;
    EXPECT_FALSE(t.develop().has_value());
    EXPECT_EQ(t.list[1], ListLine{});
}

TEST(DevelopList, ListsOfAFullTableFitWithTheirFiller) {
    // Alternating codes give a heading at every item: the longest lists the item table can make.
    for (const int itemCount : {ItemTable::kCapacity, ItemTable::kCapacity - 1}) {
        Tables t;
        t.category("A", "A").category("B", "B");
        for (int i = 1; i <= itemCount; ++i)
            t.item("item " + std::to_string(i), i % 2 == 0 ? "A" : "B", " 1");
        const std::optional<int> count = t.develop();
        ASSERT_EQ(count, 2 + itemCount + 4 * (itemCount - 1));
        // The last line must be the last item, which shows that the longest list is not cut short.
        EXPECT_EQ(t.list[*count].text, "item " + std::to_string(itemCount));
        // The line after the list, the filler of an odd count, is in the table and empty.
        EXPECT_EQ(t.list[*count + 1], ListLine{});
    }
}

}  // namespace
}  // namespace kofferix
