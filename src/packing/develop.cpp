// SPDX-License-Identifier: MIT
#include "packing/develop.h"

#include <string>
#include <string_view>

#include "console/textconv.h"

namespace kofferix {

namespace {
constexpr const char* kSpacer = " ";
constexpr const char* kUnknownHeading = "*** UNKNOWN CATEGORY ***";

// Runs `body` as a step of `steps`, or as it stands when there are none: its failure then goes on to
// the caller.
template <class Body>
void asStep(StepRunner* steps, Body&& body) {
    if (steps != nullptr) {
        steps->step(body);
    } else {
        body();
    }
}

// Where a development stands between two items: the last line written and the current code.
struct DevelopPosition {
    int line = 0;
    std::string code;
};

// The row of the first category whose code matches `code` without regard to the case of a to z, or 0.
int categoryOf(std::string_view code, const CategoryTable& categories, int categoryCount) {
    const std::string wanted = upperCase(code);
    for (int k = 1; k <= categoryCount; ++k) {
        if (upperCase(categories[k].code) == wanted) return k;
    }
    return 0;
}

// The heading of the category in row `category`, or the unknown category's for row 0.
std::string headingOf(int category, const CategoryTable& categories) {
    if (category == 0) return kUnknownHeading;
    return joinTexts({"*** ", categories[category].title, " ***"});
}

// Notes that a run of items under a heading begins with item `item`, its category in row `category`.
void beginGroup(std::vector<ListGroup>* groups, const ItemTable& items, int item, int category) {
    if (groups == nullptr) return;
    if (!groups->empty()) groups->back().lastItem = item - 1;
    groups->push_back(ListGroup{items[item].categoryCode, category, item, item});
}

// Between item `item` and the next one: when the next item's code differs from `at.code` byte for
// byte, writes spacer, spacer, heading and spacer after line `at.line`, advances it by 4 and takes
// the new code.
void startNewHeading(const ItemTable& items, int item, const CategoryTable& categories, int categoryCount,
                     PackingList& list, DevelopPosition& at, std::vector<ListGroup>* groups,
                     StepRunner* steps) {
    // Whether a heading begins is decided by the codes exactly as stored; which title it shows is
    // found without regard to case.
    const std::string& next = items[item + 1].categoryCode;
    if (next == at.code) return;
    list[at.line + 1].text = kSpacer;
    list[at.line + 2].text = kSpacer;
    at.code = next;
    const int category = categoryOf(at.code, categories, categoryCount);
    // A heading that cannot be made leaves its line empty; the spacer after it is written all the same.
    std::string heading;
    asStep(steps, [&] { heading = headingOf(category, categories); });
    list[at.line + 3].text = heading;
    list[at.line + 4].text = kSpacer;
    beginGroup(groups, items, item + 1, category);
    at.line += 4;
}
}  // namespace

std::optional<int> developList(const ItemTable& items, const CategoryTable& categories, PackingList& list,
                               std::vector<ListGroup>* groups, StepRunner* steps) {
    const int itemCount = items.count();
    const int categoryCount = categories.count();
    for (int line = 1; line <= PackingList::kCapacity; ++line)
        list[line] = ListLine{};
    list.setCount(0);
    if (groups != nullptr) groups->clear();
    if (itemCount < 1) return std::nullopt;

    DevelopPosition at{0, items[1].categoryCode};
    const int first = categoryOf(at.code, categories, categoryCount);
    if (first == 0) return std::nullopt;
    // The first heading and its spacer are one step: when the heading cannot be made, both lines stay
    // empty and the items follow as usual.
    asStep(steps, [&] {
        list[1].text = headingOf(first, categories);
        list[2].text = kSpacer;
    });
    beginGroup(groups, items, 1, first);

    at.line = 3;
    for (int item = 1; item <= itemCount; ++item) {
        list[at.line] = ListLine{items[item].name, items[item].rateText};
        if (item != itemCount)
            startNewHeading(items, item, categories, categoryCount, list, at, groups, steps);
        ++at.line;
    }
    list.setCount(at.line - 1);
    if (groups != nullptr) groups->back().lastItem = itemCount;
    return list.count();
}

}  // namespace kofferix
