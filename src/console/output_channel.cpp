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
constexpr int kFileTabWidth = 255;

bool isPrintable(char byte) {
    return static_cast<unsigned char>(byte) >= 32;
}

// Finishes a channel's target and lets it go; returns 0 or the error code, and 0 when none is left.
int finishTarget(std::unique_ptr<OutputTarget>& target) {
    if (!target) return 0;
    const int code = target->finish();
    target.reset();
    return code;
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
    // The bytes as the port receives them, and after each given byte the column it leaves and how
    // far into the output it reaches, so that a byte the port refuses does not count.
    std::string out;
    std::vector<std::pair<std::size_t, int>> marks;
    out.reserve(bytes.size() + 8);
    marks.reserve(bytes.size());
    int column = m_column;
    for (char byte : bytes) {
        out += byte;
        if (byte == kCarriageReturn) {
            column = 0;
            out += kLineFeed;
        } else if (byte == kBackspace) {
            if (column > 0) --column;
        } else if (isPrintable(byte)) {
            ++column;
            if (column >= width()) {
                out += kCarriageReturn;
                out += kLineFeed;
                column = 0;
            }
        }
        marks.emplace_back(out.size(), column);
    }
    const TransferResult result = m_port->write(out);
    if (result.error == 0 && result.count == out.size()) {
        m_column = column;
        return;
    }
    for (const auto& [reach, columnAfter] : marks) {
        if (reach > result.count) break;
        m_column = columnAfter;
    }
    raise(result.error != 0 ? result.error : error::kDeviceIoError);
}

void DeviceChannel::endLine() {
    write(std::string_view{"\r", 1});
}

void DeviceChannel::endInput() {
    if (m_port) m_port->endInput();
}

int DeviceChannel::close() {
    return finishTarget(m_port);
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
    m_backupError = m_file->backupError();
    m_file.reset();
    return code;
}

// ---- write operations --------------------------------------------------------------------------

void printText(OutputChannel& channel, std::string_view text) {
    const int width = channel.width();
    if (width > 0) {
        const int column = channel.column();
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
    target %= width;
    const int current = channel.column();
    if (target >= current) {
        channel.write(std::string(static_cast<std::size_t>(target - current), ' '));
    } else {
        channel.endLine();
        channel.write(std::string(static_cast<std::size_t>(target), ' '));
    }
}

void printUsing(OutputChannel& channel, std::string_view format, double value) {
    channel.write(formatUsing(format, value));
}

}  // namespace kofferix
