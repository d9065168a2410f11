// SPDX-License-Identifier: MIT
#include <string>
#include <string_view>

#include "packing/list_formats.h"

namespace kofferix {

namespace {
// The columns, named and ordered exactly as the gear-list tool writes and reads them.
constexpr std::string_view kHeader = "Item Name,Category,desc,qty,weight,unit,url,price,worn,consumable";
// After name, category and quantity: weight 0, no unit or address, price 0, neither worn nor consumable.
constexpr std::string_view kRest = ",0,,,0,,";
constexpr std::string_view kRecordEnd = "\r\n";

// A field as RFC 4180 writes it: between double quotes, each doubled, when it holds a comma, a
// double quote or a line end; as it stands otherwise.
std::string field(std::string_view text) {
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    quoted += '"';
    return quoted;
}
}  // namespace

std::string listCsv(const ListDocument& document) {
    std::string out(kHeader);
    out += kRecordEnd;
    for (const ListedGroup& group : document.groups) {
        const std::string category = field(utf8Text(group.title.value_or(kUnknownCategoryTitle)));
        for (const ListedItem& item : group.items) {
            out += field(utf8Text(item.name));
            out += ',';
            out += category;
            out += ",,";
            out += std::to_string(item.quantity.value_or(1));
            out += kRest;
            out += kRecordEnd;
        }
    }
    return out;
}

}  // namespace kofferix
