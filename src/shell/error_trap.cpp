// SPDX-License-Identifier: MIT
#include "shell/error_trap.h"

#include <exception>
#include <string>

#include "console/screen_steps.h"
#include "console/textconv.h"
#include "data/app_state.h"

namespace kofferix {

// Only a Failure is caught here. If handle returns, the caller gets the nonzero code and can go
// on; if handle throws, that exception leaves step as well, so no code is returned.
int ErrorTrap::step(Region region, StepBody body) {
    try {
        body();
        return 0;
    } catch (const Failure& failure) {
        handle(failure.code, region);
        return failure.code;
    }
}

void ErrorTrap::handle(int code, Region region) {
    // A set flag means this failure arose while an earlier one was still being handled, so it ends
    // the program instead of starting a second round.
    if (m_handling) failInsideTrap(code);
    m_handling = true;
    // Clears the flag on every way out, also when respond throws a Continuation. Otherwise the
    // next ordinary failure would count as one inside the trap.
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
    Console& console = m_console;
    // In this region a missing file is neither logged nor announced; the screen loop just resumes
    // at the entry cycle.
    if (region == Region::addItems && code == error::kFileNotFound) {
        console.closeAllFilesQuietly();
        throw Continuation{Resume::entryCycle};
    }
    if (code == error::kFileNotFound) {
        const std::string date = dateText(console.now());
        const std::string time = timeText(console.now());
        if (region == Region::categoryFile) {
            // The category file is named, with where it was looked for.
            const std::string search = categoryFileSearch(m_state.dataFileName);
            console.appendLine(kErrorLogName, joinTexts({"Category File ", kCategoryFileName, " not found ",
                                                         search, " on ", date, " at ", leftPart(time, 5)}));
            // The 13 counts the fixed characters around the two names: one leading blank, the 11
            // of " not found " and one closing blank. The search text gets what is left of the
            // row.
            const std::size_t room = kRowColumns - std::string_view(kCategoryFileName).size() - 13;
            placeNotice(console,
                        joinTexts({" ", kCategoryFileName, " not found ", fitFromEnd(search, room), " "}));
        } else {
            console.appendLine(kErrorLogName, "Data File " + m_state.dataFileName +
                                                  " not found on drive/subdirectory on " + date + " at " +
                                                  leftPart(time, 5));
            placeNotice(console, " Data file " + m_state.dataFileName + " not found ");
        }
        // Keeps the notice in view before the screen is abandoned, for the category file and the
        // data file alike.
        console.pauseSeconds(1.5F);
        throw Continuation{Resume::changeFile};
    }
    // Every other code is only logged, and the normal return lets step hand the code back.
    const std::string time = timeText(console.now());
    const std::string date = dateText(console.now());
    console.appendLine(kErrorLogName, "Untrapped Error Code " + numberToText(static_cast<float>(code)) +
                                          "  occurred at " + time + " on " + date);
}

// Bypasses handle and its flag. Failures are swallowed here because one escaping a noexcept
// function would terminate the program.
void ErrorTrap::note(const std::string& text) noexcept {
    try {
        const std::string time = timeText(m_console.now());
        const std::string date = dateText(m_console.now());
        m_console.appendLine(kErrorLogName, text + " at " + time + " on " + date);
    } catch (const Failure&) {
        // Nothing else could say it.
    } catch (const std::exception&) {
    }
}

void ErrorTrap::failInsideTrap(int code) {
    Console& console = m_console;
    const std::string message{errorMessage(code)};
    // Starts the message on a fresh row when the cursor stands partway along one.
    if (console.cursorColumn() != 1) console.lineEnd();
    console.printLine(message);
    console.present();  // seen before the terminal is given back
    console.closeAllFilesQuietly();
    throw ProgramExit{1, message};
}

}  // namespace kofferix
