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
    int fchownError = 0;  // this and the next two for every file
    int fsetxattrError = 0;
    int aclError = 0;
    // Called after every call that changes a file: write, fsync, ftruncate, rename, link and
    // unlink, whatever its outcome.
    std::function<void()> afterEachChange{};
    // The change call, counted from 1 over all paths, that fails with EIO instead (0: none).
    int failingChange = 0;
    int changesSoFar = 0;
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
