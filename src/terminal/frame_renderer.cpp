// SPDX-License-Identifier: MIT
// The frame renderer: what the terminal shows, the cheapest way from there to the next frame.
// Kept as one file past the usual size: the cursor moves, colour changes, erases and glyph runs are
// weighed against each other in one pass over the cells, and read best side by side.
#include "terminal/frame_renderer.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace kofferix {
namespace {

constexpr int kColumns = ScreenBuffer::kColumns;
constexpr int kDefaultColor = -1;
constexpr int kAnyColor = -3;  // a blank's foreground: it does not show

// The attributes a terminal's ncv names as not shown beside colours: blink and bold.
constexpr int kNoColorBlink = 8;
constexpr int kNoColorBold = 32;

// Cursor styles for terminals that can set them: steady underline and steady block.
constexpr int kUnderlineStyle = 4;
constexpr int kBlockStyle = 2;

// A colour or attribute sequence split into what it selects ("1", "37", "44") when it is written as
// select-graphic-rendition sequences (ESC [ ... m), and the bytes around them.
struct Rendition {
    std::string other;  // the bytes that are no such sequence, in order
    std::vector<std::string> parameters;
};

Rendition renditionOf(const std::string& code) {
    Rendition rendition;
    std::size_t i = 0;
    while (i < code.size()) {
        if (code[i] == '\033' && i + 1 < code.size() && code[i + 1] == '[') {
            std::size_t end = i + 2;
            while (end < code.size() && ((code[end] >= '0' && code[end] <= '9') || code[end] == ';'))
                ++end;
            if (end < code.size() && code[end] == 'm') {
                std::string_view list(code.data() + i + 2, end - i - 2);
                if (list.empty()) rendition.parameters.emplace_back("0");
                while (!list.empty()) {
                    const std::size_t semicolon = list.find(';');
                    const std::string_view item = list.substr(0, semicolon);
                    rendition.parameters.emplace_back(item.empty() ? "0" : std::string(item));
                    if (semicolon == std::string_view::npos) break;
                    list.remove_prefix(semicolon + 1);
                }
                i = end + 1;
                continue;
            }
        }
        rendition.other += code[i++];
    }
    return rendition;
}

// The sequences `codes` as one: their renditions joined into a single ESC [ ... m where only the first
// has other bytes (a reset that also selects the usual character set, say), else written one by one.
std::string joined(const std::vector<const std::string*>& codes) {
    if (codes.empty()) return {};
    if (codes.size() == 1) return *codes.front();
    std::string prefix;
    std::string parameters;
    for (std::size_t i = 0; i < codes.size(); ++i) {
        const Rendition rendition = renditionOf(*codes[i]);
        if ((i > 0 && !rendition.other.empty()) || rendition.parameters.empty()) {
            std::string plain;
            for (const std::string* code : codes)
                plain += *code;
            return plain;
        }
        prefix += rendition.other;
        for (const std::string& parameter : rendition.parameters) {
            if (!parameters.empty()) parameters += ';';
            parameters += parameter;
        }
    }
    return prefix + "\033[" + parameters + "m";
}

// A key that is the same for equal glyphs and almost always differs for different ones: the line-
// drawing flag, the length and the first seven bytes.
std::uint64_t glyphKey(const GlyphBytes& glyph) {
    constexpr std::size_t kKeptBytes = 7;
    constexpr std::size_t kLongest = 127;
    std::uint64_t key = glyph.lineDrawing ? 1 : 0;
    key = (key << 7U) | std::min(glyph.bytes.size(), kLongest);
    for (std::size_t i = 0; i < kKeptBytes; ++i)
        key = (key << 8U) | (i < glyph.bytes.size() ? static_cast<unsigned char>(glyph.bytes[i]) : 0U);
    return key;
}

std::size_t cellIndex(int row, int column) {
    return static_cast<std::size_t>(row - 1) * kColumns + static_cast<std::size_t>(column - 1);
}

}  // namespace

// One way of drawing a frame, on copies of the terminal's state, so that ways can be compared by
// the bytes they take before one is kept.
struct FrameRenderer::Painter {
    const FrameRenderer* renderer;
    State state;
    Looks shown;
    std::string out;
    int terminalRows = ScreenBuffer::kRows;

    const TerminalCodes& codes() const { return renderer->m_codes; }
    const std::string& expanded(const std::string& code, int first, int second = 0) const {
        return renderer->m_expansions.of(code, first, second);
    }
    const GlyphBytes& glyphOf(const Look& look) const { return renderer->m_glyphs[look.glyph]; }

    // Whether text written now would look like `look`.
    bool penDraws(const Look& look) const {
        const Look& pen = state.pen;
        if (!state.penKnown || pen.background != look.background || pen.reverse != look.reverse ||
            pen.underline != look.underline)
            return false;
        if (look.blank) return !look.reverse || pen.bold == look.bold;
        return pen.foreground == look.foreground && pen.bold == look.bold && pen.blink == look.blink;
    }

