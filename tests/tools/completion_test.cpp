// SPDX-License-Identifier: MIT
// The bash completion: the options as the first word, the data files (*.dat in any case) where a
// data file is named, the second printer's 2 after it, nothing after an option that takes no word;
// for --list and --print nothing for DAYS, then their own words.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/shell_command.h"
#include "support/temp_dir.h"

namespace kofferix {
namespace {

namespace fs = std::filesystem;
using testing::runCommand;
using testing::shellQuote;

// The completions bash offers for `line` (the words typed so far; the last one is being completed)
// in `directory`, sorted, one a line.
std::string completionsOf(const fs::path& directory, const std::string& line) {
    const fs::path script = fs::path(KOFFERIX_SOURCE_DIR) / "packaging/kofferix.bash-completion";
    const std::string body = "source " + shellQuote(script.string()) + " && COMP_WORDS=(" + line +
                             ") && COMP_CWORD=$((${#COMP_WORDS[@]} - 1)) && _kofferix && "
                             "printf '%s\\n' \"${COMPREPLY[@]}\" | LC_ALL=C sort";
    const auto result = runCommand("cd " + shellQuote(directory.string()) +
                                   " && bash --norc --noprofile -c " + shellQuote(body));
    EXPECT_EQ(result.status, 0) << line << ": " << result.output;
    return result.output;
}

TEST(Completion, OffersTheOptionsTheDataFilesAndTheSecondPrinter) {
    testing::TempDir dir;
    fs::create_directory(dir.path() / "trips");
    for (const char* file : {"TRIP.DAT", "beach.dat", "tripcats.dat", "notes.txt", "trips/winter.dat"})
        dir.write(file, "");
    struct Case {
        const char* line;
        const char* offered;
    };
    const Case cases[] = {
        {"kofferix -", "--check\n--edit\n--help\n--list\n--print\n--version\n-V\n-h\n"},
        {"kofferix --c", "--check\n"},
        {"kofferix ''", "TRIP.DAT\nbeach.dat\ntripcats.dat\ntrips\n"},
        {"kofferix t", "tripcats.dat\ntrips\n"},
        {"kofferix --edit ''", "TRIP.DAT\nbeach.dat\ntripcats.dat\ntrips\n"},
        {"kofferix --check trips/", "trips/winter.dat\n"},
        {"kofferix TRIP.DAT ''", "2\n"},
        {"kofferix --help ''", "\n"},
        {"kofferix --check TRIP.DAT ''", "\n"},
        // --list: DAYS to type, then the data file, the formats after -f and any file after -o.
        {"kofferix --list ''", "\n"},
        {"kofferix --list 7 ''", "TRIP.DAT\nbeach.dat\ntripcats.dat\ntrips\n"},
        {"kofferix --list 7 -", "--format\n--output\n-f\n-o\n"},
        {"kofferix --list 7 -f ''", "csv\njson\nmarkdown\npdf\ntext\n"},
        {"kofferix --list 7 trip.dat --format m", "markdown\n"},
        {"kofferix --list 7 -o n", "notes.txt\n"},
        // --print: DAYS, then the command tail's data file and its 2.
        {"kofferix --print ''", "\n"},
        {"kofferix --print 7 ''", "2\nTRIP.DAT\nbeach.dat\ntripcats.dat\ntrips\n"},
        {"kofferix --print 7 TRIP.DAT ''", "2\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(completionsOf(dir.path(), c.line), c.offered) << c.line;
}

}  // namespace
}  // namespace kofferix
