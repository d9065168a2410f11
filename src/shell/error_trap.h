#pragma once

#include <string>

#include "console/failure.h"

namespace kofferix {

struct App;

// Which steps a failure comes from. A missing file in the add-items steps (from its loads to its
// save) starts the entry cycle; everywhere else a missing file leads to the change-data-file screen.
enum class Region { general = 0, addItems = 1 };

// Where the screen loop goes on when the trap abandons the running screen.
enum class Resume { entryCycle, changeFile };

// Thrown by the trap to abandon the running screen; only the screen loop catches it.
struct Continuation {
    Resume where;
};

// The one place every failure goes. A step runs inside `step`; when it fails, the trap logs the
// failure and returns, so the caller goes on with its next step, or abandons the screen by throwing
// a Continuation. A failure while the trap is handling one ends the program (ProgramExit, status 1).
class ErrorTrap {
public:
    explicit ErrorTrap(App& app) : m_app(app) {}

    // Runs one step; a failure in it is handled as a failure of a step in `region`.
    template <class Step>
    void step(Region region, Step&& body) {
        try {
            body();
        } catch (const Failure& failure) {
            handle(failure.code, region);
        }
    }

    // Runs one step of a general region.
    template <class Step>
    void step(Step&& body) {
        step(Region::general, static_cast<Step&&>(body));
    }

    // Handles a failure with error `code` of a step in `region`: returns to go on with the next step,
    // or throws a Continuation.
    void handle(int code, Region region);

private:
    void respond(int code, Region region);
    void logLine(const std::string& line);
    [[noreturn]] void failInsideTrap(int code);

    App& m_app;
    bool m_handling = false;
};

// The name of the error log.
inline constexpr const char* kErrorLogName = "kofferix.err";

// Shows a one-line message centred on row 23 in bright white on red, with a beep, for 1.5 s, then
// blanks the row. A failure while showing it is the trap's business; the message never raises.
void showNotice(App& app, const std::string& message);

}  // namespace kofferix