    // Whether an erase now leaves blanks that look like `look`.
    bool eraseDraws(const Look& look) const {
        if (!look.blank || look.reverse || look.underline || !state.penKnown || state.pen.reverse ||
            state.pen.underline)
            return false;
        if (state.pen.background != look.background) return false;
        return codes().backColorErase || look.background == kDefaultColor;
    }

    // What an erase leaves in a cell.
    Look erased() const {
        Look look;
        look.glyph = renderer->m_canonical[' '];
        look.foreground = kAnyColor;
        look.background = state.pen.background;
        return look;
    }

    // The colour sequences from the pen to `wanted`, the shortest of: adding what is missing, the
    // terminal's own colours and then the rest, or a reset and then everything.
    std::string renditionTo(const Look& wanted, bool& resets) const {
        const Look& pen = state.pen;
        const TerminalCodes& c = codes();
        auto colors = [&](std::vector<const std::string*>& parts, std::vector<std::string>& storage,
                          bool foregroundToo, bool backgroundToo) {
            if (foregroundToo && wanted.foreground != kDefaultColor)
                storage.push_back(expanded(c.foreground, wanted.foreground));
            if (backgroundToo && wanted.background != kDefaultColor)
                storage.push_back(expanded(c.background, wanted.background));
            for (const std::string& code : storage)
                parts.push_back(&code);
        };
        auto attributes = [&](std::vector<const std::string*>& parts, bool fromNothing) {
            if (wanted.bold && (fromNothing || !pen.bold)) parts.push_back(&c.bold);
            if (wanted.blink && (fromNothing || !pen.blink)) parts.push_back(&c.blink);
            if (wanted.reverse && (fromNothing || !pen.reverse)) parts.push_back(&c.reverse);
            if (wanted.underline && (fromNothing || !pen.underline)) parts.push_back(&c.underline);
        };
        std::string best;
        bool found = false;
        const bool attributeOff = (pen.bold && !wanted.bold) || (pen.blink && !wanted.blink) ||
                                  (pen.reverse && !wanted.reverse) || (pen.underline && !wanted.underline);
        if (state.penKnown && !attributeOff) {
            const bool toDefault =
                (pen.foreground != wanted.foreground && wanted.foreground == kDefaultColor) ||
                (pen.background != wanted.background && wanted.background == kDefaultColor);
            std::vector<const std::string*> parts;
            std::vector<std::string> storage;
            storage.reserve(2);
            attributes(parts, false);
            if (!toDefault) {
                colors(parts, storage, pen.foreground != wanted.foreground,
                       pen.background != wanted.background);
                best = joined(parts);
                found = true;
            } else if (!c.originalColors.empty()) {
                parts.push_back(&c.originalColors);
                colors(parts, storage, true, true);
                best = joined(parts);
                found = true;
            }
        }
        std::vector<const std::string*> parts{&c.resetAttributes};
        std::vector<std::string> storage;
        storage.reserve(2);
        attributes(parts, true);
        colors(parts, storage, true, true);
        std::string reset = joined(parts);
        resets = !found || reset.size() < best.size();
        return resets ? reset : best;
    }

    // Makes the pen draw `look`; for a blank, whose foreground does not show, the foreground and
    // attributes of `next` (the next text) are taken along when that is no longer.
    void setPen(const Look& look, const Look* next = nullptr) {
        if (penDraws(look)) return;
        Look wanted = look;
        bool resets = false;
        std::string sequence;
        if (!look.blank) {
            sequence = renditionTo(wanted, resets);
        } else {
            // Any foreground will do: the next text's, the current one, or the terminal's own,
            // whichever takes the fewest bytes.
            std::vector<Look> choices;
            if (next != nullptr && next->background == look.background && next->reverse == look.reverse &&
                next->underline == look.underline && (!look.reverse || next->bold == look.bold))
                choices.push_back(*next);
            if (state.penKnown) {
                Look kept = look;
                kept.foreground = state.pen.foreground;
                kept.blink = state.pen.blink;
                if (!look.reverse) kept.bold = state.pen.bold;
                choices.push_back(kept);
            }
            Look own = look;
            own.foreground = kDefaultColor;
            choices.push_back(own);
            bool first = true;
            for (const Look& choice : choices) {
                bool choiceResets = false;
                std::string choiceSequence = renditionTo(choice, choiceResets);
                if (first || choiceSequence.size() < sequence.size()) {
                    sequence = std::move(choiceSequence);
                    resets = choiceResets;
                    wanted = choice;
                    first = false;
                }
            }
        }
        out += sequence;
        if (resets && !codes().exitLineDrawing.empty() &&
            codes().resetAttributes.find(codes().exitLineDrawing) != std::string::npos)
            state.lineDrawing = false;
        state.pen = wanted;
        state.penKnown = true;
    }

