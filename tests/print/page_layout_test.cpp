// SPDX-License-Identifier: MIT
#include "print/page_layout.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "print/paper_size.h"
#include "support/temp_dir.h"

namespace kofferix::printing {
namespace {

// Checks how the bytes of a report become pages of text lines, and how the paper is chosen. The
// layout cases go through layOutPages, first with four lines to a page to see where pages end,
// then with 66 so that a single line stays on one page and only its columns matter. The paper
// cases put small settings files into a temporary folder and ask systemPaper which size results.
std::string lines(int count, const std::string& text) {
    std::string bytes;
    for (int line = 0; line < count; ++line)
        bytes += text + "\r\n";
    return bytes;
}

TEST(PageLayout, PagesEndAtFormFeedsAndWhenFull) {
    struct Case {
        const char* what;
        std::string bytes;
        std::vector<Page> pages;
    };
    // A line end right after a form feed counts as a line of the new page: in the second case it
    // gives page two an empty first line before "two". After the last form feed nothing but blanks
    // follows it, so no page is made.
    const std::vector<Case> cases = {
        {"the line ends after the last form feed make no page", "one\r\n\f\r\n", {{"one"}}},
        {"each form feed ends its page", "one\r\n\f\r\ntwo\r\n\f\r\n", {{"one"}, {"", "two"}}},
        {"two form feeds in a row leave a blank page", "one\f\ftwo", {{"one"}, {}, {"two"}}},
        {"no bytes still make one page", "", {{}}},
        {"a full page breaks, and a form feed at once adds no blank page",
         lines(4, "x") + "\f\r\n",
         {{"x", "x", "x", "x"}}},
        {"the rest after a full page goes on the next one",
         lines(5, "x") + "\f",
         {{"x", "x", "x", "x"}, {"x"}}},
        {"blanks alone after the last form feed make no page", "one\f   \r\n", {{"one"}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(layOutPages(c.bytes, 4), c.pages) << c.what;
}

TEST(PageLayout, GlyphsStandInTheirColumns) {
    struct Case {
        const char* what;
        std::string bytes;
        std::string line;
    };
    // Columns count from 0: "ab\bX" steps back from column 2 to 1 and X replaces b, and the tab
    // after "a" moves from column 1 to 8, which leaves seven blanks.
    const std::vector<Case> cases = {
        {"code page 437 glyphs as UTF-8", "Caf\x82 \xc9\xcd\xbb \xe0\xe1 \xb0", "Café ╔═╗ αß ░"},
        {"a carriage return alone prints over the line", "abcd\rxy", "xycd"},
        {"a backspace goes back one column", "ab\bX", "aX"},
        {"a tab goes to the next multiple of eight", "a\tb", "a       b"},
        {"other control bytes print nothing", "a\x1b\x07z", "az"},
        {"trailing blanks are dropped, inner ones kept", "[ ]  Socks   ", "[ ]  Socks"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(layOutPages(c.bytes, 66), std::vector<Page>{{c.line}}) << c.what;
}

TEST(PaperSize, ChosenByTheVariablesThenTheFilesThenA4) {
    testing::TempDir dir;
    dir.write("letter.conf", "# the paper\n\nletter\n");
    dir.write("system", "A5\n");
    const std::string letterFile = (dir.path() / "letter.conf").string();
    const std::filesystem::path systemFile = dir.path() / "system";
    const std::filesystem::path noFile = dir.path() / "none";
    const std::string missingFile = (dir.path() / "missing").string();
    struct Case {
        const char* papersize;
        const char* paperconf;
        std::filesystem::path system;
        const char* name;
    };
    // An empty first argument counts as unset and lets the next source decide. An unknown paper
    // name or a missing file gives a4, although the system file says A5.
    const Case cases[] = {
        {"Letter", letterFile.c_str(), systemFile, "letter"},
        {"", letterFile.c_str(), systemFile, "letter"},
        {nullptr, nullptr, systemFile, "a5"},
        {nullptr, nullptr, noFile, "a4"},
        {"no-such-paper", nullptr, systemFile, "a4"},
        {nullptr, missingFile.c_str(), systemFile, "a4"},
    };
    for (const Case& c : cases) {
        const PaperSize paper = systemPaper(c.papersize, c.paperconf, c.system);
        EXPECT_EQ(paper.name, c.name) << (c.papersize ? c.papersize : "(unset)");
    }
    // Sizes are in points, 72 to the inch: letter is 11 * 72 = 792 high, A4 is 210 / 25.4 * 72 =
    // 595.276 wide, hence the tolerance.
    EXPECT_EQ(systemPaper("letter", nullptr, noFile).height, 792);
    EXPECT_NEAR(systemPaper("A4", nullptr, noFile).width, 595.28, 0.01);
}

}  // namespace
}  // namespace kofferix::printing
