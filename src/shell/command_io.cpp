// SPDX-License-Identifier: MIT
#include "shell/command_io.h"

#include <cstdio>

namespace kofferix {

// Passes text unchanged to the standard streams and reads lines of any length; out flushes each
// time, so that a prompt without a line end shows before readLine waits.
void StdioCommandIo::out(std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
}

void StdioCommandIo::err(std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stderr);
}

std::optional<std::string> StdioCommandIo::readLine() {
    std::string line;
    for (int c = std::getchar(); c != '\n'; c = std::getchar()) {
        // A last line without a line end is still returned; nullopt means the input ended with
        // nothing read.
        if (c == EOF) {
            if (line.empty()) return std::nullopt;
            break;
        }
        line += static_cast<char>(c);
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

}  // namespace kofferix
