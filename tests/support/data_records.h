// SPDX-License-Identifier: MIT
#pragma once

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace kofferix::testing {

// One packing-data record as the program writes it: three quoted fields, CR LF.
inline std::string record(const std::string& name, const std::string& code, const std::string& rate) {
    return "\"" + name + "\",\"" + code + "\",\"" + rate + "\"\r\n";
}

// `count` records named "<word> 1", "<word> 2", ..., each in category C at one a day.
inline std::string quotedRecords(int count, const std::string& word = "item") {
    std::string bytes;
    for (int i = 1; i <= count; ++i)
        bytes += record(word + " " + std::to_string(i), "C", " 1");
    return bytes;
}

// The names in `directory`, sorted: for asserting which files a step left behind.
inline std::vector<std::string> namesIn(const std::filesystem::path& directory) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace kofferix::testing
