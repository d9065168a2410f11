// SPDX-License-Identifier: MIT
#include <array>
#include <utility>

#include "console/text_format.h"
#include "packing/list_formats.h"

namespace kofferix {

namespace {
// The report's last line: the form feed that ejects the page, with its line end.
constexpr std::string_view kPageEject = "\f\r\n";
}  // namespace

std::optional<ListFormat> listFormatNamed(std::string_view name) {
    static constexpr std::array<std::pair<std::string_view, ListFormat>, 5> kNames{{
        {"text", ListFormat::text},
        {"markdown", ListFormat::markdown},
        {"csv", ListFormat::csv},
        {"json", ListFormat::json},
        {"pdf", ListFormat::pdf},
    }};
    for (const auto& [known, format] : kNames) {
        if (name == known) return format;
    }
    return std::nullopt;
}

std::string listText(std::string_view reportBytes) {
    if (reportBytes.ends_with(kPageEject)) reportBytes.remove_suffix(kPageEject.size());
    return encodeText(reportBytes, TextFormat{TextEncoding::utf8, LineEnds::lineFeed});
}

}  // namespace kofferix
