// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "entry/sort_save.h"

namespace kofferix {
namespace {

// Rows given as {name, code, rateText}; the rate text serves as a tag to follow a row.
ItemTable tableOf(const std::vector<ItemRecord>& rows) {
    // Table rows count from 1, so rows[0] goes to table[1]. The count is not set here: each test
    // sets it, and may set it lower than the number of rows filled.
    ItemTable table;
    for (std::size_t i = 0; i < rows.size(); ++i)
        table[static_cast<int>(i) + 1] = rows[i];
    return table;
}

std::vector<std::string> tagsOf(const ItemTable& table, int count) {
    std::vector<std::string> tags;
    for (int i = 1; i <= count; ++i)
        tags.push_back(table[i].rateText);
    return tags;
}

TEST(SortItems, OrdersByCodeThenNameAsUnsignedBytes) {
    struct Case {
        const char* what;
        std::vector<ItemRecord> rows;
        std::vector<std::string> expected;  // tags in the sorted order
    };
    // Comparison goes byte by byte: '1' comes before '9', so "10" precedes "9", and 'Z' comes
    // before 's'. The byte E9 is 233 unsigned and follows 'z', 122; as a signed char it would be
    // negative and come first. The boots and apron case shows that the name counts only between
    // equal codes.
    const Case cases[] = {
        {"codes compare as texts: 10 before 9", {{"Socks", "9", "a"}, {"Socks", "10", "b"}}, {"b", "a"}},
        {"the empty code before all others", {{"x", "A", "a"}, {"y", "", "b"}}, {"b", "a"}},
        {"capital names before small ones, a name before its longer forms",
         {{"socks", "C", "a"}, {"Socks", "C", "b"}, {"Zip", "C", "c"}, {"Sock", "C", "d"}},
         {"d", "b", "c", "a"}},
        {"a code in small letters after every code in capitals",
         {{"m", "c", "a"}, {"n", "Z", "b"}, {"o", "C", "c"}},
         {"c", "b", "a"}},
        {"bytes above 127 after plain letters", {{"\xE9t\xE9", "C", "a"}, {"zip", "C", "b"}}, {"b", "a"}},
        {"codes in order with names out of order keep their order",
         {{"boots", "A", "a"}, {"apron", "B", "b"}},
         {"a", "b"}},
        {"equal code and name keep the order they had",
         {{"Tent", "G", "first"}, {"Rope", "G", "x"}, {"Tent", "G", "second"}, {"Tent", "G", "third"}},
         {"x", "first", "second", "third"}},
        {"reverse order", {{"c", "C", "a"}, {"b", "B", "b"}, {"a", "A", "c"}}, {"c", "b", "a"}},
    };
    for (const auto& c : cases) {
        ItemTable table = tableOf(c.rows);
        table.setCount(static_cast<int>(c.rows.size()));
        sortItems(table);
        EXPECT_EQ(tagsOf(table, static_cast<int>(c.rows.size())), c.expected) << c.what;
    }
}

TEST(SortItems, MovesRowsWholeAndTouchesNothingBeyondTheCount) {
    // Row 3 has the code A and would move to the front if the sort looked past the count of 2. The
    // rate texts show that a row moves as a whole: " .5" must stay with "a".
    ItemTable table =
        tableOf({{"b", "X", " 1"}, {"a", "X", " .5"}, {"z", "A", " 0"}, {"untouched", "", "9"}});
    table.setCount(2);
    sortItems(table);
    EXPECT_EQ(table[1], (ItemRecord{"a", "X", " .5"}));
    EXPECT_EQ(table[2], (ItemRecord{"b", "X", " 1"}));
    EXPECT_EQ(table[3], (ItemRecord{"z", "A", " 0"}));

    // The second row would sort before the first, so any look beyond a count of 1 or 0 would swap
    // them.
    ItemTable one = tableOf({{"only", "Q", " 1"}, {"a", "A", " 0"}});
    one.setCount(1);
    sortItems(one);
    EXPECT_EQ(one[1].name, "only");
    EXPECT_EQ(one[2].name, "a");
    one.setCount(0);
    sortItems(one);
    EXPECT_EQ(one[1].name, "only");
}

// Any stable sort on (code, name) gives the same order; a full table of many equal keys shows whether
// a pass ends too early, a row is lost or equal rows change places.
TEST(SortItems, AgreesWithAStableSortOnFullTables) {
    // The seed is fixed and the numbers are reduced with % instead of a library distribution,
    // whose results may differ between standard libraries. A failing round can therefore be
    // repeated.
    std::mt19937 random(20240309);
    // So few characters and such short texts make equal keys common: a third of the names and half
    // of the codes come out empty, so about one row in six has both empty. \xB0 brings in a byte
    // above 127.
    const std::string alphabet = "aAbB9 1\xB0";
    auto text = [&](int maxLength) {
        std::string s;
        const int length = static_cast<int>(random() % static_cast<unsigned>(maxLength + 1));
        for (int i = 0; i < length; ++i)
            s += alphabet[random() % alphabet.size()];
        return s;
    };
    for (int round = 0; round < 20; ++round) {
        // The first round fills the table to its capacity; the others take 1 to 200 rows.
        const int count = round == 0 ? ItemTable::kCapacity : 1 + static_cast<int>(random() % 200);
        std::vector<ItemRecord> rows;
        // The row number serves as the rate text, so rows with equal code and name can still be
        // told apart.
        for (int i = 0; i < count; ++i)
            rows.push_back({text(2), text(1), std::to_string(i)});
        std::vector<ItemRecord> expected = rows;
        std::stable_sort(expected.begin(), expected.end(), [](const ItemRecord& a, const ItemRecord& b) {
            // Turned into unsigned char so that the expected order does not depend on whether char
            // is signed.
            const auto bytes = [](const std::string& s) {
                return std::vector<unsigned char>(s.begin(), s.end());
            };
            if (a.categoryCode != b.categoryCode) return bytes(a.categoryCode) < bytes(b.categoryCode);
            return bytes(a.name) < bytes(b.name);
        });
        ItemTable table = tableOf(rows);
        table.setCount(static_cast<int>(count));
        sortItems(table);
        // The table counts from 1 and the vector from 0, hence i - 1. The assertion stops at the
        // first row that differs, as one lost row would shift all those after it.
        for (int i = 1; i <= count; ++i)
            ASSERT_EQ(table[i], expected[static_cast<std::size_t>(i - 1)])
                << "round " << round << " row " << i;
    }
}

}  // namespace
}  // namespace kofferix
