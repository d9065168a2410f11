// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/clock.h"
#include "console/file_system.h"
#include "console/key.h"
#include "console/output_channel.h"
#include "console/screen_buffer.h"
#include "console/terminal.h"
#include "console/text_input.h"

namespace kofferix {

// A report that did not reach its printer: when its port was opened (hours and minutes, "14:02")
// and the first cause, in a few words a user reads.
struct UnprintedReport {
    std::string time;
    std::string reason;
    friend bool operator==(const UnprintedReport&, const UnprintedReport&) = default;
};

// The operating-system services the console runs on; real ones in main, fakes in tests.
struct Platform {
    Terminal& terminal;
    Clock& clock;
    FileSystem& files;
    PrinterPorts& printers;
};

// The text console: a pure model of the 80 x 25 colour screen with its cursor, the keyboard queue,
// the clock, the command line and the files and devices it holds open. The terminal only paints the
// model and delivers keys; every failing operation raises its error code and changes nothing.
class Console {
public:
    // The cursor column after a character shown in column 80: the next one shown ends the line first.
    static constexpr int kPendingWrap = 81;
    // The last row of the text window: rows 1 to 24 scroll, row 25 never does.
    static constexpr int kLastTextRow = 24;
    // How many keys typed ahead the keyboard queue holds; more are refused with a bell.
    static constexpr std::size_t kKeyQueueCapacity = 32;

    // A console painted on the platform's terminal, timed by its clock, opening its files and printer
    // ports, with the command line's `arguments`; the screen starts blank in light grey on black with
    // the cursor at row 1, column 1.
    explicit Console(Platform platform, std::vector<std::string> arguments = {});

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
    // Paints the model the program ends on: it may go out with the terminal's reset.
    void presentLast();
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
    // The next key's text, waiting (without using CPU) until one comes; Ctrl-Break is swallowed,
    // and an interrupt closes the files and ends the program as a termination request does. A
    // paste is no key of the keyboard: its text is empty.
    std::string waitKey();
    // The next ordinary key, Ctrl-Break or interrupt, waiting until one comes. The loss of the
    // terminal never reaches the queue: it closes the files and ends the program.
    Key waitKeyOrBreak();
    // Empties the keyboard queue, keys typed but not yet delivered included.
    void discardKeys();

    // ---- clock and command line ----------------------------------------------------------------
    // Waits `seconds` of elapsed time; keys typed meanwhile stay queued.
    void pauseSeconds(float seconds);
    // The next key's text, waiting up to `limit` for one (Ctrl-Break and a paste count as a key,
    // with an empty text); nothing when none came.
    std::optional<std::string> waitKeyFor(std::chrono::milliseconds limit);
    // The date and time now.
    ClockReading now() { return m_clock.now(); }
    // The arguments joined by single blanks, leading blanks removed, a to z upper-cased; raises 5
    // when that is longer than a text can be.
    std::string readCommandTail() const;

