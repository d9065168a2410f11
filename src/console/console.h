#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "console/clock.h"
#include "console/output_channel.h"
#include "console/screen_buffer.h"
#include "console/terminal.h"
#include "console/text_input.h"

namespace kofferix {

// A key taken from the keyboard queue: its text (one byte, or 0 and a scan code), or Ctrl-Break.
struct Key {
    std::string text;
    bool isBreak = false;
};

// The files and devices the program holds open; closeAllFiles closes them all.
struct OpenFiles {
    std::unique_ptr<TextInput> input;        // the data file being loaded
    std::unique_ptr<FileChannel> output;     // the data file being saved
    std::unique_ptr<FileChannel> log;        // the error log, open for one line
    std::unique_ptr<DeviceChannel> printer;  // the printer channel a report leaves open
};

// The text console: a pure model of the 80 x 25 colour screen with its cursor, the keyboard queue,
// the clock, the command line and the open channels. The terminal only paints the model and
// delivers keys; every failing operation raises its error code and changes nothing.
class Console {
public:
    // The cursor column after a character shown in column 80: the next one shown ends the line first.
    static constexpr int kPendingWrap = 81;
    // The last row of the text window: rows 1 to 24 scroll, row 25 never does.
    static constexpr int kLastTextRow = 24;

    // A console painted on `terminal`, timed by `clock`, with the command line's `arguments`; the
    // screen starts blank in light grey on black with the cursor at row 1, column 1.
    Console(Terminal& terminal, Clock& clock, std::vector<std::string> arguments = {});

    // ---- screen --------------------------------------------------------------------------------
    // Fills the screen with blanks in the current colours; cursor to row 1, column 1.
    void clearScreen();
    // Moves the cursor to row 1-25, column 1-80; raises 5 otherwise.
    void locate(int row, int column);
    // Sets the colour pair, foreground 0-31 (16-31 blinking), background 0-15; raises 5 otherwise.
    void setColor(int foreground, int background);
    // Sounds the bell.
    void beep();
    // Writes one character at the cursor: the acting control codes act, every other code is shown.
    void writeChar(std::uint8_t code);
    // Makes a line end: column 1 of the next row, scrolling rows 1-24 from row 24 or 25.
    void lineEnd();
    // The cursor row (1-25) and column (1-80, or kPendingWrap).
    int cursorRow() const { return m_row; }
    int cursorColumn() const { return m_column; }
    // Places the cursor without the range check of locate (the line editor's echo); column 1-81.
    void placeCursor(int row, int column);
    // The current attribute byte.
    std::uint8_t attribute() const { return m_attr; }
    // Sets how the cursor shows while the program waits for a key (hidden outside the line editor).
    void setCursorShape(CursorShape shape) { m_cursorShape = shape; }
    // The screen model as it stands.
    const ScreenBuffer& screen() const { return m_screen; }
    // Paints the model on the terminal.
    void present();
    // The screen as a channel.
    ScreenChannel& screenChannel() { return m_screenChannel; }

    // Screen writes, as the write operations on the screen channel.
    void printText(std::string_view text) { kofferix::printText(m_screenChannel, text); }
    void printLine(std::string_view text) { kofferix::printLine(m_screenChannel, text); }
    void tabTo(int column) { kofferix::tabTo(m_screenChannel, column); }
    void printUsing(std::string_view format, double value) {
        kofferix::printUsing(m_screenChannel, format, value);
    }

    // ---- keyboard ------------------------------------------------------------------------------
    // The next key's text at once, or "" when none is waiting; Ctrl-Break is swallowed.
    std::string pollKey();
    // The next key's text, waiting (without using CPU) until one comes; Ctrl-Break is swallowed.
    std::string waitKey();
    // The next key or Ctrl-Break, waiting until one comes.
    Key waitKeyOrBreak();
    // Empties the keyboard queue, keys typed but not yet delivered included.
    void discardKeys();

    // ---- clock and command line ----------------------------------------------------------------
    // Waits `seconds` of elapsed time; keys typed meanwhile stay queued.
    void pauseSeconds(float seconds);
    // Seconds since midnight with hundredths.
    float clockSeconds();
    // The date and time now.
    ClockReading now() { return m_clock.now(); }
    // The arguments joined by single blanks, leading blanks removed, a to z upper-cased; raises 5
    // when that is longer than a text can be.
    std::string readCommandTail() const;

    // ---- files ---------------------------------------------------------------------------------
    // The files and devices held open, for the operations that open and close them.
    OpenFiles& files() { return m_files; }
    // The printer channel; raises 52 when it is not open.
    DeviceChannel& printer();
    // The data file open for reading; raises 52 when it is not open.
    TextInput& input();
    // The data file open for writing; raises 52 when it is not open.
    FileChannel& output();
    // The column kept for printer port 1 or 2, which outlives its channels.
    int& printerColumn(int port) { return m_printerColumns.at(static_cast<std::size_t>(port - 1)); }
    // Closes every open file and device, writing out what they hold; raises the first error met
    // after all are closed.
    void closeAllFiles();
    // closeAllFiles for the ways out of the program, where a failure has nowhere to go.
    void closeAllFilesQuietly() noexcept;

private:
    void scrollTextWindow();
    void takeInput(std::optional<std::chrono::milliseconds> wait);
    std::optional<InputEvent> nextQueued();

    Terminal& m_terminal;
    Clock& m_clock;
    std::vector<std::string> m_arguments;
    ScreenBuffer m_screen;
    ScreenChannel m_screenChannel{*this};
    int m_row = 1;
    int m_column = 1;
    std::uint8_t m_attr = 0x07;
    CursorShape m_cursorShape = CursorShape::hidden;
    std::deque<InputEvent> m_keys;
    OpenFiles m_files;
    std::array<int, 2> m_printerColumns{};
};

}  // namespace kofferix