    // The cheapest bytes that move the cursor to `row`, `column`.
    std::string moveBytes(int row, int column) const {
        const TerminalCodes& c = codes();
        std::string best = expanded(c.cursorAddress, row - 1, column - 1);
        auto consider = [&best](std::string candidate) {
            if (!candidate.empty() && candidate.size() < best.size()) best = std::move(candidate);
        };
        if (row == 1 && column == 1) consider(c.cursorHome);
        auto horizontal = [&](int from) -> std::string {
            // From column `from` (0: not known) of the right row to `column`.
            if (from == column) return std::string();
            std::string way;
            if (!c.columnAddress.empty()) way = expanded(c.columnAddress, column - 1);
            auto take = [&way](std::string candidate) {
                if (!candidate.empty() && (way.empty() || candidate.size() < way.size()))
                    way = std::move(candidate);
            };
            if (from > 0 && column > from) {
                if (column == from + 1 && !c.cursorRightOne.empty()) take(c.cursorRightOne);
                take(expanded(c.cursorRight, column - from));
            }
            if (from > 0 && column < from && from - column <= 4 && !c.cursorLeftOne.empty()) {
                std::string back;
                for (int i = from; i > column; --i)
                    back += c.cursorLeftOne;
                take(back);
            }
            if (!c.carriageReturn.empty()) {
                if (column == 1) {
                    take(c.carriageReturn);
                } else {
                    std::string right = column == 2 && !c.cursorRightOne.empty()
                                            ? c.cursorRightOne
                                            : expanded(c.cursorRight, column - 1);
                    if (!right.empty()) take(c.carriageReturn + right);
                }
            }
            return way.empty() ? std::string("\x01") : way;  // \x01: no way (never shorter than cup)
        };
        auto usable = [](const std::string& way) { return way != "\x01"; };
        if (state.row == row) {
            const std::string way = horizontal(state.column);
            if (usable(way)) consider(way);
        } else if (state.row > 0 && row > state.row && row - state.row <= 3 && state.column > 0 &&
                   !c.cursorDownOne.empty()) {
            std::string down;
            for (int i = state.row; i < row; ++i)
                down += c.cursorDownOne;
            const std::string way = horizontal(state.column);
            if (usable(way)) consider(down + way);
        } else if (state.row > 0 && row > state.row && row - state.row <= 3 && state.column == 0 &&
                   !c.cursorDownOne.empty() && !c.carriageReturn.empty()) {
            // Waiting at the margin after the row's last cell: a carriage return ends the wait in the
            // row's first column, whatever the terminal would have done with the next character.
            std::string down = c.carriageReturn;
            for (int i = state.row; i < row; ++i)
                down += c.cursorDownOne;
            const std::string way = horizontal(1);
            if (usable(way)) consider(down + way);
        }
        if (state.row != row && !c.rowAddress.empty()) {
            const std::string& vertical = expanded(c.rowAddress, row - 1);
            if (state.column > 0) {
                const std::string way = horizontal(state.column);
                if (usable(way)) consider(vertical + way);
            }
        }
        return best;
    }

    // Puts the cursor at `row`, `column`; the cells on the way are written again instead when they
    // already show what they should and that takes fewer bytes.
    void moveTo(int row, int column) {
        if (state.row == row && state.column == column) return;
        const Look& pen = state.pen;
        if (!codes().moveInStandout && state.penKnown &&
            (pen.bold || pen.blink || pen.reverse || pen.underline)) {
            // The terminal cannot move the cursor safely with attributes on: they go first.
            Look plain;
            plain.foreground = pen.foreground;
            plain.background = pen.background;
            plain.blank = false;
            setPen(plain);
        }
        std::string move = moveBytes(row, column);
        if (state.row == row && state.column > 0 && state.column < column) {
            std::string again;
            bool fits = true;
            for (int c = state.column; c < column && fits; ++c) {
                const Look& look = shown[cellIndex(row, c)];
                const GlyphBytes& glyph = glyphOf(look);
                fits = penDraws(look) && glyph.lineDrawing == state.lineDrawing;
                again += glyph.bytes;
                fits = fits && again.size() < move.size();
            }
            if (fits) move = std::move(again);
        }
        out += move;
        state.row = row;
        state.column = column;
    }

    // Writes the glyph of `look` at the cursor, which the pen already draws.
    void put(const Look& look) {
        const GlyphBytes& glyph = glyphOf(look);
        if (glyph.lineDrawing != state.lineDrawing) {
            out += glyph.lineDrawing ? codes().enterLineDrawing : codes().exitLineDrawing;
            state.lineDrawing = glyph.lineDrawing;
        }
        out += glyph.bytes;
        shown[cellIndex(state.row, state.column)] = look;
        advance();
    }

