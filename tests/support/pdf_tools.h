// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "console/code_page.h"

// Reading PDF documents back with the poppler tools, and the text a report should show in them.
namespace kofferix::testing {

// Whether the PDF tools are installed.
inline bool havePdfTools() {
    return std::system(
               "command -v pdftotext >/dev/null 2>&1 && command -v pdfinfo >/dev/null 2>&1 && "
               "command -v pdffonts >/dev/null 2>&1") == 0;
}

// What `command` writes on its standard output.
inline std::string outputOf(const std::string& command) {
    std::string output;
    if (std::FILE* pipe = popen(command.c_str(), "r")) {
        char block[4096];
        std::size_t count = 0;
        while ((count = std::fread(block, 1, sizeof block, pipe)) > 0)
            output.append(block, count);
        pclose(pipe);
    }
    return output;
}

inline std::string quoted(const std::filesystem::path& path) {
    return "'" + path.string() + "'";
}

// The value of one field of pdfinfo ("Pages", "Title"), "" when it has none.
inline std::string pdfInfo(const std::filesystem::path& pdf, std::string_view field) {
    std::istringstream lines(outputOf("pdfinfo " + quoted(pdf) + " 2>/dev/null"));
    std::string line;
    while (std::getline(lines, line)) {
        if (line.compare(0, field.size(), field) != 0 || line.size() <= field.size() ||
            line[field.size()] != ':')
            continue;
        const std::size_t value = line.find_first_not_of(' ', field.size() + 1);
        return value == std::string::npos ? "" : line.substr(value);
    }
    return "";
}

// The rows pdffonts lists: one per font, its "emb" and "sub" columns and its name.
struct PdfFont {
    std::string name;
    bool embedded = false;
    bool subset = false;
};

inline std::vector<PdfFont> pdfFonts(const std::filesystem::path& pdf) {
    std::istringstream lines(outputOf("pdffonts " + quoted(pdf) + " 2>/dev/null"));
    std::vector<PdfFont> fonts;
    std::string line;
    for (int header = 0; header < 2 && std::getline(lines, line); ++header) {
    }
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::vector<std::string> words;
        for (std::string word; fields >> word;)
            words.push_back(word);
        // name, type (one or more words), encoding, emb, sub, uni, object, id
        if (words.size() < 7) continue;
        const std::size_t emb = words.size() - 5;
        fonts.push_back({words[0], words[emb] == "yes", words[emb + 1] == "yes"});
    }
    return fonts;
}

// The report's bytes as the text it shows: code page 437 glyphs as UTF-8, CR LF as a line end, a
// form feed between pages.
inline std::string utf8TextOf(std::string_view report) {
    std::string text;
    for (const char byte : report) {
        if (byte == '\r') continue;
        if (byte == '\n' || byte == '\f')
            text += byte;
        else
            text += utf8Of(static_cast<std::uint8_t>(byte));
    }
    return text;
}

// A page text with what a text extractor may change taken out: each run of blanks counts as one,
// lines are trimmed, and blank lines at the top and bottom of each page and empty pages at the end
// are dropped. The glyphs, their order, the lines and the pages stay.
inline std::string comparableText(std::string_view text) {
    std::vector<std::string> pages;
    std::string page;
    std::vector<std::string> lines;
    auto endLine = [&](std::string line) {
        std::string collapsed;
        for (const char c : line) {
            if (c == ' ' && (collapsed.empty() || collapsed.back() == ' ')) continue;
            collapsed += c;
        }
        while (!collapsed.empty() && collapsed.back() == ' ')
            collapsed.pop_back();
        lines.push_back(collapsed);
    };
    auto endPage = [&] {
        while (!lines.empty() && lines.back().empty())
            lines.pop_back();
        std::size_t first = 0;
        while (first < lines.size() && lines[first].empty())
            ++first;
        std::string joined;
        for (std::size_t index = first; index < lines.size(); ++index)
            joined += lines[index] + "\n";
        pages.push_back(joined);
        lines.clear();
    };
    std::string line;
    for (const char c : text) {
        if (c == '\n') {
            endLine(line);
            line.clear();
        } else if (c == '\f') {
            endLine(line);
            line.clear();
            endPage();
        } else {
            line += c;
        }
    }
    endLine(line);
    endPage();
    while (!pages.empty() && pages.back().empty())
        pages.pop_back();
    std::string joined;
    for (const std::string& each : pages)
        joined += each + "\f";
    return joined;
}

// The text layer of a PDF document as `pdftotext -layout` gives it.
inline std::string pdfLayoutText(const std::filesystem::path& pdf) {
    return outputOf("pdftotext -layout " + quoted(pdf) + " - 2>/dev/null");
}

}  // namespace kofferix::testing
