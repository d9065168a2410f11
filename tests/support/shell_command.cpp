// SPDX-License-Identifier: MIT
#include "support/shell_command.h"

#include <sys/wait.h>

#include <cstdio>

namespace kofferix::testing {

CommandResult runCommand(const std::string& command) {
    CommandResult result;
    // A git command of a test works on the repository it names, never on one that the caller's
    // environment points at (a test run from a git hook or `git rebase --exec` inherits GIT_DIR,
    // and `git -C scratch init` would then re-initialise the developer's own repository).
    const std::string line =
        "exec 2>&1 </dev/null; unset GIT_DIR GIT_WORK_TREE GIT_INDEX_FILE GIT_COMMON_DIR; " + command;
    FILE* pipe = popen(line.c_str(), "r");
    if (pipe == nullptr) return result;
    char block[4096];
    std::size_t n = 0;
    while ((n = std::fread(block, 1, sizeof block, pipe)) > 0)
        result.output.append(block, n);
    const int status = pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

std::string shellQuote(std::string_view text) {
    std::string quoted = "'";
    for (const char c : text) {
        if (c == '\'')
            quoted += "'\\''";
        else
            quoted += c;
    }
    return quoted + "'";
}

}  // namespace kofferix::testing
