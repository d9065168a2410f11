// SPDX-License-Identifier: MIT
#pragma once

#include <cairo.h>

#include <memory>

// The font a report is drawn in.
namespace kofferix::printing {

// A scalable monospaced font that has a glyph for every code page 437 byte from 32 to 255, found
// through fontconfig (so FONTCONFIG_FILE and the user's font settings count). Only TrueType and
// CFF outlines are taken, which a PDF can embed as a subset.
class ReportFont {
public:
    // The best such font, or nullptr when fontconfig knows none.
    static std::unique_ptr<ReportFont> find();
    ~ReportFont();
    ReportFont(const ReportFont&) = delete;
    ReportFont& operator=(const ReportFont&) = delete;

    cairo_font_face_t* face() const { return m_face; }

private:
    explicit ReportFont(cairo_font_face_t* face) : m_face(face) {}
    cairo_font_face_t* m_face;
};

}  // namespace kofferix::printing
