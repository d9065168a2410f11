// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

#include "console/textconv.h"
#include "temp_dir.h"

namespace kofferix::testing {

// The log lines a run writes for the failures `codes` (other than a missing file), at the moment the
// default FakeClock shows.
inline std::string untrappedLog(const std::vector<int>& codes) {
    std::string log;
    for (const int code : codes) {
        log += "Untrapped Error Code " + numberToText(static_cast<float>(code)) +
               "  occurred at 08:15:42 on 03-09-2024\r\n";
    }
    return log;
}

// The lines of "kofferix.err" in `dir`, without their CR LF.
inline std::vector<std::string> logLines(const TempDir& dir) {
    std::vector<std::string> lines;
    const std::string log = dir.read("kofferix.err");
    std::size_t start = 0;
    for (std::size_t end; (end = log.find("\r\n", start)) != std::string::npos; start = end + 2) {
        lines.push_back(log.substr(start, end - start));
    }
    return lines;
}

// How many of `lines` log the error `code`.
inline int countCode(const std::vector<std::string>& lines, int code) {
    const std::string mark = "Untrapped Error Code  " + std::to_string(code) + "  occurred";
    int count = 0;
    for (const auto& line : lines)
        count += line.rfind(mark, 0) == 0 ? 1 : 0;
    return count;
}

// The error codes of the untrapped-error lines of "kofferix.err" in `dir`, in order.
inline std::vector<int> loggedCodes(const TempDir& dir) {
    const std::string mark = "Untrapped Error Code  ";
    std::vector<int> codes;
    for (const auto& line : logLines(dir)) {
        if (line.rfind(mark, 0) == 0) codes.push_back(std::stoi(line.substr(mark.size())));
    }
    return codes;
}

}  // namespace kofferix::testing
