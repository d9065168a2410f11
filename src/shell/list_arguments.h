// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <variant>
#include <vector>

#include "packing/list_formats.h"

namespace kofferix {

// What `kofferix --list` was asked for.
struct ListRequest {
    std::string days;      // DAYS as typed
    std::string dataFile;  // empty: the default packing-data file
    ListFormat format = ListFormat::text;
    std::string outputFile;  // empty: standard output
    friend bool operator==(const ListRequest&, const ListRequest&) = default;
};

// The words after --list as a request: DAYS, then an optional DATAFILE, with "-f FORMAT" (or
// "--format FORMAT", "--format=FORMAT") and "-o FILE" (or "--output FILE", "--output=FILE") anywhere
// among them; "--" ends the options, and a word such as "-3" or "-.5" is a number, not an option.
// Otherwise the message of the usage error.
std::variant<ListRequest, std::string> parseListArguments(const std::vector<std::string>& arguments);

}  // namespace kofferix
