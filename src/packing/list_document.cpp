// SPDX-License-Identifier: MIT
#include "packing/list_document.h"

#include <array>
#include <charconv>

#include "console/failure.h"
#include "console/text_format.h"
#include "packing/quantity.h"

namespace kofferix {

namespace {
// `value` in at least `digits` decimal digits, zeros in front.
std::string digitsOf(int value, int digits) {
    std::array<char, 16> buffer{};
    const auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    std::string text(buffer.data(), end);
    // Pads only when the number is shorter than asked, so 7 in two digits becomes "07" while 2024
    // in four stays as it is; a longer number is never cut.
    if (error == std::errc{} && static_cast<int>(text.size()) < digits)
        text.insert(0, static_cast<std::size_t>(digits) - text.size(), '0');
    return text;
}
}  // namespace

// The groups must come from developList over these same tables, because they hold row numbers into
// them rather than copies.
ListDocument listDocument(const ItemTable& items, const CategoryTable& categories,
                          const std::vector<ListGroup>& groups, float tripDays, const ClockReading& date) {
    ListDocument document{tripDays, date, {}};
    document.groups.reserve(groups.size());
    for (const ListGroup& group : groups) {
        ListedGroup& listed = document.groups.emplace_back();
        listed.code = group.code;
        // Row 0 stands for the unknown category and must not index the table; the title then stays
        // unset, and listCsv puts kUnknownCategoryTitle in its place.
        if (group.category != 0) listed.title = categories[group.category].title;
        // Both ends count: rows 3 to 5 make 5 - 3 + 1 = 3 items.
        listed.items.reserve(static_cast<std::size_t>(group.lastItem - group.firstItem) + 1);
        for (int row = group.firstItem; row <= group.lastItem; ++row) {
            ListedItem& item = listed.items.emplace_back();
            item.name = items[row].name;
            item.rateText = items[row].rateText;
            try {
                // A Failure here costs only this item its quantity; its name and rate text are
                // already set, and the loop goes on.
                item.quantity = tripQuantity(item.rateText, tripDays);
            } catch (const Failure& failure) {
                // The report, whose quantity step fails the same way, prints none for this item.
                item.quantityError = failure.code;
            }
        }
    }
    return document;
}

std::string utf8Text(std::string_view text) {
    return encodeText(text, TextFormat{TextEncoding::utf8, LineEnds::crLf});
}

// Fixed widths give 2024-03-07 for 7 March 2024.
std::string isoDate(const ClockReading& date) {
    return digitsOf(date.year, 4) + "-" + digitsOf(date.month, 2) + "-" + digitsOf(date.day, 2);
}

}  // namespace kofferix
