// SPDX-License-Identifier: MIT
#include "console/output_channel.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "console/console.h"
#include "console/failure.h"
#include "console/textconv.h"

namespace kofferix {

namespace {
constexpr char kCarriageReturn = 13;
constexpr char kLineFeed = 10;
constexpr char kBackspace = 8;
// Stands in for the width in tabTo when a channel reports 0, so on a file column 256 wraps to
// target 255 % 255 = 0.
constexpr int kFileTabWidth = 255;

// The cast matters where char is signed: bytes from 128 up would be negative there and would not
// move the column.
bool isPrintable(char byte) {
    return static_cast<unsigned char>(byte) >= 32;
}
}  // namespace

// ---- screen ------------------------------------------------------------------------------------

int ScreenChannel::column() const {
    return m_console.cursorColumn() - 1;
}

void ScreenChannel::write(std::string_view bytes) {
    for (char byte : bytes)
        m_console.writeChar(static_cast<std::uint8_t>(byte));
}

void ScreenChannel::endLine() {
    m_console.lineEnd();
}

// ---- printer port ------------------------------------------------------------------------------

void DeviceChannel::write(std::string_view bytes) {
    if (!m_port) raise(error::kBadFileNumber);
    bool lineEnded = false;
    // Each given byte gets exactly one mark, however many bytes it adds to m_pending.
    m_marks.reserve(m_marks.size() + bytes.size());
    for (char byte : bytes) {
        m_pending += byte;
        if (byte == kCarriageReturn) {
            m_column = 0;
            m_pending += kLineFeed;
            lineEnded = true;
        } else if (byte == kBackspace) {
            if (m_column > 0) --m_column;
        } else if (isPrintable(byte)) {
            ++m_column;
            if (m_column >= width()) {
                m_pending += kCarriageReturn;
                m_pending += kLineFeed;
                m_column = 0;
                lineEnded = true;
            }
        }
        // Taken after any inserted bytes, so those belong to the byte that caused them: from
        // column 0, "A\r" gives m_pending "A\r\n" and the marks (1, 1) and (3, 0).
        m_marks.emplace_back(m_pending.size(), m_column);
    }
    // Runs once after the loop and sends all of m_pending, so "ab\rcd" goes out as one write with
    // the unfinished "cd" included.
    if (lineEnded) flush();
}

void DeviceChannel::flush() {
    if (m_pending.empty()) return;
    const TransferResult result = m_port->write(m_pending);
    // A short count is a failure even when the port reports no error.
    if (result.error == 0 && result.count == m_pending.size()) {
        m_sentColumn = m_column;
        m_pending.clear();
        m_marks.clear();
        return;
    }
    // A byte the port refused does not count.
    for (const auto& [reach, columnAfter] : m_marks) {
        // With "A\r\n" pending and 2 bytes taken, the mark (3, 0) is out of reach, so the column
        // stays at 1: a carriage return counts only once its line feed is taken too.
        if (reach > result.count) break;
        m_sentColumn = columnAfter;
    }
    // The column goes back to what the port has taken, and the rest is dropped, so a later flush
    // does not send it again.
    m_column = m_sentColumn;
    m_pending.clear();
    m_marks.clear();
    if (result.error == kTransferEnded) throw ProgramExit{1, std::string(kTerminalLostDiagnostic)};
    const int code = result.error != 0 ? result.error : error::kDeviceIoError;
    noteFailure(code);
    raise(code);
}

void DeviceChannel::noteFailure(int code) {
    // Needs the port still open, because the reason is read from it.
    if (code == 0 || m_firstFailure || !m_port) return;
    m_firstFailure = PortFailure{code, m_port->failureReason()};
}

// Only Failure becomes a code; a ProgramExit from flush passes through to the caller.
int DeviceChannel::sendQuietly() {
    try {
        flush();
    } catch (const Failure& failure) {
        return failure.code;
    }
    return 0;
}

void DeviceChannel::endLine() {
    // The carriage return alone is enough: write adds the line feed, resets the column and
    // flushes.
    write(std::string_view{"\r", 1});
}

int DeviceChannel::endInput() {
    if (!m_port) return 0;
    // A refusal here does not stop the port from being told below; it is held back and not
    // returned.
    if (const int code = sendQuietly(); code != 0 && m_heldError == 0) m_heldError = code;
    const int code = m_port->endInput();
    noteFailure(code);
    return code;
}

int DeviceChannel::close() {
    if (!m_port) return 0;
    // The earliest error wins: the one held by endInput, then the one from sending the rest, then
    // the one from finish.
    int code = std::exchange(m_heldError, 0);
    try {
        if (const int sent = sendQuietly(); code == 0) code = sent;
    } catch (const ProgramExit&) {
        // The program is ending already: the port is closed all the same, and the next wait for a
        // key ends the program.
    }
    const int finished = m_port->finish();
    // Must come before the reset, which takes the failure reason away with the port.
    noteFailure(finished);
    m_port.reset();
    return code != 0 ? code : finished;
}

// ---- text file ---------------------------------------------------------------------------------

void FileChannel::write(std::string_view bytes) {
    if (!m_file) raise(error::kBadFileNumber);
    const TransferResult result = m_file->write(bytes);
    if (result.error != 0 || result.count != bytes.size()) {
        // A file that refused a write is closed: what it held is discarded and later writes fail.
        m_file.reset();
        raise(result.error != 0 ? result.error : error::kDiskFull);
    }
    // Reached only when the whole write was taken, so a refused write leaves the column as it was.
    for (char byte : bytes) {
        if (byte == kCarriageReturn) {
            m_column = 0;
        } else if (isPrintable(byte)) {
            ++m_column;
        }
    }
}

void FileChannel::endLine() {
    write(std::string_view{"\r\n", 2});
}

int FileChannel::close() {
    if (!m_file) return 0;
    const int code = m_file->finish();
    // Read after finish, which settles the outcome, and before the reset destroys the file.
    m_report = {m_file->refusal(), m_file->backupError(), m_file->backupAttributeError()};
    m_file.reset();
    return code;
}

// ---- write operations --------------------------------------------------------------------------

void printText(OutputChannel& channel, std::string_view text) {
    const int width = channel.width();
    if (width > 0) {
        const int column = channel.column();
        // At column 75 of 80 five bytes still fit and six start a new line. At column 0 the text
        // is written even when longer than the width, since a line end would only leave an empty
        // line.
        if (static_cast<std::size_t>(std::max(width - column, 0)) < text.size() && column > 0)
            channel.endLine();
    }
    channel.write(text);
}

void printLine(OutputChannel& channel, std::string_view text) {
    printText(channel, text);
    channel.endLine();
}

void endLine(OutputChannel& channel) {
    channel.endLine();
}

void tabTo(OutputChannel& channel, int column) {
    int target = std::max(column - 1, 0);
    const int width = channel.width() > 0 ? channel.width() : kFileTabWidth;
    // Columns past the width wrap round: on a width of 80, column 81 gives target 0.
    target %= width;
    const int current = channel.column();
    if (target >= current) {
        channel.write(std::string(static_cast<std::size_t>(target - current), ' '));
    } else {
        // From column 10, a tab to column 5 has target 4: the line ends and four blanks follow.
        channel.endLine();
        channel.write(std::string(static_cast<std::size_t>(target), ' '));
    }
}

// The text is formatted first, so a value that is not finite raises overflow before anything
// reaches the channel.
void printUsing(OutputChannel& channel, std::string_view format, double value) {
    channel.write(formatUsing(format, value));
}

}  // namespace kofferix