    // Moves the cursor on as writing a cell does.
    void advance() {
        if (state.column < kColumns) {
            ++state.column;
        } else if (codes().autoMargins && !codes().newlineGlitch) {
            ++state.row;
            state.column = 1;
        } else {
            state.column = 0;  // waiting at the margin: where the next character goes depends on the terminal
        }
    }

    // Whether the cell may be written: the last cell of a terminal that scrolls when it is written is not.
    bool writable(int row, int column) const {
        return !(row == terminalRows && column == kColumns && codes().autoMargins && !codes().newlineGlitch);
    }

    // Draws the cells of `row` from `first` to `last` that differ from `wanted`.
    void drawCells(const Looks& wanted, int row, int first, int last) {
        for (int column = first; column <= last; ++column) {
            const Look& look = wanted[cellIndex(row, column)];
            if (shown[cellIndex(row, column)] == look || !writable(row, column)) continue;
            if (look.blank && !codes().eraseCharacters.empty()) {
                int run = 1;
                while (column + run <= last && wanted[cellIndex(row, column + run)] == look)
                    ++run;
                const std::string& erase = expanded(codes().eraseCharacters, run);
                if (erase.size() + 4 < static_cast<std::size_t>(run)) {
                    moveTo(row, column);
                    Look eraser = look;
                    setPen(eraser);
                    if (eraseDraws(look)) {
                        out += erase;
                        for (int i = 0; i < run; ++i)
                            shown[cellIndex(row, column + i)] = erased();
                        column += run - 1;
                        continue;
                    }
                }
            }
            moveTo(row, column);
            const Look* next = nullptr;
            if (look.blank) {
                for (int c = column + 1; c <= last && next == nullptr; ++c) {
                    const Look& ahead = wanted[cellIndex(row, c)];
                    if (!ahead.blank && !(shown[cellIndex(row, c)] == ahead)) next = &ahead;
                }
            }
            setPen(look, next);
            const int run = repeatable(wanted, row, column, last);
            if (run > 1) {
                repeat(look, run);
                column += run - 1;
            } else {
                put(look);
            }
        }
    }

    // How many cells from `column` on, up to `last`, `look` can be written in at once with the
    // terminal's repeat: as many as have that look, when the repeat takes fewer bytes than writing
    // them; 0 otherwise.
    int repeatable(const Looks& wanted, int row, int column, int last) const {
        if (!renderer->m_repeatUsable) return 0;
        const Look& look = wanted[cellIndex(row, column)];
        int run = 1;
        while (column + run <= last && wanted[cellIndex(row, column + run)] == look &&
               writable(row, column + run))
            ++run;
        // A repeat that ends next to the last column leaves the cursor there, where some terminals
        // wait at the margin as if the last column had been written: that cell is written alone.
        if (column + run - 1 == kColumns - 1) --run;
        if (run < 2) return 0;
        const std::size_t glyph = glyphOf(look).bytes.size();
        const std::size_t repeated = glyph + repeatSuffix(run).size();
        return repeated < glyph * static_cast<std::size_t>(run) ? run : 0;
    }

    // What follows a character to repeat it `count` times in all.
    std::string_view repeatSuffix(int count) const {
        return std::string_view(expanded(codes().repeatCharacter, 'x', count)).substr(1);
    }

    // Writes the glyph of `look` at the cursor and repeats it to fill `count` cells.
    void repeat(const Look& look, int count) {
        const GlyphBytes& glyph = glyphOf(look);
        if (glyph.lineDrawing != state.lineDrawing) {
            out += glyph.lineDrawing ? codes().enterLineDrawing : codes().exitLineDrawing;
            state.lineDrawing = glyph.lineDrawing;
        }
        out += glyph.bytes;
        out += repeatSuffix(count);
        for (int i = 0; i < count; ++i)
            shown[cellIndex(state.row, state.column + i)] = look;
        state.column += count - 1;
        advance();
    }

