// SPDX-License-Identifier: MIT
#include "print/paper_size.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <fstream>

namespace kofferix::printing {

namespace {
// Finds a paper size by name and picks the one the system is set to. Both ways go through
// paperNamed, which lowers the wanted name and compares it with a table whose names must therefore
// be in lower case. systemPaper takes its name from the first source that is set and does not try
// the next one when that name is unknown.
struct KnownPaper {
    std::string_view name;
    double width;
    double height;
};

// clang-format off
constexpr std::array<KnownPaper, 12> kPapers{{
    {"a3", 841.89, 1190.55},    {"a4", 595.28, 841.89},   {"a5", 419.53, 595.28},
    {"b4", 708.66, 1000.63},    {"b5", 498.90, 708.66},   {"letter", 612, 792},
    {"legal", 612, 1008},       {"executive", 522, 756},  {"tabloid", 792, 1224},
    {"ledger", 1224, 792},      {"statement", 396, 612},  {"halfletter", 396, 612},
}};
// clang-format on

std::string lowered(std::string_view text) {
    std::string result(text);
    // The lambda takes an unsigned char because std::tolower is undefined for the negative values
    // a plain char may have.
    std::transform(result.begin(), result.end(), result.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return result;
}

// The first word of the first line of the file that is not blank or a comment ("" when none).
std::string firstWordOf(const std::filesystem::path& file) {
    // A file that cannot be opened fails the first getline, and so gives "" like an empty one.
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        const std::size_t start = line.find_first_not_of(" \t\r");
        if (start == std::string::npos || line[start] == '#') continue;
        const std::size_t end = line.find_first_of(" \t\r", start);
        return line.substr(start, end == std::string::npos ? std::string::npos : end - start);
    }
    return "";
}
}  // namespace

std::optional<PaperSize> paperNamed(std::string_view name) {
    const std::string wanted = lowered(name);
    for (const KnownPaper& paper : kPapers) {
        if (paper.name == wanted) return PaperSize{std::string(paper.name), paper.width, paper.height};
    }
    return std::nullopt;
}

PaperSize systemPaper(const char* papersizeVariable, const char* paperconfVariable,
                      const std::filesystem::path& systemFile) {
    std::string name;
    if (papersizeVariable != nullptr && *papersizeVariable != '\0') {
        name = papersizeVariable;
    } else if (paperconfVariable != nullptr && *paperconfVariable != '\0') {
        name = firstWordOf(paperconfVariable);
    } else {
        name = firstWordOf(systemFile);
    }
    if (const std::optional<PaperSize> paper = paperNamed(name)) return *paper;
    // The dereference relies on "a4" staying in kPapers.
    return *paperNamed("a4");
}

}  // namespace kofferix::printing
