// SPDX-License-Identifier: MIT
// The frame renderer against a terminal emulator: arbitrary sequences of frames (cells of any code
// page byte and colour, filled rectangles, cursor moves, shapes and hiding) are rendered for one of
// several terminal types, from its installed terminfo entry, and fed to libvterm in a dark or a
// light scheme. After every frame the emulator must show the model: every glyph and colour, and the
// cursor where and as the frame has it. The first input byte picks the terminal type (its low bits),
// whether the cursor is drawn in its cell, on a terminal with colours (bit 6), and the scheme (its
// top bit); then each operation is a byte and its arguments:
//   0 row column code attr      one cell
//   1 row column rows columns code attr   a rectangle of one cell
//   2 row column shape attr     the cursor (shape 0 hidden, 1 underline, 2 half block) and the
//                               colours of the text typed at it
//   3                           the frame is rendered and checked
// Coordinates wrap into the screen. At most 64 frames are checked per input.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/terminfo_loader.h"
#include "support/emulated_terminal.h"
#include "support/model_on_emulator.h"
#include "terminal/color_map.h"
#include "terminal/frame_renderer.h"
#include "terminal/glyph_table.h"
#include "terminal/terminal_codes.h"

namespace {

using kofferix::ScreenBuffer;
using kofferix::testing::EmulatedTerminal;

// A terminal type and how many colours it shows (16, 8 with bright foregrounds bold, or none).
struct TerminalType {
    const char* term;
    int colors;
};
constexpr std::array<TerminalType, 8> kTypes = {{
    {"xterm-256color", 16},
    {"rxvt-unicode-256color", 16},
    {"screen-256color", 16},
    {"screen", 8},
    {"linux", 8},
    {"xterm", 8},
    {"vt220", 0},
    {"vt100", 0},
}};

struct LoadedType {
    kofferix::TerminalCodes codes;
    kofferix::ColorMode mode = kofferix::ColorMode::none;
};

// The codes of each terminal type, read from its entry the first time it is needed.
const LoadedType* loaded(std::size_t index) {
    static std::map<std::size_t, std::optional<LoadedType>> types;
    auto [found, added] = types.try_emplace(index);
    if (added) {
        const auto entry = kofferix::loadTerminfoEntry(kTypes[index].term);
        if (entry) {
            LoadedType type;
            type.codes = kofferix::TerminalCodes::from(*entry);
            type.mode = type.codes.foreground.empty() ? kofferix::ColorMode::none
                                                      : kofferix::colorModeFor(type.codes.colors);
            found->second = type;
        }
    }
    return found->second ? &*found->second : nullptr;
}

// Stops with what differs and the frame's bytes, so that the input is kept.
void fail(const char* term, int frame, const std::string& what, const std::string& bytes) {
    std::fprintf(stderr, "%s, frame %d: %s\nthe frame: ", term, frame, what.c_str());
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7F)
            std::fputc(byte, stderr);
        else
            std::fprintf(stderr, "\\x%02X", byte);
    }
    std::fputc('\n', stderr);
    std::abort();
}

class Input {
public:
    Input(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
    bool more() const { return m_at < m_size; }
    std::uint8_t next() { return m_at < m_size ? m_data[m_at++] : 0; }
    int row() { return next() % ScreenBuffer::kRows + 1; }
    int column() { return next() % ScreenBuffer::kColumns + 1; }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_at = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    Input input(data, size);
    const std::uint8_t first = input.next();
    const std::size_t index = (first & 0x3FU) % kTypes.size();
    const TerminalType& type = kTypes[index];
    const LoadedType* codes = loaded(index);
    if (codes == nullptr) return 0;  // the entry is not installed
    const EmulatedTerminal::Scheme& scheme =
        (first & 0x80U) != 0 ? EmulatedTerminal::kLightScheme : EmulatedTerminal::kDarkScheme;

    kofferix::FrameRenderer renderer(codes->codes, kofferix::utf8GlyphTable(), codes->mode);
    const bool cursorInCell = (first & 0x40U) != 0 && type.colors != 0;
    if (cursorInCell) renderer.drawCursorInCell();
    EmulatedTerminal emulator(ScreenBuffer::kRows, ScreenBuffer::kColumns,
                              EmulatedTerminal::Screens::withAlternate, scheme);
    emulator.feed(renderer.start());
    ScreenBuffer screen;
    kofferix::CursorState cursor;
    const bool hidesCursor = !codes->codes.hideCursor.empty();
    int frame = 0;
    while (input.more() && frame < 64) {
        switch (input.next() % 4) {
            case 0: {
                const int row = input.row();
                const int column = input.column();
                const std::uint8_t code = input.next();
                screen.at(row, column) = {code, input.next()};
                break;
            }
            case 1: {
                const int row = input.row();
                const int column = input.column();
                const int rows = input.row();
                const int columns = input.column();
                const std::uint8_t code = input.next();
                const std::uint8_t attr = input.next();
                for (int r = row; r < row + rows && r <= ScreenBuffer::kRows; ++r)
                    for (int c = column; c < column + columns && c <= ScreenBuffer::kColumns; ++c)
                        screen.at(r, c) = {code, attr};
                break;
            }
            case 2:
                cursor.row = input.row();
                cursor.column = input.column();
                cursor.shape = static_cast<kofferix::CursorShape>(input.next() % 3);
                cursor.attr = input.next();
                break;
            default: {
                std::string out;
                renderer.render(screen, cursor, ScreenBuffer::kRows, ScreenBuffer::kRows, out);
                emulator.feed(out);
                const std::string cells = kofferix::testing::firstDifference(
                    emulator, screen, type.colors, cursorInCell ? &cursor : nullptr);
                if (!cells.empty()) fail(type.term, frame, cells, out);
                if (cursorInCell) {
                    const std::string drawn =
                        kofferix::testing::drawnCursorDifference(emulator, screen, cursor, type.colors);
                    if (!drawn.empty()) fail(type.term, frame, drawn, out);
                } else if (hidesCursor || cursor.shape != kofferix::CursorShape::hidden) {
                    const std::string where = kofferix::testing::cursorDifference(emulator, cursor);
                    if (!where.empty()) fail(type.term, frame, where, out);
                }
                ++frame;
                break;
            }
        }
    }
    return 0;
}
