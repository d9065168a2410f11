// SPDX-License-Identifier: MIT
// The lists the program writes, read back by other programs' readers: Python's csv module for the
// CSV, its json module for the JSON. The program is run as a script runs it, without a terminal.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/shell_command.h"
#include "support/temp_dir.h"

namespace kofferix {
namespace {

namespace fs = std::filesystem;
using testing::runCommand;
using testing::shellQuote;

using Rows = std::vector<std::vector<std::string>>;

// A reader's rows, each printed by Python as its fields between unit separators, one row a line.
Rows rowsOf(const std::string& printed) {
    Rows rows;
    std::istringstream lines(printed);
    for (std::string line; std::getline(lines, line, '\x1e');) {
        if (line == "\n") continue;
        std::vector<std::string>& row = rows.emplace_back();
        std::size_t begin = 0;
        for (std::size_t end = line.find('\x1f'); end != std::string::npos; end = line.find('\x1f', begin)) {
            row.push_back(line.substr(begin, end - begin));
            begin = end + 1;
        }
        row.push_back(line.substr(begin));
    }
    return rows;
}

// The program's list of `arguments` in the folder `dir`, as written to list.out there.
void list(const testing::TempDir& dir, const std::string& arguments) {
    const auto run = runCommand("cd " + shellQuote(dir.path().string()) + " && " +
                                shellQuote(KOFFERIX_BINARY) + " --list " + arguments + " > list.out");
    ASSERT_EQ(run.status, 0) << run.output;
}

// A data file with what CSV and JSON must quote or escape: a comma, a double quote (read from an
// unquoted value), an accented letter in code page 437, a line end inside a value.
const std::string kAwkwardData =
    "\"Tent, 2 man\",\"C\",\" 0\"\r\nMug \"big\",C, 1\r\n\"Caf\x82 au lait\",\"C\",\" 1\"\r\n"
    "\"Line\r\nbreak\",\"C\",\" .5\"\r\n";
const std::string kCategories = "C,\"Clothes, caf\x82\"\r\n";

TEST(ListReaders, PythonsCsvReaderReadsTheColumnsAndFieldsExactly) {
    testing::TempDir dir;
    dir.write("KOFFERIX.DAT", kAwkwardData);
    dir.write("tripcats.dat", kCategories);
    list(dir, "3 -f csv");
    const auto read = runCommand(
        "python3 -c 'import csv, sys\n"
        "with open(sys.argv[1], newline=\"\", encoding=\"utf-8\") as f:\n"
        "    for row in csv.reader(f, strict=True): sys.stdout.write(\"\\x1f\".join(row) + \"\\x1e\")' " +
        shellQuote((dir.path() / "list.out").string()));
    ASSERT_EQ(read.status, 0) << read.output;
    const std::string clothes = "Clothes, caf\u00E9";
    const Rows expected{
        {"Item Name", "Category", "desc", "qty", "weight", "unit", "url", "price", "worn", "consumable"},
        {"Tent, 2 man", clothes, "", "1", "0", "", "", "0", "", ""},
        {"Mug \"big\"", clothes, "", "3", "0", "", "", "0", "", ""},
        {"Caf\u00E9 au lait", clothes, "", "3", "0", "", "", "0", "", ""},
        {"Line\r\nbreak", clothes, "", "2", "0", "", "", "0", "", ""},
    };
    EXPECT_EQ(rowsOf(read.output), expected) << read.output;
}

TEST(ListReaders, PythonsJsonParserReadsTheDemoAndTheAwkwardList) {
    for (const bool demo : {true, false}) {
        testing::TempDir dir;
        if (demo) {
            for (const char* name : {"KOFFERIX.DAT", "tripcats.dat"})
                fs::copy_file(fs::path(KOFFERIX_SOURCE_DIR) / "demo" / name, dir.path() / name);
        } else {
            dir.write("KOFFERIX.DAT", kAwkwardData);
            dir.write("tripcats.dat", kCategories);
        }
        list(dir, "7 -f json");
        const std::string file = shellQuote((dir.path() / "list.out").string());
        const auto tool = runCommand("python3 -m json.tool " + file + " > /dev/null");
        EXPECT_EQ(tool.status, 0) << tool.output;
        const auto read = runCommand(
            "python3 -c 'import json, sys\n"
            "d = json.load(open(sys.argv[1], encoding=\"utf-8\"))\n"
            "print(d[\"days\"], len(d[\"date\"]), len(d[\"categories\"]))\n"
            "for c in d[\"categories\"]:\n"
            "    for i in c[\"items\"]: print(c[\"code\"], c[\"title\"], repr(i[\"name\"]), "
            "repr(i[\"rate\"]),"
            " i[\"quantity\"])' " +
            file);
        ASSERT_EQ(read.status, 0) << read.output;
        if (demo) {
            EXPECT_EQ(read.output.substr(0, read.output.find('\n')), "7 10 7");
            EXPECT_NE(read.output.find("F Food, fresh 'Bread rolls' ' 2' 14\n"), std::string::npos)
                << read.output;
            EXPECT_NE(read.output.find("C Clothing 'Sweater' ' 0' None\n"), std::string::npos) << read.output;
        } else {
            EXPECT_EQ(read.output,
                      "7 10 1\n"
                      "C Clothes, caf\u00E9 'Tent, 2 man' ' 0' None\n"
                      "C Clothes, caf\u00E9 'Mug \"big\"' '1' 7\n"
                      "C Clothes, caf\u00E9 'Caf\u00E9 au lait' ' 1' 7\n"
                      "C Clothes, caf\u00E9 'Line\\r\\nbreak' ' .5' 4\n");
        }
    }
}

}  // namespace
}  // namespace kofferix