    // Draws one row: cell by cell, or, where the row ends in blanks an erase can make, the cells
    // before them and one erase to the end of the line, whichever is shorter.
    void drawRow(const Looks& wanted, int row) {
        int first = 0;
        int last = 0;
        for (int column = 1; column <= kColumns; ++column) {
            if (shown[cellIndex(row, column)] == wanted[cellIndex(row, column)]) continue;
            if (first == 0) first = column;
            last = column;
        }
        if (first == 0) return;
        const TerminalCodes& c = codes();
        int tail = kColumns + 1;
        const Look& end = wanted[cellIndex(row, kColumns)];
        if (end.blank && !end.reverse && !end.underline && !c.clearToLineEnd.empty() &&
            (c.backColorErase || end.background == kDefaultColor)) {
            while (tail > 1 && wanted[cellIndex(row, tail - 1)] == end)
                --tail;
        }
        int eraseFrom = std::max(tail, first);
        while (eraseFrom <= kColumns && shown[cellIndex(row, eraseFrom)] == wanted[cellIndex(row, eraseFrom)])
            ++eraseFrom;
        if (eraseFrom > kColumns) {
            drawCells(wanted, row, first, last);
            return;
        }
        // Both ways change only this row's cells, the drawing state and the bytes after `start`.
        const std::size_t start = out.size();
        const State before = state;
        const auto rowBegin = shown.begin() + static_cast<std::ptrdiff_t>(cellIndex(row, 1));
        std::array<Look, kColumns> rowBefore{};
        std::copy_n(rowBegin, kColumns, rowBefore.begin());

        drawCells(wanted, row, first, last);
        const std::string plainBytes = out.substr(start);
        const State plainState = state;
        std::array<Look, kColumns> plainRow{};
        std::copy_n(rowBegin, kColumns, plainRow.begin());
        out.resize(start);
        state = before;
        std::copy(rowBefore.begin(), rowBefore.end(), rowBegin);

        drawCells(wanted, row, first, eraseFrom - 1);
        // The erase may begin anywhere in the row's last blanks up to the first cell that differs:
        // the cells between already show those blanks. Where the cursor stands among them, it
        // begins there, without a move.
        const bool eraseHere = state.row == row && state.column >= tail && state.column < eraseFrom;
        const int eraseAt = eraseHere ? state.column : eraseFrom;
        moveTo(row, eraseAt);
        setPen(end);
        if (eraseDraws(end)) {
            out += c.clearToLineEnd;
            for (int column = eraseAt; column <= kColumns; ++column)
                shown[cellIndex(row, column)] = erased();
        } else {
            moveTo(row, eraseFrom);
            drawCells(wanted, row, eraseFrom, last);
        }
        if (plainBytes.size() <= out.size() - start) {
            out.resize(start);
            out += plainBytes;
            state = plainState;
            std::copy(plainRow.begin(), plainRow.end(), rowBegin);
        }
    }

    // Clears the whole screen in the erase colour of `blank` (the look of most blank cells).
    bool clear(const Look& blank) {
        if (codes().clearScreen.empty()) return false;
        setPen(blank);
        if (!eraseDraws(blank)) return false;
        out += codes().clearScreen;
        shown.fill(erased());
        state.row = 1;
        state.column = 1;
        return true;
    }

    void drawRows(const Looks& wanted, int from, int to) {
        for (int row = from; row <= to; ++row)
            drawRow(wanted, row);
    }

    // Whether an erase can leave blanks that look like `look`, with the pen set for it.
    bool erasable(const Look& look) const {
        return look.blank && !look.reverse && !look.underline &&
               (codes().backColorErase || look.background == kDefaultColor);
    }

    // Draws the rows, or, where an erase to the end of the screen saves bytes, the rows with one:
    // after the last text, where the screen ends in blanks, or before the rows that change, from the
    // first cell that becomes a blank, with the text after it drawn over the erase; the shortest way.
    void draw(const Looks& wanted, int rows) {
        Painter best = *this;
        best.drawRows(wanted, 1, rows);
        if (!codes().clearToScreenEnd.empty() && rows >= 1) {
            Painter tail = *this;
            if (tail.drawErasingTail(wanted, rows) && tail.out.size() < best.out.size())
                best = std::move(tail);
            Painter over = *this;
            if (over.drawOverErase(wanted, rows) && over.out.size() < best.out.size()) best = std::move(over);
        }
        *this = std::move(best);
    }

    // Draws the rows with one erase for the blanks at the end of the screen; false where the screen
    // does not end in blanks an erase can make, or they already show.
    bool drawErasingTail(const Looks& wanted, int rows) {
        const Look& end = wanted[cellIndex(rows, kColumns)];
        if (!erasable(end)) return false;
        std::size_t tail = cellIndex(rows, kColumns) + 1;
        while (tail > 0 && wanted[tail - 1] == end)
            --tail;
        std::size_t from = tail;
        while (from <= cellIndex(rows, kColumns) && shown[from] == wanted[from])
            ++from;
        if (from > cellIndex(rows, kColumns)) return false;
        const int row = static_cast<int>(from / kColumns) + 1;
        const int column = static_cast<int>(from % kColumns) + 1;
        drawRows(wanted, 1, row - 1);
        if (column > 1) drawCells(wanted, row, 1, column - 1);
        // As for a row: where the cursor already stands among the last blanks before `from`, the
        // erase begins there.
        const bool cursorKnown = state.row >= 1 && state.row <= rows && state.column >= 1;
        const std::size_t here = cursorKnown ? cellIndex(state.row, state.column) : from;
        const std::size_t eraseAt = here >= tail && here < from ? here : from;
        if (eraseAt == from) moveTo(row, column);
        setPen(end);
        if (!eraseDraws(end)) return false;
        out += codes().clearToScreenEnd;
        for (std::size_t i = eraseAt; i <= cellIndex(rows, kColumns); ++i)
            shown[i] = erased();
        return true;
    }

