// SPDX-License-Identifier: MIT
#include <string>

#include "packing/list_formats.h"
#include "packing/report.h"

namespace kofferix {

std::string listMarkdown(const ListDocument& document) {
    std::string out = "# " + reportTitle(document.tripDays) + ", " + isoDate(document.date) + "\n";
    for (const ListedGroup& group : document.groups) {
        out += "\n## " + utf8Text(group.title.value_or(kUnknownCategoryTitle)) + "\n\n";
        for (const ListedItem& item : group.items) {
            out += "- [ ] " + utf8Text(item.name);
            // Tests whether there is a quantity, not its value: a rate of 0.01 for 7 days rounds
            // to 0 and still shows a zero, while a zero rate shows nothing.
            if (item.quantity) out += " \u00D7 " + std::to_string(*item.quantity);
            out += "\n";
        }
    }
    return out;
}

}  // namespace kofferix
