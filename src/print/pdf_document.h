// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "print/page_layout.h"
#include "print/paper_size.h"
#include "print/report_font.h"

// A report's pages as a PDF document.
namespace kofferix::printing {

// The columns and lines every page holds, whatever the paper.
inline constexpr int kPageColumns = 80;
inline constexpr int kPageLines = 66;

// The margin on every side of the page, in points (half an inch).
inline constexpr double kMargin = 36;

// Draws the pages in `font` on `paper`: the lines of a page fill the height within the margins, at
// the largest size at which 80 columns fit the width and the line's glyphs fit its height; the
// columns are centred across the page. The glyphs are text, so that the document can be searched
// and copied, and the font is embedded as a subset. Returns the document, or nothing when cairo
// could not make it.
std::optional<std::string> renderPdf(const std::vector<Page>& pages, const PaperSize& paper,
                                     const ReportFont& font, const std::string& title);

}  // namespace kofferix::printing
