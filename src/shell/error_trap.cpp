#include "shell/error_trap.h"

#include <string>

#include "console/textconv.h"
#include "shell/app.h"

namespace kofferix {

namespace {
constexpr int kMessageRow = 23;
constexpr int kRowWidth = 80;

// Puts a message centred on row 23 at roundToInteger(40 - length / 2) in 15 on 4, after a beep; a
// message too long for that (a column below 1) starts at column 1 and is cut to the row.
void placeMessage(Console& console, const std::string& message) {
    const double centre = 40.0 - static_cast<double>(message.size()) / 2.0;
    int column = centre < -32768.0 ? 0 : roundToInteger(centre);
    std::string shown = message;
    if (column < 1) {
        column = 1;
        shown = leftPart(message, kRowWidth);
    }
    console.beep();
    console.locate(kMessageRow, column);
    console.setColor(15, 4);
    console.printLine(shown);
    console.setColor(7, 0);
}
}  // namespace

void ErrorTrap::handle(int code, Region region) {
    if (m_handling) failInsideTrap(code);
    m_handling = true;
    struct Idle {
        bool& handling;
        ~Idle() { handling = false; }
    } idle{m_handling};
    try {
        respond(code, region);
    } catch (const Failure& failure) {
        // Not handed to the trap again: the program ends on it.
        failInsideTrap(failure.code);
    }
}

void ErrorTrap::respond(int code, Region region) {
    Console& console = m_app.console;
    if (region == Region::addItems && code == error::kFileNotFound) {
        console.closeAllFilesQuietly();
        throw Continuation{Resume::entryCycle};
    }
    if (code == error::kFileNotFound) {
        const std::string date = dateText(console.now());
        const std::string time = timeText(console.now());
        logLine("Data File " + m_app.state.dataFileName + " not found on drive/subdirectory on " + date +
                " at " + leftPart(time, 5));
        placeMessage(console, " Data file " + m_app.state.dataFileName + " not found ");
        console.pauseSeconds(1.5F);
        throw Continuation{Resume::changeFile};
    }
    const std::string time = timeText(console.now());
    const std::string date = dateText(console.now());
    logLine("Untrapped Error Code " + numberToText(static_cast<float>(code)) + "  occurred at " + time +
            " on " + date);
}

void ErrorTrap::logLine(const std::string& line) {
    OpenFiles& files = m_app.console.files();
    try {
        Opened<OutputTarget> opened = m_app.platform.files.openForAppending(kErrorLogName);
        if (opened.error != 0) raise(opened.error);
        files.log = std::make_unique<FileChannel>(std::move(opened.target));
        printLine(*files.log, line);
        const int closed = files.log->close();
        files.log.reset();
        if (closed != 0) raise(closed);
    } catch (const Failure&) {
        files.log.reset();
        throw;
    }
}

void ErrorTrap::failInsideTrap(int code) {
    Console& console = m_app.console;
    const std::string message{errorMessage(code)};
    if (console.cursorColumn() != 1) console.lineEnd();
    console.printLine(message);
    console.present();  // seen before the terminal is given back
    console.closeAllFilesQuietly();
    throw ProgramExit{1, message};
}

void showNotice(App& app, const std::string& message) {
    Console& console = app.console;
    app.trap.step([&] { placeMessage(console, message); });
    app.trap.step([&] { console.pauseSeconds(1.5F); });
    app.trap.step([&] {
        console.locate(kMessageRow, 1);
        console.printText(std::string(kRowWidth, ' '));
    });
}

}  // namespace kofferix