    // Draws the rows over one erase to the end of the screen from the first cell that becomes a
    // blank like the screen's last one (its background, as a rule); false where an erase cannot
    // make that blank or no cell becomes one.
    bool drawOverErase(const Looks& wanted, int rows) {
        const std::size_t count = cellIndex(rows, kColumns) + 1;
        const Look& blank = wanted[count - 1];
        if (!erasable(blank)) return false;
        std::size_t from = 0;
        while (from < count && (shown[from] == wanted[from] || !(wanted[from] == blank)))
            ++from;
        if (from >= count) return false;
        const int row = static_cast<int>(from / kColumns) + 1;
        const int column = static_cast<int>(from % kColumns) + 1;
        drawRows(wanted, 1, row - 1);
        if (column > 1) drawCells(wanted, row, 1, column - 1);
        moveTo(row, column);
        setPen(blank);
        if (!eraseDraws(blank)) return false;
        out += codes().clearToScreenEnd;
        for (std::size_t i = from; i < count; ++i)
            shown[i] = erased();
        // The last cell of a terminal that scrolls when it is written stays as the erase left it.
        if (!writable(rows, kColumns) && !(shown[count - 1] == wanted[count - 1])) return false;
        drawRows(wanted, row, rows);
        return true;
    }
};

FrameRenderer::FrameRenderer(TerminalCodes codes, GlyphTable glyphs, ColorMode mode)
    : m_codes(std::move(codes)), m_glyphs(std::move(glyphs)), m_mode(mode) {
    // The repeat is used where it is a character followed by a sequence that repeats it, as the
    // standard's repeat is: then it repeats any glyph, however many bytes it takes.
    const std::string sample = expand(m_codes.repeatCharacter, 'x', 5);
    m_repeatUsable = sample.size() > 1 && sample.front() == 'x' && sample.find('x', 1) == std::string::npos;
    // Where an attribute takes a cell of its own (xmc), none is used: the cells stay where the model
    // has them.
    m_attributesUsable = m_codes.magicCookieCells <= 0;
    for (int code = 0; code < 256; ++code) {
        const GlyphBytes& glyph = m_glyphs[static_cast<std::uint8_t>(code)];
        m_blank[static_cast<std::size_t>(code)] = glyph.bytes == " " && !glyph.lineDrawing;
        m_needsLineDrawing = m_needsLineDrawing || glyph.lineDrawing;
    }
    // Each byte's canonical form is the first byte drawn with the same glyph bytes, in or out of the
    // line-drawing set: the bytes sorted by their glyphs' keys and, among equal keys, by byte; then
    // each byte given the canonical form of the first earlier byte of its run with the same glyph.
    std::array<std::pair<std::uint64_t, std::uint8_t>, 256> keyed{};
    for (int code = 0; code < 256; ++code) {
        const auto byte = static_cast<std::uint8_t>(code);
        keyed[byte] = {glyphKey(m_glyphs[byte]), byte};
    }
    std::sort(keyed.begin(), keyed.end());
    std::size_t runStart = 0;
    for (std::size_t i = 0; i < keyed.size(); ++i) {
        if (keyed[i].first != keyed[runStart].first) runStart = i;
        const std::uint8_t code = keyed[i].second;
        m_canonical[code] = code;
        for (std::size_t j = runStart; j < i; ++j) {
            if (m_glyphs[keyed[j].second] == m_glyphs[code]) {
                m_canonical[code] = m_canonical[keyed[j].second];
                break;
            }
        }
    }
}

FrameRenderer::Look FrameRenderer::lookOfAttribute(std::uint8_t attr, bool blank) const {
    const CellStyle style = cellStyleOf(attr, m_mode);
    Look look;
    look.blank = blank;
    // Attributes the terminal cannot show beside colours, or at all without taking a cell, are left out.
    const bool withColors = m_mode != ColorMode::none;
    look.bold =
        style.bold && m_attributesUsable && !(withColors && (m_codes.noColorVideo & kNoColorBold) != 0);
    look.blink =
        style.blink && m_attributesUsable && !(withColors && (m_codes.noColorVideo & kNoColorBlink) != 0);
    look.reverse = style.reverse && m_attributesUsable;
    if (look.blank) {
        // Only the background shows (and, reversed, the foreground's brightness).
        look.foreground = kAnyColor;
        look.blink = false;
        look.bold = look.reverse && look.bold;
        if (m_mode == ColorMode::none) return look;
        look.background = static_cast<std::int8_t>(colorsOfPair(style.pair).background);
        if (m_blackIsDefault && look.background == 0) look.background = kDefaultColor;
        return look;
    }
    if (m_mode != ColorMode::none) {
        const PairColors colors = colorsOfPair(style.pair);
        look.foreground = static_cast<std::int8_t>(colors.foreground);
        look.background = static_cast<std::int8_t>(colors.background);
        if (m_blackIsDefault && look.background == 0) look.background = kDefaultColor;
    }
    return look;
}

