// SPDX-License-Identifier: MIT
// The companion asked by hand: --help and --version answer on standard output and exit 0; any other
// command line it was not started with by the program is a usage error, with the program's code 68.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "support/shell_command.h"

namespace kofferix {
namespace {

using testing::runCommand;
using testing::shellQuote;

TEST(CompanionOptions, HelpAndVersionAnswerAndAnythingElseIsAUsageError) {
    struct Case {
        const char* arguments;
        int status;
        const char* firstLine;  // of standard output, then of standard error
    };
    const Case cases[] = {
        {"--help", 0, "usage: kofferix-print (--pdf FILE | --queue DESTINATION) [--title TITLE]"},
        {"--version", 0, "kofferix-print 1.0"},
        {"", 68, "(none)"},
        {"--pdf", 68, "(none)"},
        {"--help --version", 68, "(none)"},
    };
    for (const Case& c : cases) {
        const std::string program = shellQuote(KOFFERIX_PRINT_BINARY) + " " + c.arguments;
        const auto out = runCommand(program + " 2>/dev/null");
        EXPECT_EQ(out.status, c.status) << c.arguments;
        std::istringstream lines(out.output);
        std::string line;
        if (!std::getline(lines, line)) line = "(none)";
        EXPECT_EQ(line, c.firstLine) << c.arguments;
        for (std::string more; std::getline(lines, more);)
            EXPECT_LT(more.size(), 80U) << more;
        if (c.status != 0) {
            const auto err = runCommand(program + " 2>&1 >/dev/null");
            EXPECT_EQ(err.output.rfind("usage: kofferix-print", 0), 0U) << c.arguments << ": " << err.output;
        }
    }
}

}  // namespace
}  // namespace kofferix
