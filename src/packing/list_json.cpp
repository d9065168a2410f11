// SPDX-License-Identifier: MIT
#include <string>
#include <string_view>

#include "console/textconv.h"
#include "packing/list_formats.h"

namespace kofferix {

namespace {
constexpr std::string_view kHexDigits = "0123456789abcdef";

// `text` (code page 437) as a JSON string in UTF-8: quotes, backslashes and control codes escaped.
std::string jsonString(std::string_view text) {
    std::string out = "\"";
    // Conversion comes before escaping, and going byte by byte is sound because no byte of a
    // multi-byte UTF-8 character is below 0x80, so none can pass for a quote, a backslash or a
    // control code.
    for (const char c : utf8Text(text)) {
        // Unsigned, since a plain char may be signed: the 0xC3 that begins "é" would then be
        // negative and be taken for a control code below 0x20.
        const auto code = static_cast<unsigned char>(c);
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (code < 0x20) {
                    out += "\\u00";
                    out += kHexDigits[code >> 4];
                    out += kHexDigits[code & 0x0F];
                } else {
                    out += c;
                }
        }
    }
    out += '"';
    return out;
}

// `value` as the trip line shows it ("7", "2.5", "9.090909E-02"), with the zero that JSON wants
// before a leading decimal point (".5" is "0.5").
std::string jsonNumber(float value) {
    std::string text = trimLeft(numberToText(value));
    // The place of the first digit, behind a minus sign if there is one: "-.5" becomes "-0.5".
    const std::size_t digits = !text.empty() && text[0] == '-' ? 1 : 0;
    if (text.size() > digits && text[digits] == '.') text.insert(digits, 1, '0');
    return text;
}
}  // namespace

std::string listJson(const ListDocument& document) {
    std::string out = "{\n  \"days\": " + jsonNumber(document.tripDays) + ",\n";
    out += "  \"date\": \"" + isoDate(document.date) + "\",\n";
    out += "  \"categories\": [";
    // The comma goes before each element but the first, as JSON allows none after the last.
    bool firstGroup = true;
    for (const ListedGroup& group : document.groups) {
        out += firstGroup ? "\n" : ",\n";
        firstGroup = false;
        out += "    {\n      \"code\": " + jsonString(group.code) + ",\n";
        out += "      \"title\": " + (group.title ? jsonString(*group.title) : std::string("null")) + ",\n";
        out += "      \"items\": [";
        bool firstItem = true;
        for (const ListedItem& item : group.items) {
            out += firstItem ? "\n" : ",\n";
            firstItem = false;
            // The rate goes out as a string because it is the file's own text, which need not be a
            // valid JSON number.
            out +=
                "        {\"name\": " + jsonString(item.name) + ", \"rate\": " + jsonString(item.rateText) +
                ", \"quantity\": " + (item.quantity ? std::to_string(*item.quantity) : std::string("null")) +
                "}";
        }
        // Still true here means that the group had no items, and the array closes on its own line
        // as "[]".
        out += firstItem ? "]\n" : "\n      ]\n";
        out += "    }";
    }
    out += firstGroup ? "]\n}\n" : "\n  ]\n}\n";
    return out;
}

}  // namespace kofferix