// The cell under a cursor drawn in its cell: underlined in the colour of the text typed there, or
// filled with that colour and its glyph in the cell's background.
FrameRenderer::Look FrameRenderer::cursorLookOf(const Look& cell, const CursorState& cursor) const {
    const Look text = lookOfAttribute(cursor.attr, false);
    Look look = cell;
    look.blink = false;
    if (cursor.shape == CursorShape::underline) {
        look.blank = false;  // the underline shows the foreground
        look.foreground = text.foreground;
        look.bold = text.bold;
        look.underline = true;
        return look;
    }
    look.background = text.foreground;
    look.foreground = cell.blank ? static_cast<std::int8_t>(kAnyColor) : cell.background;
    look.bold = false;
    return look;
}

// Without colours, text whose colour differs from the text right beside it can look the same (bright
// on bright, say). In each chain of such neighbouring runs of one colour every other run is set off
// with an attribute the runs do not have, the runs of the fewer cells: the hotkey, not the line.
void FrameRenderer::setOff(const ScreenBuffer& screen, int row, Looks& wanted) const {
    if (!m_attributesUsable) return;
    const bool underline = !m_codes.underline.empty();
    struct Run {
        int first;
        int last;
    };
    std::vector<Run> runs;
    for (int column = 1; column <= kColumns; ++column) {
        if (runs.empty() || screen.at(row, column).attr != screen.at(row, runs.back().first).attr)
            runs.push_back({column, column});
        else
            runs.back().last = column;
    }
    auto looksAlike = [&](const Run& left, const Run& right) {
        const Look& a = wanted[cellIndex(row, left.last)];
        const Look& b = wanted[cellIndex(row, right.first)];
        return !a.blank && !b.blank && a.bold == b.bold && a.reverse == b.reverse && a.blink == b.blink;
    };
    std::size_t begin = 0;
    while (begin < runs.size()) {
        std::size_t end = begin + 1;
        while (end < runs.size() && looksAlike(runs[end - 1], runs[end]))
            ++end;
        if (end - begin > 1) {
            int cells[2] = {0, 0};
            for (std::size_t i = begin; i < end; ++i)
                cells[(i - begin) % 2] += runs[i].last - runs[i].first + 1;
            const std::size_t marked = cells[0] < cells[1] ? 0 : 1;
            for (std::size_t i = begin + marked; i < end; i += 2) {
                for (int column = runs[i].first; column <= runs[i].last; ++column) {
                    Look& look = wanted[cellIndex(row, column)];
                    if (underline)
                        look.underline = true;
                    else if (!m_codes.reverse.empty() && !look.reverse)
                        look.reverse = true;
                    else if (!m_codes.bold.empty())
                        look.bold = !look.bold;
                }
            }
        }
        begin = end;
    }
}

std::string FrameRenderer::start() const {
    std::string out = m_codes.enterFullScreen + m_codes.enablePaste;
    if (m_needsLineDrawing) out += m_codes.enableLineDrawing;
    return out;
}

void FrameRenderer::setVisibility(int visibility, std::string& out) {
    if (visibility == m_visibility) return;
    const bool veryVisible = visibility == 2 && !m_codes.veryVisibleCursor.empty();
    // A very visible cursor is shown first: on some terminals the very visible form alone leaves a
    // hidden cursor hidden. Without that form, the cursor is shown as usual.
    if (visibility != 0 && (!veryVisible || m_visibility != 1)) out += m_codes.showCursor;
    if (visibility == 0) out += m_codes.hideCursor;
    if (veryVisible) out += m_codes.veryVisibleCursor;
    m_visibility = visibility;
}

