// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "console/console.h"
#include "console/failure.h"
#include "console/step_runner.h"

namespace kofferix {

struct AppState;

// Where the screen loop goes on when the trap abandons the running screen.
enum class Resume { entryCycle, changeFile };

// Thrown by the trap to abandon the running screen; only the screen loop catches it.
struct Continuation {
    Resume where;
};

// The one place every failure goes. A step runs inside `step`; when it fails, the trap logs the
// failure and returns, so the caller goes on with its next step, or abandons the screen by throwing
// a Continuation. A failure while the trap is handling one ends the program (ProgramExit, status 1).
class ErrorTrap final : public StepRunner {
public:
    // A trap that reports on `console` and names the data file that `state` holds.
    ErrorTrap(Console& console, const AppState& state) : m_console(console), m_state(state) {}

    using StepRunner::step;
    int step(Region region, StepBody body) override;

    // Handles a failure with error `code` of a step in `region`: returns to go on with the next step,
    // or throws a Continuation.
    void handle(int code, Region region);

    // Appends `text` with the time and date to the error log: what the program left behind, which no
    // step failed on (a print command left running). A log that cannot be written loses it.
    void note(const std::string& text) noexcept;

private:
    void respond(int code, Region region);
    [[noreturn]] void failInsideTrap(int code);

    Console& m_console;
    const AppState& m_state;
    bool m_handling = false;
};

// The name of the error log.
inline constexpr const char* kErrorLogName = "kofferix.err";

}  // namespace kofferix
