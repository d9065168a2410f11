// SPDX-License-Identifier: MIT
#include "shell/command_line.h"

namespace kofferix {

namespace {
// A word that has the form of an option: two dashes and at least one more character, or one dash and
// a character other than a dash. A dash alone, and two alone, are command tails.
bool isOption(const std::string& word) {
    if (word.size() < 2 || word[0] != '-') return false;
    return word[1] != '-' || word.size() > 2;
}
}  // namespace

CommandLine parseCommandLine(const std::vector<std::string>& arguments) {
    if (arguments.empty()) return {};
    const std::string& first = arguments[0];
    if (first == "--list" || first == "--print")
        return {first == "--list" ? Command::list : Command::print,
                {},
                {},
                std::vector<std::string>(arguments.begin() + 1, arguments.end())};
    if (arguments.size() > 2) return {};
    const bool alone = arguments.size() == 1;
    if (alone && (first == "--help" || first == "-h")) return {Command::help, {}, {}, {}};
    if (alone && (first == "--version" || first == "-V")) return {Command::version, {}, {}, {}};
    if (first == "--check") return {Command::check, alone ? std::string{} : arguments[1], {}, {}};
    if (first == "--edit") return {Command::edit, alone ? std::string{} : arguments[1], {}, {}};
    if (alone && isOption(first)) return {Command::usage, {}, first, {}};
    return {};
}

}  // namespace kofferix
