// SPDX-License-Identifier: MIT
#pragma once

#include "console/failure.h"

namespace kofferix::testing {

// The error code `action` fails with, or 0 when it succeeds.
template <typename Action>
int failureCode(Action&& action) {
    try {
        action();
    } catch (const Failure& failure) {
        return failure.code;
    }
    return 0;
}

}  // namespace kofferix::testing