void FrameRenderer::render(const ScreenBuffer& screen, const CursorState& cursor, int rows, int terminalRows,
                           std::string& out) {
    rows = std::clamp(rows, 0, ScreenBuffer::kRows);
    Looks wanted = m_shown;
    for (int row = 1; row <= rows; ++row)
        for (int column = 1; column <= kColumns; ++column)
            wanted[cellIndex(row, column)] = lookOf(screen.at(row, column));
    if (m_mode == ColorMode::none)
        for (int row = 1; row <= rows; ++row)
            setOff(screen, row, wanted);

    const bool cursorShown = cursor.shape != CursorShape::hidden && cursor.row >= 1 && cursor.row <= rows;
    if (cursorShown && m_cursorInCell) {
        Look& cell = wanted[cellIndex(cursor.row, std::clamp(cursor.column, 1, kColumns))];
        cell = cursorLookOf(cell, cursor);
    }
    const bool hide = !cursorShown || m_cursorInCell;
    if (hide) setVisibility(0, out);

    Painter painter{this, m_state, m_shown, {}, terminalRows};
    if (m_shownValid) painter.draw(wanted, rows);
    if (!m_shownValid || painter.out.size() > m_codes.clearScreen.size()) {
        // Drawn on a cleared screen instead, in the background most blanks have.
        Painter fresh{this, m_state, m_shown, {}, terminalRows};
        Look blank;
        blank.background = m_mode == ColorMode::none || m_blackIsDefault ? kDefaultColor : 0;
        if (fresh.clear(blank)) {
            fresh.draw(wanted, rows);
            if (!m_shownValid || fresh.out.size() < painter.out.size()) painter = std::move(fresh);
        } else if (!m_shownValid) {
            // An erase would not leave black here: the screen is cleared in the terminal's own
            // colours, for the rows below the frame, and every cell is drawn.
            Painter whole{this, m_state, m_shown, {}, terminalRows};
            Look own;
            own.background = kDefaultColor;
            if (!whole.clear(own)) {
                Look unknown;
                unknown.foreground = -2;  // no cell looks like this
                whole.shown.fill(unknown);
            }
            whole.draw(wanted, rows);
            painter = std::move(whole);
        }
    }
    // The cursor goes where the screen wants it, over cells the frame has drawn: writing one again
    // may be the shortest way there.
    if (!hide) painter.moveTo(cursor.row, std::clamp(cursor.column, 1, kColumns));
    out += painter.out;
    m_state = painter.state;
    m_shown = painter.shown;
    m_shownValid = true;

    if (!hide) {
        if (!m_codes.setCursorStyle.empty()) {
            setVisibility(1, out);
            if (cursor.shape != m_shapeSent)
                out +=
                    m_expansions.once(m_codes.setCursorStyle,
                                      cursor.shape == CursorShape::halfBlock ? kBlockStyle : kUnderlineStyle);
            m_shapeSent = cursor.shape;
        } else {
            setVisibility(cursor.shape == CursorShape::halfBlock ? 2 : 1, out);
        }
    }
    m_lastCursor = cursor;
}

void FrameRenderer::useDefaultForBlack() {
    if (m_blackIsDefault || m_mode == ColorMode::none) return;
    m_blackIsDefault = true;
    m_lookKnown.reset();
    // The cells look as they did; the pen keeps its black, which the terminal still has set.
    for (Look& look : m_shown)
        if (look.background == 0) look.background = kDefaultColor;
}

void FrameRenderer::renderNotice(std::string_view text, std::string& out) {
    setVisibility(0, out);
    out += m_codes.resetAttributes;
    if (m_state.lineDrawing && m_codes.resetAttributes.find(m_codes.exitLineDrawing) == std::string::npos)
        out += m_codes.exitLineDrawing;
    out += m_codes.clearScreen;
    out += text;
    m_state = State{};
    m_state.penKnown = true;  // the reset: the terminal's own colours, no attributes
    m_shownValid = false;
}

void FrameRenderer::finish(std::string& out) {
    if (m_state.lineDrawing) out += m_codes.exitLineDrawing;
    const Look& pen = m_state.pen;
    const bool plain = m_state.penKnown && pen.foreground == kDefaultColor &&
                       pen.background == kDefaultColor && !pen.bold && !pen.blink && !pen.reverse &&
                       !pen.underline;
    if (!plain) out += m_codes.resetAttributes;
    if (m_shapeSent != CursorShape::hidden) {
        out += m_codes.resetCursorStyle.empty() ? m_expansions.once(m_codes.setCursorStyle, 0)
                                                : m_codes.resetCursorStyle;
    }
    if (m_visibility != 1) out += m_codes.showCursor;
    if (m_codes.exitFullScreen.empty() && m_shownValid) {
        // Without a screen of its own to leave, the shell goes on where the program's cursor was.
        Painter mover{this, m_state, {}, {}, ScreenBuffer::kRows};
        mover.moveTo(std::max(m_lastCursor.row, 1), std::clamp(m_lastCursor.column, 1, kColumns));
        out += mover.out;
    }
    out += m_codes.disablePaste + m_codes.exitFullScreen;
    // Nothing is known of the terminal any more: a new start draws everything afresh.
    m_state = State{};
    m_shownValid = false;
    m_visibility = -1;
    m_shapeSent = CursorShape::hidden;
}

}  // namespace kofferix
