// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

// The screen a real terminal emulator shows for a stream of output bytes: the bytes are replayed into
// libvterm, the terminal library that editors embed, and read back cell by cell.
struct VTerm;
struct VTermScreen;

namespace kofferix::testing {

struct EmulatedCallbacks;

class EmulatedTerminal {
public:
    // One cell as the emulator shows it. Colours are ANSI numbers; -1 is the terminal's own colour.
    struct Cell {
        char32_t glyph = U' ';  // an erased cell shows a blank
        int foreground = -1;
        int background = -1;
        bool bold = false;
        bool blink = false;
        bool reverse = false;
        bool underline = false;
    };

    // A colour as red, green and blue.
    struct Rgb {
        int red = 0;
        int green = 0;
        int blue = 0;
        friend bool operator==(const Rgb&, const Rgb&) = default;
    };
    // The colours a terminal shows where nothing else is asked for: its scheme.
    struct Scheme {
        Rgb foreground;
        Rgb background;
    };
    // The emulator's own scheme, light grey on black, and a light one, dark grey on a paper white:
    // neither of these is one of the sixteen colours of the palette.
    static constexpr Scheme kDarkScheme{{240, 240, 240}, {0, 0, 0}};
    static constexpr Scheme kLightScheme{{24, 24, 24}, {250, 250, 242}};

    // Whether the emulator switches to an alternate screen when asked; without one, what a program
    // drew stays on the screen after it has left.
    enum class Screens { withAlternate, primaryOnly };

    // An emulator of `rows` x `columns` cells that decodes UTF-8, in the colours of `scheme`, showing
    // bold text in the eight dark colours in their bright forms, as terminal emulators do.
    EmulatedTerminal(int rows, int columns, Screens screens = Screens::withAlternate,
                     const Scheme& scheme = kDarkScheme);
    ~EmulatedTerminal();
    EmulatedTerminal(const EmulatedTerminal&) = delete;
    EmulatedTerminal& operator=(const EmulatedTerminal&) = delete;

    // Feeds output bytes to the emulator.
    void feed(std::string_view bytes);

    // The cell at row 1-rows, column 1-columns.
    Cell at(int row, int column) const;
    // The colours the cell at row, column shows, reverse video and bold brightness applied: its text's
    // and its background's.
    Rgb shownForeground(int row, int column) const;
    Rgb shownBackground(int row, int column) const;
    // The colour of palette entry `ansi` (0-15).
    Rgb paletteColor(int ansi) const;
    // The cursor's row and column (1-based), whether it shows, and whether it is an underline.
    int cursorRow() const;
    int cursorColumn() const;
    bool cursorVisible() const { return m_cursorVisible; }
    bool cursorUnderline() const { return m_cursorShape == 2; }
    bool cursorBlock() const { return m_cursorShape == 1; }
    // Whether the alternate screen is showing.
    bool alternateScreen() const { return m_alternateScreen; }
    // What the emulator answers for the keypad's 1 key: "1" while the keypad is numeric.
    std::string keypadOne();

private:
    Rgb shown(int row, int column, bool foreground) const;
    static int onTerminalProperty(int property, const void* value, void* self);

    VTerm* m_vterm = nullptr;
    VTermScreen* m_screen = nullptr;
    std::unique_ptr<EmulatedCallbacks> m_callbacks;
    bool m_cursorVisible = true;
    int m_cursorShape = 1;
    bool m_alternateScreen = false;
};

}  // namespace kofferix::testing
