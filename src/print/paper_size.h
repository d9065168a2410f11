// SPDX-License-Identifier: MIT
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// The size of the paper a document is laid out for.
namespace kofferix::printing {

// A paper size in PostScript points (1/72 inch), portrait.
struct PaperSize {
    std::string name;
    double width = 0;
    double height = 0;
};

// The paper of a name such as "a4" or "Letter" (any case), if it is one this program knows.
std::optional<PaperSize> paperNamed(std::string_view name);

// The paper the system names, by libpaper's rules: the value of PAPERSIZE when set; otherwise the
// first word of the file PAPERCONF names when set, else of `systemFile` (comment lines begin with
// "#"); A4 when none of them names a known paper.
PaperSize systemPaper(const char* papersizeVariable, const char* paperconfVariable,
                      const std::filesystem::path& systemFile = "/etc/papersize");

}  // namespace kofferix::printing
