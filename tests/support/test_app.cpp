// SPDX-License-Identifier: MIT
#include "test_app.h"

#include "shell/program.h"

namespace kofferix::testing {

// Runs the program and turns each of its three endings, a returned status, a thrown exit or an
// exhausted key script, into a RunResult.
RunResult TestApp::run() {
    try {
        const int status = runProgram(app);
        return {true, status, {}};
    } catch (const ScriptExhausted&) {
        // The defaults leave exited false.
        return {};
    } catch (const ProgramExit& exit) {
        return {true, exit.status, exit.diagnostic};
    }
}

std::string TestApp::trimmedRow(int number) const {
    std::string text = row(number);
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

}  // namespace kofferix::testing
