// SPDX-License-Identifier: MIT
#include "print/report_font.h"

#include <cairo-ft.h>
#include <fontconfig/fontconfig.h>

#include <cstdint>
#include <cstring>
#include <memory>

#include "console/code_page.h"

namespace kofferix::printing {

namespace {
// Picks through fontconfig the font that reports are drawn in. find describes the wanted font in a
// pattern, lets fontconfig sort the installed fonts by closeness to it, and takes the first that
// passes fits and that cairo accepts. The sort only ranks, so spacing, outlines and characters are
// tested again on each candidate. The fontconfig objects are freed when find returns, while the
// cairo face passes to ReportFont, whose destructor releases it.
constexpr int kFirstPrintable = 32;
constexpr int kLastCode = 255;

// A fontconfig object destroyed at the end of its scope.
template <class T, void (*Destroy)(T*)>
struct Destroyer {
    // std::unique_ptr does not call its deleter for a null pointer, so a failed create needs no
    // test here.
    void operator()(T* object) const { Destroy(object); }
};
template <class T, void (*Destroy)(T*)>
using Owned = std::unique_ptr<T, Destroyer<T, Destroy>>;

// The caller owns the returned set and must destroy it.
FcCharSet* reportCharacters() {
    FcCharSet* characters = FcCharSetCreate();
    for (int code = kFirstPrintable; code <= kLastCode; ++code)
        FcCharSetAddChar(characters, static_cast<FcChar32>(glyphOf(static_cast<std::uint8_t>(code))));
    return characters;
}

// A font that does not state whether it scales, or its format, is turned down. The string read
// here belongs to the pattern and must not be freed.
bool isEmbeddableOutline(FcPattern* font) {
    FcBool scalable = FcFalse;
    if (FcPatternGetBool(font, FC_SCALABLE, 0, &scalable) != FcResultMatch || scalable != FcTrue)
        return false;
    FcChar8* format = nullptr;
    if (FcPatternGetString(font, FC_FONTFORMAT, 0, &format) != FcResultMatch) return false;
    const char* name = reinterpret_cast<const char*>(format);
    return std::strcmp(name, "TrueType") == 0 || std::strcmp(name, "CFF") == 0;
}

bool fits(FcPattern* font, const FcCharSet* needed) {
    int spacing = 0;
    // A font that states no spacing counts as not monospaced.
    if (FcPatternGetInteger(font, FC_SPACING, 0, &spacing) != FcResultMatch || spacing != FC_MONO)
        return false;
    FcCharSet* has = nullptr;
    if (FcPatternGetCharSet(font, FC_CHARSET, 0, &has) != FcResultMatch) return false;
    return FcCharSetIsSubset(needed, has) == FcTrue && isEmbeddableOutline(font);
}
}  // namespace

std::unique_ptr<ReportFont> ReportFont::find() {
    const Owned<FcConfig, FcConfigDestroy> config{FcInitLoadConfigAndFonts()};
    if (!config) return nullptr;
    const Owned<FcCharSet, FcCharSetDestroy> needed{reportCharacters()};
    const Owned<FcPattern, FcPatternDestroy> wanted{FcPatternCreate()};
    FcPatternAddString(wanted.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>("monospace"));
    FcPatternAddInteger(wanted.get(), FC_SPACING, FC_MONO);
    FcPatternAddBool(wanted.get(), FC_SCALABLE, FcTrue);
    FcPatternAddCharSet(wanted.get(), FC_CHARSET, needed.get());
    FcConfigSubstitute(config.get(), wanted.get(), FcMatchPattern);
    FcDefaultSubstitute(wanted.get());

    FcResult result = FcResultNoMatch;
    // FcFalse keeps the list untrimmed. Trimming drops fonts that add no characters to those
    // before them, which could lose a fitting font behind an unfit one.
    const Owned<FcFontSet, FcFontSetDestroy> candidates{
        FcFontSort(config.get(), wanted.get(), FcFalse, nullptr, &result)};
    if (!candidates) return nullptr;
    for (int index = 0; index < candidates->nfont; ++index) {
        FcPattern* candidate = candidates->fonts[index];
        if (!fits(candidate, needed.get())) continue;
        const Owned<FcPattern, FcPatternDestroy> prepared{
            FcFontRenderPrepare(config.get(), wanted.get(), candidate)};
        if (!prepared) continue;
        cairo_font_face_t* face = cairo_ft_font_face_create_for_pattern(prepared.get());
        // cairo reports failure through the face's status, not a null pointer, and the failed face
        // is released before the next candidate is tried.
        if (cairo_font_face_status(face) != CAIRO_STATUS_SUCCESS) {
            cairo_font_face_destroy(face);
            continue;
        }
        return std::unique_ptr<ReportFont>(new ReportFont(face));
    }
    return nullptr;
}

ReportFont::~ReportFont() {
    cairo_font_face_destroy(m_face);
}

}  // namespace kofferix::printing
