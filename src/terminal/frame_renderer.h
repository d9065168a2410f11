// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <string>
#include <string_view>

#include "console/screen_buffer.h"
#include "terminal/color_map.h"
#include "terminal/glyph_table.h"
#include "terminal/terminal_codes.h"

namespace kofferix {

// Turns frames of the screen model into the bytes a terminal needs to show them: it keeps what the
// terminal shows, compares each frame with it cell by cell, and writes only what differs, with the
// shortest cursor moves, colour changes and erases the terminal's sequences allow. A blank shows
// only its background, so it is drawn in whatever foreground is current. Pure: it only builds bytes.
class FrameRenderer {
public:
    // A renderer for a terminal with the sequences `codes`, showing every code page 437 byte as
    // `glyphs` says, in the colours `mode` allows.
    FrameRenderer(TerminalCodes codes, GlyphTable glyphs, ColorMode mode);

    // The bytes that take the terminal over: its full-screen mode and, where a glyph needs it, its
    // line-drawing set.
    std::string start() const;

    // Appends to `out` what makes the terminal show the first `rows` rows of `screen` and the cursor;
    // `terminalRows` is the height of the terminal's window.
    void render(const ScreenBuffer& screen, const CursorState& cursor, int rows, int terminalRows,
                std::string& out);

    // Appends to `out` a cleared screen in the terminal's own colours with `text` at the top left and
    // the cursor hidden; the next frame is drawn whole.
    void renderNotice(std::string_view text, std::string& out);

    // Forgets what the terminal shows (its window was resized, say): the next frame is drawn whole.
    void forget() { m_shownValid = false; }

    // The terminal has said that its own background is black: from now on black backgrounds are
    // drawn in it, so that erases can make them where the terminal erases in its own background
    // only. What already shows black needs no drawing again.
    void useDefaultForBlack();

    // The terminal's own cursor may vanish in the screen's colours and cannot be given one: from now
    // on the cursor is drawn in its cell instead, the terminal's hidden. An underline cursor
    // underlines the cell in the colour of the text typed there, a half-block cursor fills it with
    // that colour, its glyph in the cell's background. Only with colours.
    void drawCursorInCell() { m_cursorInCell = m_mode != ColorMode::none; }

    // Appends to `out` what gives the terminal back: attributes reset, the cursor shown in the
    // terminal's own style, the full-screen mode left. After it the renderer knows nothing of what
    // the terminal shows, as before its start.
    void finish(std::string& out);

    // How one cell looks on the terminal: glyph, colours (-1 for the terminal's own) and attributes.
    struct Look {
        std::uint8_t glyph = ' ';  // the first code page 437 byte with the same glyph bytes
        std::int8_t foreground = -1;
        std::int8_t background = -1;
        bool bold = false;
        bool blink = false;
        bool reverse = false;
        bool underline = false;
        bool blank = true;  // a glyph that shows no foreground
        friend bool operator==(const Look&, const Look&) = default;
    };

    // The terminal's drawing state: the colours and attributes new text gets, the cursor, the
    // character set. Row or column 0 is not known.
    struct State {
        Look pen;
        bool penKnown = false;
        int row = 0;
        int column = 0;
        bool lineDrawing = false;
    };

private:
    static constexpr std::size_t kCells =
        static_cast<std::size_t>(ScreenBuffer::kRows) * ScreenBuffer::kColumns;
    using Looks = std::array<Look, kCells>;
    struct Painter;

    // How `cell` looks: its glyph's canonical byte in the look of its attribute, which is worked out
    // the first time a frame has it.
    Look lookOf(const Cell& cell) const {
        const std::size_t index = (m_blank[cell.code] ? 256U : 0U) + cell.attr;
        if (!m_lookKnown[index]) {
            m_looks[index] = lookOfAttribute(cell.attr, m_blank[cell.code]);
            m_lookKnown[index] = true;
        }
        Look look = m_looks[index];
        look.glyph = m_canonical[cell.code];
        return look;
    }
    Look lookOfAttribute(std::uint8_t attr, bool blank) const;
    Look cursorLookOf(const Look& cell, const CursorState& cursor) const;
    void setOff(const ScreenBuffer& screen, int row, Looks& wanted) const;
    void setVisibility(int visibility, std::string& out);

    TerminalCodes m_codes;
    GlyphTable m_glyphs;
    ColorMode m_mode;
    // Black backgrounds use the terminal's own background, once the terminal has said that it is black.
    bool m_blackIsDefault = false;
    bool m_cursorInCell = false;  // the cursor is drawn as a cell, the terminal's hidden
    std::array<std::uint8_t, 256> m_canonical{};
    std::array<bool, 256> m_blank{};
    bool m_needsLineDrawing = false;
    bool m_repeatUsable = false;     // the terminal's repeat follows any glyph
    bool m_attributesUsable = true;  // attributes take no cell of their own
    // The look of each attribute for a glyph that shows its foreground, then for one that does not.
    mutable std::array<Look, 512> m_looks{};
    mutable std::bitset<512> m_lookKnown;
    mutable ExpansionCache m_expansions;

    State m_state;
    Looks m_shown{};
    bool m_shownValid = false;
    int m_visibility = -1;  // 0 hidden, 1 normal, 2 very visible, -1 not known
    CursorShape m_shapeSent = CursorShape::hidden;
    CursorState m_lastCursor;
};

}  // namespace kofferix
