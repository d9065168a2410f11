// SPDX-License-Identifier: MIT
#include "print/page_layout.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "console/code_page.h"

namespace kofferix::printing {

namespace {
// Turns a stream of code page 437 bytes into pages of UTF-8 lines. layOutPages walks the bytes
// once with a print position, stamps glyphs into PageInProgress and takes the grid at a form feed,
// at a full page and at the end of the input. The grid holds single bytes, so that a column is a
// plain index and overprinting replaces one cell; take converts to UTF-8, where a glyph may need
// several bytes.
constexpr unsigned char kBackspace = 8;
constexpr unsigned char kTab = 9;
constexpr unsigned char kLineFeed = 10;
constexpr unsigned char kFormFeed = 12;
constexpr unsigned char kCarriageReturn = 13;
constexpr unsigned char kFirstPrintable = 32;
constexpr std::size_t kTabWidth = 8;

// The page being printed: a grid of code page 437 bytes, blank where nothing was printed.
class PageInProgress {
public:
    // The grid grows on demand: a glyph at column 5 of an empty line first puts blanks in columns
    // 0 to 4.
    void put(std::size_t line, std::size_t column, unsigned char code) {
        if (m_lines.size() <= line) m_lines.resize(line + 1);
        std::string& cells = m_lines[line];
        if (cells.size() <= column) cells.resize(column + 1, ' ');
        cells[column] = static_cast<char>(code);
    }

    bool hasGlyphs() const {
        return std::any_of(m_lines.begin(), m_lines.end(), [](const std::string& cells) {
            return cells.find_first_not_of(' ') != std::string::npos;
        });
    }

    Page take() {
        Page page;
        page.reserve(m_lines.size());
        for (const std::string& cells : m_lines) {
            std::string text;
            const std::size_t end = cells.find_last_not_of(' ');
            if (end != std::string::npos) {
                for (std::size_t column = 0; column <= end; ++column)
                    text += utf8Of(static_cast<std::uint8_t>(cells[column]));
            }
            // A blank line is pushed as an empty string, so that the lines below it keep their
            // place.
            page.push_back(std::move(text));
        }
        while (!page.empty() && page.back().empty())
            page.pop_back();
        m_lines.clear();
        return page;
    }

private:
    std::vector<std::string> m_lines;
};
}  // namespace

std::vector<Page> layOutPages(std::string_view bytes, int linesPerPage) {
    // A length below 1 counts as 1; with 0, the test after `++line` would not end a page.
    const std::size_t pageLength = static_cast<std::size_t>(std::max(linesPerPage, 1));
    std::vector<Page> pages;
    PageInProgress page;
    std::size_t line = 0;
    std::size_t column = 0;
    // True while the page was begun because the one before it was full and nothing has moved on it.
    bool begunWhenFull = false;

    for (const char byte : bytes) {
        const auto code = static_cast<unsigned char>(byte);
        if (code == kFormFeed) {
            // With 66 lines to a page, the 66th line feed has already pushed the page, so a form
            // feed right after it only resets the position.
            if (!(begunWhenFull && !page.hasGlyphs())) pages.push_back(page.take());
            line = 0;
            column = 0;
            begunWhenFull = false;
            continue;
        }
        if (code == kLineFeed) {
            begunWhenFull = false;
            if (++line == pageLength) {
                pages.push_back(page.take());
                line = 0;
                begunWhenFull = true;
            }
        } else if (code == kCarriageReturn) {
            column = 0;
        } else if (code == kBackspace) {
            if (column > 0) --column;
        } else if (code == kTab) {
            // Column 3 goes to 8, and column 8 to 16. Only the position moves: glyphs passed over
            // stay.
            column = (column / kTabWidth + 1) * kTabWidth;
        } else if (code >= kFirstPrintable) {
            begunWhenFull = false;
            page.put(line, column, code);
            ++column;
        }
    }
    if (page.hasGlyphs() || pages.empty()) pages.push_back(page.take());
    return pages;
}

}  // namespace kofferix::printing
