// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "console/failure.h"
#include "packing/printed.h"
#include "platform/printer_ports.h"
#include "support/pdf_tools.h"
#include "support/scoped_variable.h"
#include "support/temp_dir.h"

namespace kofferix {
namespace {

using testing::printedReport;
using testing::printedRow;
using testing::ScopedVariable;
using testing::TempDir;

// Prints reports through port 1 set to a PDF file and reads the result back with the PDF tools. A
// report goes through open, write, endInput and finish, in that order. The document is made at
// endInput, so that call gives the code for the report, and an opening dropped before it leaves
// the disk as it was. Each test has its own temporary folder, which relative settings are resolved
// against, and is skipped where the tools are not installed.
constexpr const char* kTitle = "Packing list, 3 day trip";

ConfiguredPrinterPorts pdfPorts(const TempDir& dir, std::string setting,
                                std::filesystem::path companion = KOFFERIX_PRINT_BINARY) {
    // The tests open port 1, the first target; the second only fills its place. The companion can
    // be swapped for a program that is missing or cannot start.
    return ConfiguredPrinterPorts(PrinterSettings{{std::move(setting), "lpt2.prn"}, std::move(companion)},
                                  dir.path());
}

// Sends `bytes` through port 1 as one report; returns the end-of-input code (-1 when the port did
// not open, -2 when a write was refused).
int printThrough(ConfiguredPrinterPorts& ports, std::string_view bytes) {
    OpenedPort opened = ports.open(1, kTitle);
    if (opened.error != 0) return -1;
    const TransferResult written = opened.target->write(bytes);
    // Both are checked, as a short count without an error would otherwise pass for a complete
    // report.
    if (written.error != 0 || written.count != bytes.size()) return -2;
    const int code = opened.target->endInput();
    EXPECT_EQ(opened.target->finish(), 0) << "the code is given once, at the end of the input";
    return code;
}

// The report of a list with accented names, box drawing and signs, `rows` rows long.
std::string reportOf(int rows, const char* trip = "3 Day Trip") {
    std::vector<std::string> lines = {
        printedRow("*** Caf\x82 cr\x8ame ***", "[ ]  \xc9\xcd\xcd\xbb Bo\x94te -  3"),
        printedRow("[ ]  \xe0\xe1\xe2 \xe3\xe4\xe5 \xf1\xf6\xfb", "[ ]  \xb0\xb1\xb2")};
    // The two rows above count towards `rows`: reportOf(2) adds nothing here, reportOf(100) adds
    // items 2 to 99. A smaller number still gives two rows.
    for (int row = static_cast<int>(lines.size()); row < rows; ++row)
        lines.push_back(printedRow("[ ]  Item " + std::to_string(row), "[ ]  \x84pfel -  2"));
    return printedReport(trip, 35, lines);
}

std::size_t occurrences(std::string_view text, std::string_view part) {
    std::size_t count = 0;
    // The search resumes one character past each hit, so overlapping hits would count separately;
    // "[ ]" cannot overlap itself.
    for (std::size_t at = text.find(part); at != std::string_view::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

class PdfPort : public ::testing::Test {
protected:
    void SetUp() override {
        if (!testing::havePdfTools()) GTEST_SKIP() << "pdftotext, pdfinfo and pdffonts are not installed";
    }
    TempDir dir;
};

TEST_F(PdfPort, ReportsBecomePagesOfRealTextInAnEmbeddedFont) {
    struct Case {
        const char* what;
        std::string bytes;
        const char* pages;
        std::string text;  // the report's text with the page breaks the printer makes
    };
    const std::string twoReports = reportOf(2) + reportOf(3, "4 Day Trip");
    const std::string longReport = reportOf(100);
    std::string longText = testing::utf8TextOf(longReport);
    std::size_t sixtySixthLineEnd = 0;
    for (int line = 0; line < 66; ++line)
        sixtySixthLineEnd = longText.find('\n', sixtySixthLineEnd) + 1;
    longText.insert(sixtySixthLineEnd, "\f");
    const std::vector<Case> cases = {
        {"two reports, two form feeds: a page each and none after the last", twoReports, "2",
         testing::utf8TextOf(twoReports)},
        {"a long report breaks after its 66th line", longReport, "2", longText},
    };
    for (const Case& c : cases) {
        // The ending in capitals has to lead to a PDF as well. Both cases print to the same file,
        // so the second also replaces the first one's document.
        ConfiguredPrinterPorts ports = pdfPorts(dir, "List.PDF");
        ASSERT_EQ(printThrough(ports, c.bytes), 0) << c.what;
        const std::filesystem::path pdf = dir.path() / "List.PDF";
        EXPECT_EQ(testing::pdfInfo(pdf, "Pages"), c.pages) << c.what;
        EXPECT_EQ(testing::pdfInfo(pdf, "Title"), kTitle) << c.what;
        const std::string text = testing::pdfLayoutText(pdf);
        EXPECT_EQ(testing::comparableText(text), testing::comparableText(c.text)) << c.what;
        EXPECT_EQ(occurrences(text, "[ ]"), occurrences(c.text, "[ ]"))
            << "the check boxes stay characters: " << c.what;
        const std::vector<testing::PdfFont> fonts = testing::pdfFonts(pdf);
        ASSERT_FALSE(fonts.empty()) << c.what;
        for (const testing::PdfFont& font : fonts) {
            EXPECT_TRUE(font.embedded && font.subset) << font.name << ": " << c.what;
            // PDF puts a tag of six capitals and a plus sign before the name of a subset font, as
            // in ABCDEF+Mono.
            EXPECT_NE(font.name.find('+'), std::string::npos) << font.name << " is a subset's name";
        }
    }
}

TEST_F(PdfPort, EachReportReplacesTheFileWholeAndOnlyWhenItIsMade) {
    dir.write("list.pdf", "the old document");
    // Under the common umask 022 a new file would get 0644, so finding 0640 again after printing
    // shows that the replacement took over the old file's permissions.
    std::filesystem::permissions(dir.path() / "list.pdf", std::filesystem::perms(0640));
    ConfiguredPrinterPorts ports = pdfPorts(dir, "list.pdf");
    {
        // A report whose end never came leaves the old file as it was.
        OpenedPort abandoned = ports.open(1, kTitle);
        ASSERT_EQ(abandoned.error, 0);
        // Leaving the block destroys the opened port without endInput(), which has to count as
        // giving the report up.
        ASSERT_EQ(abandoned.target->write(reportOf(2)).error, 0);
    }
    EXPECT_EQ(dir.read("list.pdf"), "the old document");

    OpenedPort opened = ports.open(1, kTitle);
    ASSERT_EQ(opened.error, 0);
    ASSERT_EQ(opened.target->write(reportOf(2)).error, 0);
    EXPECT_EQ(dir.read("list.pdf"), "the old document") << "nothing is written before the end of the input";
    ASSERT_EQ(opened.target->endInput(), 0);
    EXPECT_EQ(dir.read("list.pdf").substr(0, 5), "%PDF-");
    EXPECT_EQ(testing::pdfInfo(dir.path() / "list.pdf", "Pages"), "1");
    EXPECT_EQ(std::filesystem::status(dir.path() / "list.pdf").permissions(), std::filesystem::perms(0640));
    std::vector<std::string> names;
    // Listing the whole folder finds a leftover under whatever name it has.
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"list.pdf"}) << "no temporary file is left behind";
}

TEST_F(PdfPort, TargetsThatCannotBeMadeAreUnavailable) {
    std::filesystem::create_directory(dir.path() / "folder.pdf");
    // The link is followed before the kind of file is judged: the expected reason names /dev/null
    // and not device.pdf.
    std::filesystem::create_symlink("/dev/null", dir.path() / "device.pdf");
    dir.write("empty-fonts.conf", "<?xml version=\"1.0\"?>\n<fontconfig></fontconfig>\n");
    // The dynamic loader ends a program with code 127 when it cannot find a library; the script
    // stands in for such a program.
    dir.write("lost-library", "#!/bin/sh\nexit 127\n");
    std::filesystem::permissions(dir.path() / "lost-library", std::filesystem::perms(0755));
    struct Case {
        const char* what;
        std::string setting;
        std::string reason;
        std::filesystem::path companion = KOFFERIX_PRINT_BINARY;
        std::string fontConfig = "";
    };
    const std::string at = dir.path().string();
    const std::vector<Case> cases = {
        {"a directory", "folder.pdf", "\"" + at + "/folder.pdf\" is a folder"},
        {"a device", "device.pdf", "\"/dev/null\" is not a file"},
        {"a directory that is not there", "missing/list.pdf", "folder \"" + at + "/missing\" not found"},
        {"no font has the glyphs", "list.pdf", "no monospaced font has every code page 437 glyph",
         KOFFERIX_PRINT_BINARY, (dir.path() / "empty-fonts.conf").string()},
        {"no companion program", "list.pdf", "kofferix-print is missing", dir.path() / "no-such-program"},
        {"a companion whose library the loader cannot find", "list.pdf",
         "kofferix-print cannot start (a library is missing)", dir.path() / "lost-library"},
    };
    for (const Case& c : cases) {
        // Declared outside the if, the variable is still set when the port opens, and it is
        // destroyed before the next case. Fontconfig reads its configuration from the file named
        // there, and one that lists no font folder offers no fonts.
        std::optional<ScopedVariable> fonts;
        if (!c.fontConfig.empty()) fonts.emplace("FONTCONFIG_FILE", c.fontConfig);
        ConfiguredPrinterPorts ports = pdfPorts(dir, c.setting, c.companion);
        const OpenedPort opened = ports.open(1, kTitle);
        EXPECT_EQ(opened.error, error::kDeviceUnavailable) << c.what;
        EXPECT_EQ(opened.target, nullptr) << c.what;
        EXPECT_EQ(opened.reason, c.reason) << c.what;
    }
    // A refusal must not touch what is there, nor leave a list.pdf behind, which three of the
    // cases were set to make.
    EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "folder.pdf"));
    EXPECT_TRUE(std::filesystem::is_character_file("/dev/null"));
    EXPECT_FALSE(dir.exists("list.pdf"));
}

TEST_F(PdfPort, LetterPaperIsHonoured) {
    const ScopedVariable paper("PAPERSIZE", "letter");
    ConfiguredPrinterPorts ports = pdfPorts(dir, "list.pdf");
    ASSERT_EQ(printThrough(ports, reportOf(60)), 0);
    // Letter is 8.5 by 11 inches, at 72 points each 612 by 792. Only the first 14 characters are
    // compared, because pdfinfo can put the paper's name after them.
    EXPECT_EQ(testing::pdfInfo(dir.path() / "list.pdf", "Page size").substr(0, 14), "612 x 792 pts ");
    EXPECT_EQ(testing::pdfInfo(dir.path() / "list.pdf", "Pages"), "1") << "66 lines fit on a page";
}

}  // namespace
}  // namespace kofferix
