// SPDX-License-Identifier: MIT
#include "print/pdf_document.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <algorithm>

namespace kofferix::printing {

namespace {
// Draws laid-out pages with cairo into a PDF held in memory. cairo hands over the bytes through
// appendTo, whose closure is the string in renderPdf, so that string must outlive the surface.
// gridFor measures the font once and derives a grid that all pages share; renderPdf then places
// each line by its index.
cairo_status_t appendTo(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

// Where the lines go on the page, and the font size that fits them there.
struct PageGrid {
    double left = 0;
    double firstBaseline = 0;
    double linePitch = 0;
    double fontSize = 0;
};

PageGrid gridFor(cairo_t* context, const PaperSize& paper) {
    // Measures at size 1 serve as factors for any font size. That needs the font face and the
    // unhinted options to be set on the context before this call.
    cairo_set_font_size(context, 1);
    cairo_font_extents_t font{};
    cairo_font_extents(context, &font);
    cairo_text_extents_t cell{};
    cairo_text_extents(context, "M", &cell);

    PageGrid grid;
    grid.linePitch = (paper.height - 2 * kMargin) / kPageLines;
    // On letter paper, with an advance of 0.6 and ascent plus descent of 1.2, the width allows 540
    // / 48 = 11.25 points and the height 10.91 / 1.2 = 9.09, so the height decides and the columns
    // get wider side margins.
    const double byWidth = (paper.width - 2 * kMargin) / (kPageColumns * cell.x_advance);
    const double byHeight = grid.linePitch / (font.ascent + font.descent);
    grid.fontSize = std::min(byWidth, byHeight);
    grid.left = (paper.width - kPageColumns * cell.x_advance * grid.fontSize) / 2;
    grid.firstBaseline = kMargin + font.ascent * grid.fontSize;
    return grid;
}
}  // namespace

std::optional<std::string> renderPdf(const std::vector<Page>& pages, const PaperSize& paper,
                                     const ReportFont& font, const std::string& title) {
    std::string document;
    cairo_surface_t* surface =
        cairo_pdf_surface_create_for_stream(appendTo, &document, paper.width, paper.height);
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE, title.c_str());
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR, "KOFFERIX");
    cairo_t* context = cairo_create(surface);

    // Unhinted metrics keep every column exactly one advance wide.
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_set_font_options(context, options);
    cairo_font_options_destroy(options);
    cairo_set_font_face(context, font.face());
    const PageGrid grid = gridFor(context, paper);
    cairo_set_font_size(context, grid.fontSize);
    cairo_set_source_rgb(context, 0, 0, 0);

    for (const Page& page : pages) {
        for (std::size_t line = 0; line < page.size(); ++line) {
            // A skipped line still takes its height, since the baseline comes from the index.
            if (page[line].empty()) continue;
            cairo_move_to(context, grid.left,
                          grid.firstBaseline + static_cast<double>(line) * grid.linePitch);
            cairo_show_text(context, page[line].c_str());
        }
        cairo_show_page(context);
    }
    // The drawing status must be read before the context is destroyed.
    const cairo_status_t drawn = cairo_status(context);
    cairo_destroy(context);
    // Finishing writes the rest of the PDF through appendTo, so `document` is complete, and the
    // surface status final, only after this call.
    cairo_surface_finish(surface);
    const cairo_status_t finished = cairo_surface_status(surface);
    cairo_surface_destroy(surface);
    if (drawn != CAIRO_STATUS_SUCCESS || finished != CAIRO_STATUS_SUCCESS) return std::nullopt;
    return document;
}

}  // namespace kofferix::printing
