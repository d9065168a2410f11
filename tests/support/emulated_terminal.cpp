// SPDX-License-Identifier: MIT
#include "support/emulated_terminal.h"

#include <vterm.h>

namespace kofferix::testing {

// Replays output bytes through libvterm and reads back what a terminal would then show. The
// constructor wires a property callback to the object, so `feed` updates the cursor and
// alternate-screen members as it parses, while cells, colours and the cursor position are queried
// from libvterm on demand. Rows and columns are 1-based in the interface and 0-based in libvterm.
// The callback table lives on the heap because libvterm keeps a pointer to it.
struct EmulatedCallbacks {
    VTermScreenCallbacks screen{};
};

namespace {

int colorOf(const VTermColor& color, bool foreground) {
    // Must come first: a default colour also carries an RGB or indexed type, so the tests below
    // would misreport it.
    if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&color) : VTERM_COLOR_IS_DEFAULT_BG(&color)) return -1;
    if (VTERM_COLOR_IS_INDEXED(&color)) return color.indexed.idx;
    return -2;  // a colour given as red, green and blue: never one the program sends
}

// Reads the RGB member of the union, so an indexed colour has to be converted before the call.
EmulatedTerminal::Rgb rgbOf(VTermColor color) {
    return {color.rgb.red, color.rgb.green, color.rgb.blue};
}

VTermColor vtermColorOf(const EmulatedTerminal::Rgb& rgb) {
    VTermColor color{};
    vterm_color_rgb(&color, static_cast<uint8_t>(rgb.red), static_cast<uint8_t>(rgb.green),
                    static_cast<uint8_t>(rgb.blue));
    return color;
}

}  // namespace

EmulatedTerminal::EmulatedTerminal(int rows, int columns, Screens screens, const Scheme& scheme)
    : m_vterm(vterm_new(rows, columns)), m_callbacks(std::make_unique<EmulatedCallbacks>()) {
    vterm_set_utf8(m_vterm, 1);
    VTermState* state = vterm_obtain_state(m_vterm);
    const VTermColor foreground = vtermColorOf(scheme.foreground);
    const VTermColor background = vtermColorOf(scheme.background);
    vterm_state_set_default_colors(state, &foreground, &background);
    vterm_state_set_bold_highbright(state, 1);
    m_screen = vterm_obtain_screen(m_vterm);
    m_callbacks->screen.settermprop = [](VTermProp property, VTermValue* value, void* self) {
        return onTerminalProperty(property, value, self);
    };
    vterm_screen_set_callbacks(m_screen, &m_callbacks->screen, this);
    vterm_screen_enable_altscreen(m_screen, screens == Screens::withAlternate ? 1 : 0);
    // The reset comes after the callbacks are set, so the initial cursor properties it announces
    // reach the members.
    vterm_screen_reset(m_screen, 1);
}

EmulatedTerminal::~EmulatedTerminal() {
    // Frees the state and the screen too; `m_screen` only borrows. The callback table is a member
    // and so outlives this call.
    vterm_free(m_vterm);
}

int EmulatedTerminal::onTerminalProperty(int property, const void* value, void* self) {
    auto& terminal = *static_cast<EmulatedTerminal*>(self);
    const auto& v = *static_cast<const VTermValue*>(value);
    switch (property) {
        case VTERM_PROP_CURSORVISIBLE:
            terminal.m_cursorVisible = v.boolean != 0;
            break;
        case VTERM_PROP_CURSORSHAPE:
            terminal.m_cursorShape = v.number;
            break;
        case VTERM_PROP_ALTSCREEN:
            terminal.m_alternateScreen = v.boolean != 0;
            break;
        default:
            break;
    }
    return 1;
}

void EmulatedTerminal::feed(std::string_view bytes) {
    // The parser keeps its state between calls, so an escape sequence or UTF-8 character may be
    // split across feeds, even byte by byte.
    vterm_input_write(m_vterm, bytes.data(), bytes.size());
    vterm_screen_flush_damage(m_screen);
}

EmulatedTerminal::Cell EmulatedTerminal::at(int row, int column) const {
    VTermScreenCell raw{};
    vterm_screen_get_cell(m_screen, VTermPos{row - 1, column - 1}, &raw);
    Cell cell;
    // Only the first code point is kept; combining marks are dropped.
    if (raw.chars[0] != 0) cell.glyph = raw.chars[0];
    cell.foreground = colorOf(raw.fg, true);
    cell.background = colorOf(raw.bg, false);
    cell.bold = raw.attrs.bold != 0;
    cell.blink = raw.attrs.blink != 0;
    cell.reverse = raw.attrs.reverse != 0;
    cell.underline = raw.attrs.underline != 0;
    return cell;
}

EmulatedTerminal::Rgb EmulatedTerminal::shown(int row, int column, bool foreground) const {
    VTermScreenCell raw{};
    vterm_screen_get_cell(m_screen, VTermPos{row - 1, column - 1}, &raw);
    const bool reversed = raw.attrs.reverse != 0;
    // Reverse video swaps the two: the text of a reversed cell takes `raw.bg`, its background
    // `raw.fg`.
    VTermColor color = foreground != reversed ? raw.fg : raw.bg;
    // Bold brightens only `raw.fg`, wherever it is shown: index 3 becomes 11, while 11 stays,
    // being already bright.
    if (foreground != reversed && raw.attrs.bold != 0 && VTERM_COLOR_IS_INDEXED(&color) &&
        color.indexed.idx < 8)
        color.indexed.idx = static_cast<uint8_t>(color.indexed.idx + 8);  // bold as bright
    vterm_screen_convert_color_to_rgb(m_screen, &color);
    return rgbOf(color);
}

EmulatedTerminal::Rgb EmulatedTerminal::shownForeground(int row, int column) const {
    return shown(row, column, true);
}

EmulatedTerminal::Rgb EmulatedTerminal::shownBackground(int row, int column) const {
    return shown(row, column, false);
}

EmulatedTerminal::Rgb EmulatedTerminal::paletteColor(int ansi) const {
    VTermColor color{};
    vterm_state_get_palette_color(vterm_obtain_state(m_vterm), ansi, &color);
    return rgbOf(color);
}

int EmulatedTerminal::cursorRow() const {
    VTermPos position{};
    vterm_state_get_cursorpos(vterm_obtain_state(m_vterm), &position);
    return position.row + 1;
}

int EmulatedTerminal::cursorColumn() const {
    VTermPos position{};
    vterm_state_get_cursorpos(vterm_obtain_state(m_vterm), &position);
    return position.col + 1;
}

std::string EmulatedTerminal::keypadOne() {
    char buffer[32];
    // Empties replies still queued from earlier input, so that what is read below is the key's
    // answer alone.
    while (vterm_output_read(m_vterm, buffer, sizeof buffer) > 0) {
    }
    vterm_keyboard_key(m_vterm, VTERM_KEY_KP_1, VTERM_MOD_NONE);
    const std::size_t length = vterm_output_read(m_vterm, buffer, sizeof buffer);
    return std::string(buffer, length);
}

}  // namespace kofferix::testing
