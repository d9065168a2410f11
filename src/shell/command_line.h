// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

namespace kofferix {

// What the command line asks for. Options count only when they are the whole command line, or begin
// it for the options that take words of their own; every other command line is a command tail for
// the full-screen program.
enum class Command {
    run,      // the full-screen program, with the arguments as its command tail
    help,     // "--help" or "-h": the usage text on standard output
    version,  // "--version" or "-V": the version on standard output
    check,    // "--check [DATAFILE]": the data files checked without a terminal
    edit,     // "--edit [DATAFILE]": a data file edited in the user's editor
    list,     // "--list DAYS ...": the list for a trip written without a terminal
    print,    // "--print DAYS ...": the list for a trip printed without a terminal
    usage,    // any other "--word" or "-word" alone: a usage error
};

// A command line as the program takes it.
struct CommandLine {
    Command command = Command::run;
    std::string file;                    // the file named after --check or --edit; empty when none is named
    std::string word;                    // the option of a usage error, as typed
    std::vector<std::string> arguments;  // the words after --list or --print
};

// Reads the arguments after the program's name.
CommandLine parseCommandLine(const std::vector<std::string>& arguments);

// The version line printed by --version.
inline constexpr const char* kVersionLine = "kofferix 1.0";

}  // namespace kofferix
