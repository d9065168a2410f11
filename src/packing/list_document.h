// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/clock.h"
#include "data/categories.h"
#include "data/items.h"
#include "packing/develop.h"

namespace kofferix {

// One item of the list for a trip, as the formats other than the printed report show it.
struct ListedItem {
    std::string name;      // as the file holds it (code page 437)
    std::string rateText;  // the per-day rate, as the file holds it
    // The quantity for the trip as the report prints it; nothing when the rate reads as zero, or
    // when it could not be computed (quantityError then holds the error code).
    std::optional<std::int16_t> quantity;
    int quantityError = 0;
    friend bool operator==(const ListedItem&, const ListedItem&) = default;
};

// The items under one heading of the list.
struct ListedGroup {
    std::string code;                  // as the group's first item holds it
    std::optional<std::string> title;  // the category's title; nothing for the unknown category
    std::vector<ListedItem> items;
    friend bool operator==(const ListedGroup&, const ListedGroup&) = default;
};

// The developed list for a trip as the other formats write it: the same items, under the same
// headings, in the same order, with the same quantities as the printed report.
struct ListDocument {
    float tripDays = 0;
    ClockReading date;
    std::vector<ListedGroup> groups;
};

// The document of a development: `groups` as developList gave them for `items` and `categories`,
// for a trip of `tripDays` days on `date`.
ListDocument listDocument(const ItemTable& items, const CategoryTable& categories,
                          const std::vector<ListGroup>& groups, float tripDays, const ClockReading& date);

// The title of the unknown category, as its heading shows it.
inline constexpr const char* kUnknownCategoryTitle = "UNKNOWN CATEGORY";

// A text of the program's (code page 437) in UTF-8, each byte as its glyph from 128 up; the bytes
// below 128 stay as they are.
std::string utf8Text(std::string_view text);

// The date as year-month-day, "2024-03-09".
std::string isoDate(const ClockReading& date);

}  // namespace kofferix
