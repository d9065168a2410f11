// SPDX-License-Identifier: MIT
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "shell/command_io.h"

namespace kofferix::testing {

// Standard output and error kept as texts, and the lines "typed" at the terminal given in advance.
class ScriptedIo final : public CommandIo {
public:
    void out(std::string_view text) override { output += text; }
    void err(std::string_view text) override { errors += text; }
    std::optional<std::string> readLine() override {
        if (answers.empty()) return std::nullopt;
        std::string line = answers.front();
        answers.pop_front();
        return line;
    }

    std::string output;
    std::string errors;
    std::deque<std::string> answers;
};

}  // namespace kofferix::testing
