// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/file_system.h"

namespace kofferix {

class Console;

// The target of the write operations: the screen, a printer port or a text file. Each has a current
// column counted from 0, a width (0 for unlimited) and its own line end.
class OutputChannel {
public:
    virtual ~OutputChannel() = default;
    // The width at which the fit rule applies; 0 when the channel has none.
    virtual int width() const = 0;
    // The current column counted from 0 (80 on the screen in the pending-wrap state).
    virtual int column() const = 0;
    // Writes the bytes by the channel's rules; raises the channel's error when the target refuses.
    virtual void write(std::string_view bytes) = 0;
    // Writes a line end.
    virtual void endLine() = 0;
};

// The screen as a channel: width 80, column from the cursor, line end as the console makes it.
class ScreenChannel final : public OutputChannel {
public:
    explicit ScreenChannel(Console& console) : m_console(console) {}
    int width() const override { return 80; }
    int column() const override;
    void write(std::string_view bytes) override;
    void endLine() override;

private:
    Console& m_console;
};

// A printer port as a character device: width 80, an automatic CR LF after the 80th printable byte
// and a line feed after every carriage return. The column belongs to the port, not the channel: the
// channel starts at the column the port was left at, which the console keeps between channels. The
// bytes of a line are collected and go to the port in one write when the line ends (a carriage
// return, an automatic line end): the port receives the same bytes in the same order as byte by
// byte, and a refusal is raised by the write that ends the line. A port that keeps a write waiting
// until the program must end (its terminal lost, told to end) ends the program (ProgramExit).
class DeviceChannel final : public OutputChannel {
public:
    DeviceChannel(std::unique_ptr<OutputTarget> port, int startColumn)
        : m_port(std::move(port)), m_column(startColumn), m_sentColumn(startColumn) {}
    int width() const override { return 80; }
    int column() const override { return m_column; }
    void write(std::string_view bytes) override;
    void endLine() override;
    // Sends the bytes of an unfinished line now; raises the refusal, with the column where the last
    // byte taken left it.
    void flush();
    // Sends what a line left unfinished, then tells the port that nothing more will be written (a
    // print command can start its job, a document is made and sent); returns 0 or the port's error
    // code. The channel stays open until `close`, which reports a refusal of the unfinished line.
    int endInput();
    // Sends what is left and finishes the port (a command target gets the end of its input); returns
    // 0 or the first error code.
    int close();

    // A refusal of the port: its error code and the port's words for it (empty when it has none).
    struct PortFailure {
        int code = 0;
        std::string reason;
    };
    // The first refusal of the port since the channel was opened, by a write, endInput or close.
    const std::optional<PortFailure>& firstFailure() const { return m_firstFailure; }

private:
    // Keeps the port's refusal `code` as the first one, unless one came before.
    void noteFailure(int code);

    // flush, with the refusal returned instead of raised.
    int sendQuietly();

    std::unique_ptr<OutputTarget> m_port;
    int m_column;      // after the bytes written, sent or not
    int m_sentColumn;  // after the bytes the port has taken
    std::string m_pending;
    // After each given byte not yet sent: how far into m_pending it reaches and the column it leaves.
    std::vector<std::pair<std::size_t, int>> m_marks;
    int m_heldError = 0;  // a refusal met by endInput, for close to report
    std::optional<PortFailure> m_firstFailure;
};

// A text file: no width, CR LF line ends, a column of printable bytes since the last carriage return.
class FileChannel final : public OutputChannel {
public:
    explicit FileChannel(std::unique_ptr<OutputTarget> file) : m_file(std::move(file)) {}
    int width() const override { return 0; }
    int column() const override { return m_column; }
    void write(std::string_view bytes) override;
    void endLine() override;
    // Finishes the file (a replaced file takes its place now); returns 0 or the error code.
    int close();
    // After close: what the replacement said beside its error code (its backup, why it refused).
    const ReplacementReport& report() const { return m_report; }

private:
    std::unique_ptr<OutputTarget> m_file;
    ReplacementReport m_report;
    int m_column = 0;
};

// Applies the fit rule for an item of `text.size()` bytes, then writes it. No line end.
void printText(OutputChannel& channel, std::string_view text);

// printText, then a line end.
void printLine(OutputChannel& channel, std::string_view text);

// Writes a line end.
void endLine(OutputChannel& channel);

// Moves the channel to `column` (from 1) by writing blanks, ending the line first when it is passed.
void tabTo(OutputChannel& channel, int column);

// Writes formatUsing(format, value), without the fit rule.
void printUsing(OutputChannel& channel, std::string_view format, double value);

}  // namespace kofferix
