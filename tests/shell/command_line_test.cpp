// SPDX-License-Identifier: MIT
#include "shell/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kofferix {
namespace {

TEST(CommandLine, OptionsCountOnlyAsTheWholeCommandLine) {
    struct Case {
        std::vector<std::string> arguments;
        Command command;
        std::string file;
    };
    const Case cases[] = {
        {{}, Command::run, ""},
        {{"--help"}, Command::help, ""},
        {{"-h"}, Command::help, ""},
        {{"--version"}, Command::version, ""},
        {{"-V"}, Command::version, ""},
        {{"--check"}, Command::check, ""},
        {{"--check", "trip.dat"}, Command::check, "trip.dat"},
        {{"--edit", "tripcats.dat"}, Command::edit, "tripcats.dat"},
        {{"--nonsense"}, Command::usage, ""},
        {{"--HELP"}, Command::usage, ""},
        // A single dash and a word is an option too: none but -h and -V is known.
        {{"-v"}, Command::usage, ""},
        {{"-x"}, Command::usage, ""},
        {{"-H"}, Command::usage, ""},
        {{"-2"}, Command::usage, ""},
        {{"-help"}, Command::usage, ""},
        // Everything else is a command tail, as it always was.
        {{"--HELP", "x"}, Command::run, ""},
        {{"-h", "2"}, Command::run, ""},
        {{"--help", "2"}, Command::run, ""},
        {{"--"}, Command::run, ""},
        {{"-"}, Command::run, ""},
        {{"2x"}, Command::run, ""},
        {{"-v", "2"}, Command::run, ""},
        {{"TRIP.DAT", "2"}, Command::run, ""},
        {{"--check", "a", "b"}, Command::run, ""},
    };
    for (const Case& c : cases) {
        const CommandLine parsed = parseCommandLine(c.arguments);
        const std::string line = c.arguments.empty() ? "(none)" : c.arguments[0];
        EXPECT_EQ(parsed.command, c.command) << line << " (" << c.arguments.size() << " words)";
        EXPECT_EQ(parsed.file, c.file) << line;
    }
    EXPECT_EQ(parseCommandLine({"--nonsense"}).word, "--nonsense");
    EXPECT_EQ(parseCommandLine({"-v"}).word, "-v");
}

}  // namespace
}  // namespace kofferix
