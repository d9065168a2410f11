// SPDX-License-Identifier: MIT
#include "console/console.h"

#include <utility>

#include "console/failure.h"
#include "console/textconv.h"

namespace kofferix {

namespace {
// Keeps a screen grid, cursor and colour in memory, and changes reach the terminal only when the
// whole model is presented, which happens before each wait for input and around slow printer
// calls. Input events pass through one routine into a bounded queue, from which the key-waiting
// calls take them in order. Opened files and the printer channel live in members until closed.
// Refusals are raised as error codes, and closing steps release their channel before raising, so
// nothing is closed twice. Loss of the terminal or an interrupt met in a plain key wait closes
// everything first, then throws the program's exit.
constexpr int kTabWidth = 8;

std::string joinArguments(const std::vector<std::string>& arguments) {
    std::string line;
    for (const auto& argument : arguments) {
        // The blank depends on the line so far, not on the argument's position: empty leading
        // arguments add nothing, while an empty one between "a" and "b" leaves two blanks.
        if (!line.empty()) line += ' ';
        line += argument;
    }
    return line;
}
}  // namespace

// The platform's services are kept as references, so they must outlive the console.
Console::Console(Platform platform, std::vector<std::string> arguments)
    : m_terminal(platform.terminal),
      m_clock(platform.clock),
      m_files(platform.files),
      m_printers(platform.printers),
      m_arguments(std::move(arguments)) {}

void Console::clearScreen() {
    for (int row = 1; row <= ScreenBuffer::kRows; ++row) {
        for (int column = 1; column <= ScreenBuffer::kColumns; ++column)
            m_screen.at(row, column) = {' ', m_attr};
    }
    m_row = 1;
    m_column = 1;
}

void Console::locate(int row, int column) {
    // The check precedes both assignments, so a refused move leaves the cursor where it was.
    if (row < 1 || row > ScreenBuffer::kRows || column < 1 || column > ScreenBuffer::kColumns) {
        raise(error::kIllegalFunctionCall);
    }
    m_row = row;
    m_column = column;
}

void Console::setColor(int foreground, int background) {
    if (foreground < 0 || foreground > 31 || background < 0 || background > 15)
        raise(error::kIllegalFunctionCall);
    // Bits 0-3 hold the foreground, bits 4-6 the background and bit 7 the blinking. Foreground 30
    // on background 9 gives 1 * 16 + 14 + 128 = 158; backgrounds 8-15 therefore come out as 0-7.
    m_attr =
        static_cast<std::uint8_t>((background % 8) * 16 + (foreground % 16) + (foreground >= 16 ? 128 : 0));
}

void Console::beep() {
    m_terminal.beep();
}

void Console::placeCursor(int row, int column) {
    m_row = row;
    m_column = column;
}

void Console::scrollTextWindow() {
    // Rows are copied from the top down, so each row is read before it is overwritten. Row 25 is
    // not touched, and the freed row 24 takes the current colours.
    for (int row = 1; row < kLastTextRow; ++row) {
        for (int column = 1; column <= ScreenBuffer::kColumns; ++column) {
            m_screen.at(row, column) = m_screen.at(row + 1, column);
        }
    }
    for (int column = 1; column <= ScreenBuffer::kColumns; ++column)
        m_screen.at(kLastTextRow, column) = {' ', m_attr};
}

void Console::lineEnd() {
    m_column = 1;
    if (m_row < kLastTextRow) {
        ++m_row;
    } else {
        m_row = kLastTextRow;
        scrollTextWindow();
    }
}

void Console::writeChar(std::uint8_t code) {
    switch (code) {
        case 7:
            beep();
            return;
        case 9:
            // At least one blank is written, then more up to the next stop: from column 3 the
            // cursor goes to 9, and from 9 to 17. With a wrap pending, the first blank moves to
            // the next row and the tab runs on to column 9 there.
            do {
                writeChar(' ');
            } while ((m_column - 1) % kTabWidth != 0 && m_column != kPendingWrap);
            return;
        case 10:
        case 13:
            lineEnd();
            return;
        case 11:
            m_row = 1;
            m_column = 1;
            return;
        case 12:
            clearScreen();
            return;
        case 28:
            if (m_column < ScreenBuffer::kColumns) ++m_column;
            return;
        case 29:
            // A pending wrap counts as column 80, so moving left from 81 lands on 79.
            if (m_column > 1) m_column = std::min(m_column, ScreenBuffer::kColumns) - 1;
            return;
        case 30:
            if (m_row > 1) --m_row;
            return;
        case 31:
            if (m_row < kLastTextRow) ++m_row;
            return;
        default:
            break;
    }
    // The wrap is put off until another character is shown, so filling column 80 of row 24 does
    // not scroll the window by itself.
    if (m_column == kPendingWrap) lineEnd();
    m_screen.at(m_row, m_column) = {code, m_attr};
    ++m_column;
}

void Console::present() {
    m_terminal.present(m_screen, cursorState());
}

void Console::presentLast() {
    m_terminal.presentLast(m_screen, cursorState());
}

CursorState Console::cursorState() const {
    // The model's column may be 81, which no screen cell has; the terminal is given 80 instead.
    return {m_row, std::min(m_column, ScreenBuffer::kColumns), m_cursorShape, m_attr};
}

// ---- keyboard ----------------------------------------------------------------------------------

void Console::takeInput(std::optional<std::chrono::milliseconds> wait, Drain drain) {
    // With Drain::all, whatever else has arrived after the first event is taken as well (keys typed
    // during a pause), so that the queue keeps the order of typing. Keys past the queue's room are
    // refused as a keyboard's buffer refuses them, with one bell for the lot: a flood of keys cannot
    // hold the program for longer than the queue takes to empty.
    bool refused = false;
    for (auto key = m_terminal.readInput(wait); key;
         key = drain == Drain::all ? m_terminal.readInput(std::chrono::milliseconds{0}) : std::nullopt) {
        // A lost terminal is handled here and not queued, since keys already waiting would
        // otherwise be served first.
        if (key->isTerminalLost()) {
            closeAllFilesQuietly();
            throw ProgramExit{1, std::string(kTerminalLostDiagnostic)};
        }
        // Break and interrupt are let in even when 32 keys are waiting, so typing ahead cannot
        // shut them out.
        if (m_keys.size() < kKeyQueueCapacity || key->isBreak() || key->isInterrupt()) {
            m_keys.push_back(std::move(*key));
        } else {
            refused = true;
        }
    }
    if (refused) m_terminal.beep();
}

std::string Console::waitKey() {
    for (;;) {
        Key key = waitKeyOrBreak();
        if (key.isInterrupt()) {
            // Outside an entry no break stops the program: an interrupt ends it as a termination
            // request does.
            closeAllFilesQuietly();
            throw ProgramExit{1, std::string(kTerminalLostDiagnostic)};
        }
        if (key.isPaste()) return {};
        if (!key.isBreak()) return std::move(key.text);
    }
}

Key Console::waitKeyOrBreak() {
    // Only one event is taken from the terminal; later ones stay there until the queue is empty
    // again.
    while (m_keys.empty()) {
        present();
        takeInput(std::nullopt, Drain::firstOnly);
    }
    Key key = std::move(m_keys.front());
    m_keys.pop_front();
    return key;
}

void Console::discardKeys() {
    m_keys.clear();
    m_terminal.discardInput();
}

// ---- clock and command line --------------------------------------------------------------------

namespace {

// `seconds` in whole milliseconds, rounded up; none for a pause that is not positive. Worked out
// without the maths library, which the program would otherwise load for this alone.
std::chrono::milliseconds millisecondsUp(float seconds) {
    const double exact = static_cast<double>(seconds) * 1000.0;
    // Written as a negated comparison so that a NaN, which compares false with everything, also
    // gives no pause.
    if (!(exact > 0)) return std::chrono::milliseconds{0};
    constexpr double kLongest = 1e15;  // some 30,000 years: any longer pause is as long
    // Capping comes before the conversion because turning a double beyond the range of long long
    // into one is undefined.
    if (exact >= kLongest) return std::chrono::milliseconds{static_cast<long long>(kLongest)};
    auto whole = static_cast<long long>(exact);
    // The conversion cuts off the fraction, so any remainder adds one: 0.1f is slightly more than
    // a tenth, giving 100.0000015 and so 101 ms.
    if (static_cast<double>(whole) < exact) ++whole;
    return std::chrono::milliseconds{whole};
}

}  // namespace

void Console::pauseSeconds(float seconds) {
    using std::chrono::milliseconds;
    const auto start = m_clock.steady();
    const milliseconds length = millisecondsUp(seconds);
    for (;;) {
        // A key ends the terminal's wait early, so the remaining time is worked out afresh on each
        // pass. A pause of zero returns before anything is painted or read.
        const auto elapsed = m_clock.steady() - start;
        if (elapsed >= length) return;
        present();
        takeInput(length - elapsed, Drain::all);
    }
}

std::optional<std::string> Console::waitKeyFor(std::chrono::milliseconds limit) {
    const auto start = m_clock.steady();
    while (m_keys.empty()) {
        const auto elapsed = m_clock.steady() - start;
        // Keys already queued are delivered even with a limit of zero, because the limit is looked
        // at only while the queue is empty.
        if (elapsed >= limit) return std::nullopt;
        present();
        takeInput(std::chrono::duration_cast<std::chrono::milliseconds>(limit - elapsed), Drain::firstOnly);
    }
    Key key = std::move(m_keys.front());
    m_keys.pop_front();
    return key.isBreak() || key.isPaste() ? std::string() : std::move(key.text);
}

std::string Console::readCommandTail() const {
    std::string line = joinArguments(m_arguments);
    // The text is cut at the first carriage return or NUL. The explicit length 2 keeps the NUL in
    // the search set, where a plain literal would end before it.
    const auto end = line.find_first_of(std::string_view{"\r\0", 2});
    if (end != std::string::npos) line.resize(end);
    const std::string tail = trimLeft(line);
    if (tail.size() > static_cast<std::size_t>(kMaxTextLength)) raise(error::kIllegalFunctionCall);
    return upperCase(tail);
}

// ---- files -------------------------------------------------------------------------------------

namespace {
// The opened object, or the refusal raised.
template <class T>
std::unique_ptr<T> openedOrRaise(Opened<T> opened) {
    if (opened.error != 0) raise(opened.error);
    return std::move(opened.target);
}
}  // namespace

void Console::openInput(const std::string& name, InputForm form, ForcedEncoding forced) {
    // The new file is opened before the member is assigned, so a refusal leaves the earlier input
    // open.
    m_input = std::make_unique<TextInput>(openedOrRaise(m_files.openForReading(name)), TextInput::kScanLimit,
                                          form, forced);
}

TextInput& Console::input() {
    if (!m_input) raise(error::kBadFileNumber);
    return *m_input;
}

void Console::openOutput(const std::string& name) {
    Opened<OutputTarget> opened = m_files.openForReplacing(name);
    // Stored before the refusal can be raised, since the exception carries only the code and the
    // words would be lost.
    m_outputReport = {opened.refusal, 0, 0};
    m_output = std::make_unique<FileChannel>(openedOrRaise(std::move(opened)));
}

FileChannel& Console::output() {
    if (!m_output) raise(error::kBadFileNumber);
    return *m_output;
}

void Console::closeOutput() {
    if (!m_output) return;  // closing what is not open is no error
    const int closed = m_output->close();
    // The report is read after closing, which completes it, and before the channel that holds it
    // is released. Raising comes last, so a failed output is no longer open.
    m_outputReport = m_output->report();
    m_output.reset();
    if (closed != 0) raise(closed);
}

FileStamp Console::readWholeFile(const std::string& name, std::string& bytes) {
    const std::unique_ptr<InputFile> file = openedOrRaise(m_files.openForReading(name));
    bytes.clear();
    std::array<char, 16384> block{};
    // Reading goes on while the size equals the limit, so a file longer than the limit ends up
    // above it and can be told from one that just fits.
    while (bytes.size() <= TextInput::kScanLimit) {
        const TransferResult got = file->read(block);
        if (got.error != 0) raise(got.error);
        if (got.count == 0) break;
        bytes.append(block.data(), got.count);
    }
    return file->stamp();
}

void Console::appendLine(const std::string& name, std::string_view line) {
    try {
        m_log = std::make_unique<FileChannel>(openedOrRaise(m_files.openForAppending(name)));
        // The qualified name is needed: inside the class, printLine alone would find the member
        // that writes to the screen.
        kofferix::printLine(*m_log, line);
        const int closed = m_log->close();
        m_log.reset();
        if (closed != 0) raise(closed);
    } catch (const Failure&) {
        m_log.reset();
        throw;
    }
}

void Console::openPrinter(int port, const std::string& documentTitle) {
    // The old channel is closed before the opening time and trouble are overwritten, so a failure
    // on closing is still noted under its own report.
    if (m_printer) {
        const int closed = closePrinter();
        if (closed != 0) raise(closed);
    }
    const auto slot = static_cast<std::size_t>(port - 1);
    // The column a port was left at carries over into its next channel. A port other than 1 or 2
    // throws from at() before the new port is opened.
    const int startColumn = m_printerColumns.at(slot);
    present();
    m_printerOpenedAt = leftPart(timeText(now()), 5);
    m_printerTrouble.reset();
    m_printerPort = port;
    OpenedPort opened = m_printers.open(port, documentTitle);
    // A port that gives neither an error nor a target counts as unavailable. The trouble is noted
    // before raising, so a report that never opened is listed as unprinted too.
    if (opened.error != 0 || !opened.target) {
        const int code = opened.error != 0 ? opened.error : error::kDeviceUnavailable;
        notePrinterTrouble(code, std::move(opened.reason));
        raise(code);
    }
    m_printer = std::make_unique<DeviceChannel>(std::move(opened.target), startColumn);
}

DeviceChannel& Console::printer() {
    if (!m_printer) raise(error::kBadFileNumber);
    return *m_printer;
}

int Console::closePrinter() {
    if (!m_printer) return 0;
    present();
    m_printerColumns.at(static_cast<std::size_t>(m_printerPort - 1)) = m_printer->column();
    const int code = m_printer->close();
    // Taken after closing, which may itself bring the first failure, and before the reset, which
    // destroys the channel that remembers it.
    takeChannelTrouble();
    m_printer.reset();
    return code;
}

void Console::dropPrinter() noexcept {
    static_cast<void>(closePrinter());
}

int Console::endPrinterInput() {
    if (!m_printer) return 0;
    // The channel stays open and is still to be closed; asking it for its failure again then adds
    // no second entry.
    const int code = m_printer->endInput();
    takeChannelTrouble();
    return code;
}

void Console::notePrinterTrouble(int code, std::string reason) {
    // The first cause wins, which also keeps each report to one entry in the unprinted list
    // however often trouble is noted.
    if (m_printerTrouble) return;
    if (reason.empty()) reason = errorMessage(code);
    m_printerTrouble = UnprintedReport{m_printerOpenedAt, std::move(reason)};
    m_unprinted.push_back(*m_printerTrouble);
}

void Console::takeChannelTrouble() {
    if (!m_printer) return;
    if (const auto& failure = m_printer->firstFailure()) notePrinterTrouble(failure->code, failure->reason);
}

void Console::closeAllFiles() {
    int firstError = 0;
    // Codes are gathered rather than raised at once, so one failing close does not leave the later
    // channels open.
    auto keep = [&firstError](int code) {
        if (firstError == 0) firstError = code;
    };
    m_input.reset();
    if (m_output) keep(m_output->close());
    m_output.reset();
    if (m_log) keep(m_log->close());
    m_log.reset();
    keep(closePrinter());
    if (firstError != 0) raise(firstError);
}

void Console::closeAllFilesQuietly() noexcept {
    try {
        closeAllFiles();
    } catch (const Failure&) {
        // Every file is closed all the same; the program is ending.
    }
}

}  // namespace kofferix
