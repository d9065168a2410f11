// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

namespace kofferix::testing {

// What a command run by /bin/sh left behind.
struct CommandResult {
    int status = -1;     // its exit status; -1 when it did not exit normally
    std::string output;  // its standard output and standard error, interleaved
};

// Runs `command` with /bin/sh, standard input from /dev/null, and collects everything it writes.
CommandResult runCommand(const std::string& command);

// `text` as one word for /bin/sh, whatever it holds.
std::string shellQuote(std::string_view text);

}  // namespace kofferix::testing