    // ---- files ---------------------------------------------------------------------------------
    // Opens the existing file `name` as the input, read in `form` (a text in the `forced` encoding
    // when one is given), in place of any input open; raises the refusal.
    void openInput(const std::string& name, InputForm form = InputForm::bytes, ForcedEncoding forced = {});
    // The file open for reading; raises 52 when it is not open.
    TextInput& input();
    // Whether a file is open for reading.
    bool inputOpen() const { return m_input != nullptr; }
    // Opens the file `name` as the output, replaced whole only when it is closed; raises the refusal.
    // Why it refused, where the code does not say, is in outputReport.
    void openOutput(const std::string& name);
    // The file open for writing; raises 52 when it is not open.
    FileChannel& output();
    // Whether a file is open for writing.
    bool outputOpen() const { return m_output != nullptr; }
    // Closes the file open for writing, if one is, putting it in place of the file it replaces;
    // raises the failure. What it said of its backup, which stopped nothing, is in outputReport.
    void closeOutput();
    // What the last openOutput or closeOutput said beside its error code.
    const ReplacementReport& outputReport() const { return m_outputReport; }
    // The stamp of the file `name` as it stands now (empty when it is missing).
    FileStamp stampOf(const std::string& name) { return m_files.stampOf(name); }
    // Reads the whole file `name` into `bytes` (at most the scan limit and one byte more) and
    // returns its stamp; raises the refusal of its opening or reading.
    FileStamp readWholeFile(const std::string& name, std::string& bytes);
    // Locks the file `name` for an update against other programs, without waiting.
    LockAttempt lockForUpdate(const std::string& name) { return m_files.lockForUpdate(name); }
    // Appends `line` and a line end to the file `name`, which is open for that line only; raises the
    // first error met, with the file closed.
    void appendLine(const std::string& name, std::string_view line);
    // Opens printer port 1 or 2 as the printer channel for a document titled `documentTitle`. A
    // channel that a report left open is closed first; a failure of that closing is raised and the
    // port is not opened. The screen is painted first: a port may keep the program waiting.
    void openPrinter(int port, const std::string& documentTitle);
    // The printer channel; raises 52 when it is not open.
    DeviceChannel& printer();
    // Whether the printer channel is open.
    bool printerOpen() const { return m_printer != nullptr; }
    // Closes the printer channel after a write it refused; what the port says on closing adds nothing
    // to that failure and is dropped.
    void dropPrinter() noexcept;
    // Tells the printer channel, when one is open, that nothing more will be written; returns 0 or
    // the error code of a port that makes its document only then.
    int endPrinterInput();
    // The trouble of the report whose port was opened last: nothing while the port has taken every
    // byte, else when it was opened and the first refusal (its opening included) with the port's
    // words for it.
    const std::optional<UnprintedReport>& printerTrouble() const { return m_printerTrouble; }
    // Every report of the run that did not reach its printer, each once, in the order they were
    // printed; a refusal that comes when the channel is closed (a print command that failed) counts
    // for the report it ends.
    const std::vector<UnprintedReport>& unprintedReports() const { return m_unprinted; }
    // Closes every open file and device, writing out what they hold; raises the first error met
    // after all are closed. The screen is painted before a printer channel is closed: the port may
    // keep the program waiting.
    void closeAllFiles();
    // closeAllFiles for the ways out of the program, where a failure has nowhere to go.
    void closeAllFilesQuietly() noexcept;

private:
    void scrollTextWindow();
    int closePrinter();
    // Keeps the refusal `code` of the printer port, with its words, as the trouble of the report on
    // it, unless one came before.
    void notePrinterTrouble(int code, std::string reason);
    // notePrinterTrouble of the printer channel's first refusal, if it had one.
    void takeChannelTrouble();
    // Whether taking input takes only the first key that comes or all that have arrived by then.
    enum class Drain { firstOnly, all };
    void takeInput(std::optional<std::chrono::milliseconds> wait, Drain drain);
    CursorState cursorState() const;

    Terminal& m_terminal;
    Clock& m_clock;
    FileSystem& m_files;
    PrinterPorts& m_printers;
    std::vector<std::string> m_arguments;
    ScreenBuffer m_screen;
    ScreenChannel m_screenChannel{*this};
    int m_row = 1;
    int m_column = 1;
    std::uint8_t m_attr = 0x07;
    CursorShape m_cursorShape = CursorShape::hidden;
    std::deque<Key> m_keys;
    std::unique_ptr<TextInput> m_input;        // the data file being loaded
    std::unique_ptr<FileChannel> m_output;     // the data file being saved
    ReplacementReport m_outputReport;          // what its opening or closing said
    std::unique_ptr<FileChannel> m_log;        // the error log, open for one line
    std::unique_ptr<DeviceChannel> m_printer;  // the printer channel a report leaves open
    int m_printerPort = 0;                     // the port of m_printer
    std::array<int, 2> m_printerColumns{};     // each port's column, which outlives its channels
    std::string m_printerOpenedAt;             // hours and minutes of the opening of m_printer
    std::optional<UnprintedReport> m_printerTrouble;
    std::vector<UnprintedReport> m_unprinted;
};

}  // namespace kofferix
