// SPDX-License-Identifier: MIT
#pragma once

#include <vector>

#include "console/failure.h"
#include "console/step_runner.h"

namespace kofferix {

// Runs each step and keeps the codes of the failures instead of logging them: nothing is written.
// The step runner of the loads that run with no screen, such as the checks of the data files.
class RecordingSteps final : public StepRunner {
public:
    using StepRunner::step;
    int step(Region, StepBody body) override {
        try {
            body();
            return 0;
        } catch (const Failure& failure) {
            failures.push_back(failure.code);
            return failure.code;
        }
    }

    std::vector<int> failures;
};

}  // namespace kofferix
