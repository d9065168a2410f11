// SPDX-License-Identifier: MIT
#include "shell/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/list_arguments.h"

namespace kofferix {
namespace {

// Checks how the words of the command line become a command, and how the words for --list become a
// request. parseCommandLine goes by the first word and by how many words there are: a known option
// with the wrong number of them is an ordinary run, not an error. --list and --print instead take
// whatever follows and hand it on unread. parseListArguments sorts such words into length, file,
// format and output, or returns a message in place of the request.
TEST(CommandLine, OptionsCountOnlyAsTheWholeCommandLine) {
    struct Case {
        std::vector<std::string> arguments;
        Command command;
        std::string file;
    };
    // --check stands alone or with one file, so "--check a b" is a run, just as --help is when "2"
    // follows it. An unknown option is a usage error only as the single word; "-" and "--" are no
    // options even then.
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
        // An empty command line has no first word that could name the case in a message.
        const std::string line = c.arguments.empty() ? "(none)" : c.arguments[0];
        EXPECT_EQ(parsed.command, c.command) << line << " (" << c.arguments.size() << " words)";
        EXPECT_EQ(parsed.file, c.file) << line;
    }
    // The unknown option comes back in `word` exactly as it was typed.
    EXPECT_EQ(parseCommandLine({"--nonsense"}).word, "--nonsense");
    EXPECT_EQ(parseCommandLine({"-v"}).word, "-v");
}

TEST(CommandLine, ListAndPrintTakeTheWordsAfterThem) {
    // The -f here is not looked at: the words after --list come back unchanged and in order,
    // options included.
    const CommandLine list = parseCommandLine({"--list", "7", "trip.dat", "-f", "csv"});
    EXPECT_EQ(list.command, Command::list);
    EXPECT_EQ(list.arguments, (std::vector<std::string>{"7", "trip.dat", "-f", "csv"}));
    const CommandLine print = parseCommandLine({"--print"});
    EXPECT_EQ(print.command, Command::print);
    EXPECT_TRUE(print.arguments.empty());
    // Only at the start of the command line.
    EXPECT_EQ(parseCommandLine({"trip.dat", "--list", "7"}).command, Command::run);
}

TEST(ListArguments, OptionsStandAnywhereAndNumbersAreNoOptions) {
    struct Case {
        std::vector<std::string> arguments;
        ListRequest request;
    };
    // A dash before a digit or a decimal point begins a length, so -3 and -.5 pass as text,
    // without a check of their value. Of two formats the last counts: markdown, then pdf, gives
    // pdf, whatever the ending of x.md suggests. After "--" each word is taken by its place, so
    // "-f" becomes the file there.
    const Case cases[] = {
        {{"7"}, {"7", "", ListFormat::text, ""}},
        {{"-3", "trip.dat"}, {"-3", "trip.dat", ListFormat::text, ""}},
        {{"-.5"}, {"-.5", "", ListFormat::text, ""}},
        {{"-f", "csv", "7"}, {"7", "", ListFormat::csv, ""}},
        {{"7", "--format=json", "-o", "out.json", "trip.dat"},
         {"7", "trip.dat", ListFormat::json, "out.json"}},
        {{"7", "--output=x.md", "--format", "markdown", "-f", "pdf"}, {"7", "", ListFormat::pdf, "x.md"}},
        {{"--", "-x"}, {"-x", "", ListFormat::text, ""}},
        {{"7", "--", "-f"}, {"7", "-f", ListFormat::text, ""}},
        {{"7", "-"}, {"7", "-", ListFormat::text, ""}},
    };
    for (const Case& c : cases) {
        const auto parsed = parseListArguments(c.arguments);
        // The text behind the assertion is evaluated only when it fails; the variant then holds
        // the message, and std::get<1> can read it.
        ASSERT_TRUE(std::holds_alternative<ListRequest>(parsed))
            << c.arguments[0] << ": " << std::get<1>(parsed);
        EXPECT_EQ(std::get<ListRequest>(parsed), c.request)
            << c.arguments.size() << " words from " << c.arguments[0];
    }
    struct Refused {
        std::vector<std::string> arguments;
        const char* message;
    };
    // A missing value and an empty one are told apart: -o as the last word needs a value, -o
    // before "" needs a file name, as does --output= with nothing behind it. --form is not
    // accepted as short for --format.
    const Refused refused[] = {
        {{"7", "-o"}, "option -o needs a value"},
        {{"7", "-o", ""}, "option -o needs a file name"},
        {{"7", "--output="}, "option --output needs a file name"},
        {{"7", "--form=csv"}, "unknown option --form=csv for --list"},
        {{"-f", "csv"}, "--list needs the length of the trip in days"},
    };
    for (const Refused& r : refused) {
        const auto parsed = parseListArguments(r.arguments);
        ASSERT_TRUE(std::holds_alternative<std::string>(parsed)) << r.message;
        EXPECT_EQ(std::get<std::string>(parsed), r.message);
    }
}

}  // namespace
}  // namespace kofferix
