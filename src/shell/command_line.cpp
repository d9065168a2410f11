#include "shell/command_line.h"

namespace kofferix {

namespace {
// A word that has the form of a long option: two dashes and at least one more character.
bool isLongOption(const std::string& word) {
    return word.size() > 2 && word.compare(0, 2, "--") == 0;
}
}  // namespace

CommandLine parseCommandLine(const std::vector<std::string>& arguments) {
    if (arguments.empty() || arguments.size() > 2) return {};
    const std::string& first = arguments[0];
    const bool alone = arguments.size() == 1;
    if (alone && (first == "--help" || first == "-h")) return {Command::help, {}, {}};
    if (alone && first == "--version") return {Command::version, {}, {}};
    if (first == "--check") return {Command::check, alone ? std::string{} : arguments[1], {}};
    if (first == "--edit") return {Command::edit, alone ? std::string{} : arguments[1], {}};
    if (alone && isLongOption(first)) return {Command::usage, {}, first};
    return {};
}

}  // namespace kofferix
