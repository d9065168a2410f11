// SPDX-License-Identifier: MIT
// Develops the packing list from arbitrary tables and compares it with a plain restatement of the
// development: the first category's heading, then every item in file order with a spacer, spacer,
// heading, spacer block wherever the code changes from one item to the next.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/textconv.h"
#include "packing/develop.h"

namespace {

using namespace kofferix;

void check(bool condition) {
    if (!condition) std::abort();
}

// Takes the next value from `rest`: the bytes up to a 0xFF, which is dropped.
std::string nextValue(std::string_view& rest) {
    const std::size_t end = std::min(rest.find('\xFF'), rest.size());
    std::string value(rest.substr(0, end));
    rest.remove_prefix(std::min(end + 1, rest.size()));
    return value;
}

// The heading a category code finds, by the first matching code without regard to case.
std::optional<std::string> expectedHeading(const std::string& code, const CategoryTable& categories) {
    for (int k = 1; k <= categories.count(); ++k)
        if (upperCase(categories[k].code) == upperCase(code)) return "*** " + categories[k].title + " ***";
    return std::nullopt;
}

std::vector<ListLine> expectedList(const ItemTable& items, const CategoryTable& categories) {
    std::vector<ListLine> lines;
    if (items.count() < 1) return lines;
    const std::optional<std::string> first = expectedHeading(items[1].categoryCode, categories);
    if (!first) return lines;
    lines.push_back({*first, ""});
    lines.push_back({" ", ""});
    for (int item = 1; item <= items.count(); ++item) {
        if (item > 1 && items[item].categoryCode != items[item - 1].categoryCode) {
            lines.push_back({" ", ""});
            lines.push_back({" ", ""});
            lines.push_back(
                {expectedHeading(items[item].categoryCode, categories).value_or("*** UNKNOWN CATEGORY ***"),
                 ""});
            lines.push_back({" ", ""});
        }
        lines.push_back({items[item].name, items[item].rateText});
    }
    return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    // The first two bytes give the counts; the rest are the values, separated by 0xFF: two for each
    // category, then three for each item. Codes come from a small alphabet so that they repeat.
    const int categoryCount = data[0] % (CategoryTable::kCapacity + 1);
    const int itemCount = data[1] % (ItemTable::kCapacity + 1);
    std::string_view rest(reinterpret_cast<const char*>(data + 2), size - 2);
    auto shortCode = [](const std::string& value) { return value.substr(0, value.empty() ? 0 : 1); };

    static CategoryTable categories;
    static ItemTable items;
    static PackingList list;
    for (int k = 1; k <= categoryCount; ++k) {
        const std::string code = shortCode(nextValue(rest));
        categories[k] = CategoryRecord{code, nextValue(rest)};
    }
    categories.setCount(categoryCount);
    for (int i = 1; i <= itemCount; ++i) {
        std::string name = nextValue(rest);
        const std::string code = shortCode(nextValue(rest));
        items[i] = ItemRecord{std::move(name), code, nextValue(rest)};
    }
    items.setCount(itemCount);

    const std::optional<int> count = developList(items, categories, list);
    const std::vector<ListLine> expected = expectedList(items, categories);
    check(count.has_value() == !expected.empty());
    check(list.count() == static_cast<int>(expected.size()));
    check(list.count() <= PackingList::kCapacity);
    if (count) check(*count == list.count());
    for (int line = 1; line <= list.count(); ++line)
        check(list[line] == expected[static_cast<std::size_t>(line - 1)]);
    // Beyond the count, the list holds nothing from earlier developments.
    for (int line = list.count() + 1; line <= PackingList::kCapacity; ++line)
        check(list[line] == ListLine{});
    return 0;
}
