#pragma once

#include <memory>
#include <string_view>
#include <utility>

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
// channel starts at the column the port was left at, which the console keeps between channels. Each
// write reaches the port before it returns.
class DeviceChannel final : public OutputChannel {
public:
    DeviceChannel(std::unique_ptr<OutputTarget> port, int startColumn)
        : m_port(std::move(port)), m_column(startColumn) {}
    int width() const override { return 80; }
    int column() const override { return m_column; }
    void write(std::string_view bytes) override;
    void endLine() override;
    // Tells the port that nothing more will be written (a print command can start its job); the
    // channel stays open until `close`.
    void endInput();
    // Finishes the port (a command target gets the end of its input); returns 0 or the error code.
    int close();

private:
    std::unique_ptr<OutputTarget> m_port;
    int m_column;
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
    // After close: the error code that kept the replaced file from being kept as the backup, or 0.
    int backupError() const { return m_backupError; }

private:
    std::unique_ptr<OutputTarget> m_file;
    int m_backupError = 0;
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
