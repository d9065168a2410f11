// SPDX-License-Identifier: MIT
#include "packing/develop.h"

#include <string>
#include <string_view>

#include "console/textconv.h"

namespace kofferix {

namespace {
constexpr const char* kSpacer = " ";
constexpr const char* kUnknownHeading = "*** UNKNOWN CATEGORY ***";

// Where a development stands between two items: the last line written and the current code.
struct DevelopPosition {
    int line = 0;
    std::string code;
};

// The heading of the first category whose code matches `code` without regard to the case of a to z.
std::optional<std::string> headingOf(std::string_view code, const CategoryTable& categories,
                                     int categoryCount) {
    const std::string wanted = upperCase(code);
    for (int k = 1; k <= categoryCount; ++k) {
        const CategoryRecord& category = categories[k];
        if (upperCase(category.code) == wanted) return joinTexts({"*** ", category.title, " ***"});
    }
    return std::nullopt;
}

// Between item `item` and the next one: when the next item's code differs from `at.code` byte for
// byte, writes spacer, spacer, heading and spacer after line `at.line`, advances it by 4 and takes
// the new code.
void startNewHeading(const ItemTable& items, int item, const CategoryTable& categories, int categoryCount,
                     PackingList& list, DevelopPosition& at) {
    // Whether a heading begins is decided by the codes exactly as stored; which title it shows is
    // found without regard to case.
    const std::string& next = items[item + 1].categoryCode;
    if (next == at.code) return;
    list[at.line + 1].text = kSpacer;
    list[at.line + 2].text = kSpacer;
    at.code = next;
    list[at.line + 3].text = headingOf(at.code, categories, categoryCount).value_or(kUnknownHeading);
    list[at.line + 4].text = kSpacer;
    at.line += 4;
}
}  // namespace

std::optional<int> developList(const ItemTable& items, const CategoryTable& categories, PackingList& list) {
    const int itemCount = items.count();
    const int categoryCount = categories.count();
    for (int line = 1; line <= PackingList::kCapacity; ++line)
        list[line] = ListLine{};
    list.setCount(0);
    if (itemCount < 1) return std::nullopt;

    DevelopPosition at{0, items[1].categoryCode};
    const std::optional<std::string> first = headingOf(at.code, categories, categoryCount);
    if (!first) return std::nullopt;
    list[1].text = *first;
    list[2].text = kSpacer;

    at.line = 3;
    for (int item = 1; item <= itemCount; ++item) {
        list[at.line] = ListLine{items[item].name, items[item].rateText};
        if (item != itemCount) startNewHeading(items, item, categories, categoryCount, list, at);
        ++at.line;
    }
    list.setCount(at.line - 1);
    return list.count();
}

}  // namespace kofferix
