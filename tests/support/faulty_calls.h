// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <string>

#include "platform/system_calls.h"

namespace kofferix::testing {

// Refusals to inject into the file layer. They apply to the paths that end in `pathSuffix` and to
// the files opened by such a path: each errno that is not 0 makes its call fail there.
struct InjectedFaults {
    std::string pathSuffix{};
    int openError = 0;
    int readError = 0;
    int writeError = 0;
    int fsyncError = 0;
    int closeError = 0;  // the file is closed all the same
    int renameError = 0;
    int accessError = 0;
    int linkError = 0;
    // Called after every rename, link and unlink that the calls make, whatever its outcome.
    std::function<void()> afterEachChange{};
};

// The faults the calls of faultyCalls() inject now; cleared by each FaultScope.
InjectedFaults& injectedFaults();

// The real system calls, except where injectedFaults() says otherwise.
SystemCalls faultyCalls();

// Clears the injected faults when it is made and when it goes.
struct FaultScope {
    FaultScope() { injectedFaults() = {}; }
    ~FaultScope() { injectedFaults() = {}; }
    FaultScope(const FaultScope&) = delete;
    FaultScope& operator=(const FaultScope&) = delete;
};

}  // namespace kofferix::testing
