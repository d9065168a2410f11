// SPDX-License-Identifier: MIT
#include "shell/list_arguments.h"

#include <optional>
#include <string_view>

namespace kofferix {

namespace {
// A word that is an option: a dash and more, unless what follows the dash begins a number.
bool isOption(std::string_view word) {
    // A lone "-" is too short to be an option and counts as a plain word; the size test also keeps
    // word[1] in range.
    if (word.size() < 2 || word[0] != '-') return false;
    const char next = word[1];
    // "-5" and "-.5" are therefore words, while "-x" and "--" are options, so the "--" that ends
    // the options still reaches its own test in parseListArguments.
    return !(next == '.' || (next >= '0' && next <= '9'));
}

// The value of an option written "--name=value", if `word` is that option in that form.
std::optional<std::string> joinedValue(std::string_view word, std::string_view name) {
    // The word must be longer than the name before the character after the name is looked at. That
    // character must be "=": "--formatted=csv" starts with "--format" but has "t" there, so it is
    // not taken.
    if (word.size() <= name.size() || word.substr(0, name.size()) != name || word[name.size()] != '=')
        return std::nullopt;
    // "--output=" gives an empty string, not nullopt, so the caller can tell an empty value from
    // another option.
    return std::string(word.substr(name.size() + 1));
}
}  // namespace

std::variant<ListRequest, std::string> parseListArguments(const std::vector<std::string>& arguments) {
    ListRequest request;
    std::vector<std::string> words;
    std::optional<std::string> formatName;
    bool options = true;
    for (std::size_t at = 0; at < arguments.size(); ++at) {
        const std::string& word = arguments[at];
        if (!options || !isOption(word)) {
            words.push_back(word);
            continue;
        }
        if (word == "--") {
            options = false;
            continue;
        }
        std::optional<std::string> value;
        const bool format = word == "-f" || word == "--format";
        const bool output = word == "-o" || word == "--output";
        if (format || output) {
            // The next word is the value whatever it looks like: "-o --format" names a file
            // "--format". Stepping `at` over it keeps the loop from reading it again.
            if (at + 1 == arguments.size()) return "option " + word + " needs a value";
            value = arguments[++at];
        } else if ((value = joinedValue(word, "--format"))) {
            formatName = *value;
            continue;
        } else if ((value = joinedValue(word, "--output"))) {
            request.outputFile = *value;
            if (value->empty()) return "option --output needs a file name";
            continue;
        } else {
            return "unknown option " + word + " for --list";
        }
        // A repeated option replaces the earlier value. The format's name is looked up only after
        // the loop, so "-f xyz -f csv" gives csv without an error.
        if (format) formatName = *value;
        if (output) {
            if (value->empty()) return "option " + word + " needs a file name";
            request.outputFile = *value;
        }
    }
    if (words.empty()) return "--list needs the length of the trip in days";
    if (words.size() > 2)
        return "--list takes DAYS and one data file; '" + words[2] + "' is one word too many";
    request.days = words[0];
    if (words.size() == 2) request.dataFile = words[1];
    if (formatName) {
        const std::optional<ListFormat> named = listFormatNamed(*formatName);
        if (!named) return "unknown format '" + *formatName + "' (text, markdown, csv, json or pdf)";
        request.format = *named;
    }
    return request;
}

}  // namespace kofferix
