// SPDX-License-Identifier: MIT
#include "data/read_audit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/categories.h"
#include "data/console_source.h"
#include "data/items.h"
#include "support/data_records.h"
#include "support/test_app.h"

namespace kofferix {
namespace {

using Kind = ReadProblemKind;

// A ReadProblem cut down to its kind and line. The tables can then state what they expect without
// its third member, whose contents go unchecked here.
struct Found {
    Kind kind;
    int line;
    friend bool operator==(const Found&, const Found&) = default;
};

// GoogleTest prints both sides of a failed EXPECT_EQ through this operator, and finds it because
// it stands in the same namespace as Found. The third member is passed empty, since Found does not
// keep it.
std::ostream& operator<<(std::ostream& out, const Found& found) {
    return out << describeProblem({found.kind, found.line, {}}) << " at line " << found.line;
}

// The problems stay in the order in which the load reported them, so a comparison with a table
// checks the order as well as the contents.
std::vector<Found> found(const FileReading& reading) {
    std::vector<Found> problems;
    for (const ReadProblem& problem : reading.problems)
        problems.push_back({problem.kind, problem.line});
    return problems;
}

using testing::quotedRecords;

TEST(ReadAudit, PackingDataFiles) {
    struct Case {
        const char* what;
        std::string bytes;
        std::vector<Found> problems;
        // What readCleanly() must return. This is not the same as an empty problem list: trailing
        // blank lines and a kept character are reported and still leave it true.
        bool clean;
    };
    const std::string two = quotedRecords(2);
    const Case cases[] = {
        {"the program's own file", quotedRecords(3), {}, true},
        {"no line end after the last", "\"a\",\"b\",\"c\"", {}, true},
        {"a final Ctrl-Z", two + "\x1A", {}, true},
        {"an empty file", "", {}, true},
        {"unquoted fields", "Socks , C , 1 \r\n", {}, true},
        {"line feeds alone", "\"a\",\"b\",\"c\"\n\"d\",\"e\",\"f\"\n", {}, true},
        {"trailing blank lines",
         two + "\r\n\r\n",
         {{Kind::trailingBlankLine, 3}, {Kind::trailingBlankLine, 4}},
         true},
        {"a blank line between records",
         "\"a\",\"b\",\"c\"\r\n\r\n\"d\",\"e\",\"f\"\r\n",
         {{Kind::blankLine, 2}, {Kind::cutRecord, 3}},
         false},
        {"a quote left open",
         "\"a\",\"b\",\"c\"\r\n\"d\",\"e\",\"f\r\n\"g\",\"h\",\"i\"\r\n",
         {{Kind::fieldAcrossLineEnd, 2},
          {Kind::textAfterQuote, 2},
          {Kind::moreFields, 2},
          {Kind::quoteInValue, 3}},
         false},
        {"a line of two fields",
         "\"a\",\"b\"\r\n\"c\",\"d\",\"e\"\r\n",
         {{Kind::fewerFields, 1}, {Kind::cutRecord, 2}},
         false},
        {"a line of four fields",
         "\"a\",\"b\",\"c\",\"d\"\r\n\"e\",\"f\"\r\n",
         {{Kind::moreFields, 1}},
         false},
        {"bytes after a closing quote",
         "\"ab\"cd,\"e\",\"f\"\r\n",
         {{Kind::textAfterQuote, 1}, {Kind::moreFields, 1}, {Kind::cutRecord, 1}},
         false},
        {"a double quote inside an unquoted value", "5\" nails,C,1\r\n", {{Kind::quoteInValue, 1}}, false},
        {"a record cut at the end", two + "\"x\",\"y\"", {{Kind::cutRecord, 3}}, false},
        {"data after a Ctrl-Z", two + "\x1A\r\n" + two, {{Kind::dataAfterEnd, 4}}, false},
        {"a Ctrl-Z with only blanks after it", two + "\x1A \r\n\x1A", {}, true},
        {"a line feed inside an unquoted value", "a\nb,c,d\r\n", {{Kind::fieldAcrossLineEnd, 1}}, false},
        {"a character the code page lacks, kept by its record",
         "\"\xE2\x82\xAC"
         "5\",\"C\",\" 1\"\r\n",
         {{Kind::keptCharacter, 1}},
         true},
        {"a character the code page lacks in a record cut short",
         "\"x\",\"C\",\" 1\"\r\n\"\xE2\x82\xAC\",\"C\"",
         {{Kind::cutRecord, 2}, {Kind::lostCharacter, 2}},
         false},
        {"bytes that are not UTF-8 after a mark",
         "\xEF\xBB\xBF\"\xFF\",\"C\",\" 1\"\r\n",
         {{Kind::notUtf8, 1}},
         false},
        {"a value too long",
         two + "\"" + std::string(40000, 'v') + "\",\"C\",\" 1\"\r\n",
         {{Kind::valueTooLong, 3}},
         false},
        {"more records than the table holds", quotedRecords(201), {{Kind::pastCapacity, 201}}, false},
        {"a binary file",
         std::string("\x7F"
                     "ELF\x02\x01\x01\0\0\0,\0\x1A\r\n\x03\0>\0",
                     19),
         {{Kind::cutRecord, 1}, {Kind::dataAfterEnd, 2}},
         false},
    };
    for (const Case& c : cases) {
        // A new app and directory for each case, so no items or files carry over from the one
        // before.
        testing::TestApp t;
        t.dir.write("KOFFERIX.DAT", c.bytes);
        FileReading reading;
        ConsoleSource source(t.app.console);
        loadItems(source, t.app.trap, Region::general, "KOFFERIX.DAT", t.app.items, &reading);
        EXPECT_EQ(found(reading), c.problems) << c.what;
        EXPECT_EQ(reading.readCleanly(), c.clean) << c.what;
    }
}

TEST(ReadAudit, RecordLinesAndTheFileFound) {
    testing::TestApp t;
    t.dir.write("KOFFERIX.DAT", "\xEF\xBB\xBF\"a\",\"b\",\"c\"\n\"d\",\n\"e\",\"f\"\n");
    FileReading reading;
    ConsoleSource source(t.app.console);
    loadItems(source, t.app.trap, Region::general, "KOFFERIX.DAT", t.app.items, &reading);
    EXPECT_TRUE(reading.opened);
    EXPECT_EQ(reading.found.format, (TextFormat{TextEncoding::utf8WithMark, LineEnds::lineFeed}));
    EXPECT_EQ(reading.recordLines, (std::vector<int>{1, 2}));
    EXPECT_TRUE(reading.stamp.exists);
    // Loading leaves the file as it was, so a stamp taken now must equal the one kept by the load.
    EXPECT_EQ(reading.stamp, t.files.stampOf("KOFFERIX.DAT"));
}

TEST(ReadAudit, CategoryFiles) {
    struct Case {
        const char* what;
        std::string bytes;
        std::vector<Found> problems;
    };
    const Case cases[] = {
        {"two fields a line", "C,Clothing\r\n\"F\",\"Food, fresh\"\r\n", {}},
        {"a title cut at an unquoted comma",
         "F,Food, fresh\r\nT,Toiletries\r\n",
         {{Kind::moreFields, 1}, {Kind::cutRecord, 2}}},
        {"a line with only a code", "C\r\nT,Toiletries\r\n", {{Kind::fewerFields, 1}, {Kind::cutRecord, 2}}},
        {"more than 20 categories",
         [] {
             std::string file;
             for (int i = 1; i <= 21; ++i)
                 file += "K" + std::to_string(i) + ",Title\r\n";
             return file;
         }(),
         {{Kind::pastCapacity, 21}}},
    };
    for (const Case& c : cases) {
        testing::TestApp t;
        t.dir.write("tripcats.dat", c.bytes);
        FileReading reading;
        ConsoleSource source(t.app.console);
        // The name passed is that of the packing data, yet the problems expected are those of
        // tripcats.dat, the file written above.
        loadCategories(source, t.app.trap, Region::general, "KOFFERIX.DAT", t.app.categories, &reading);
        EXPECT_EQ(found(reading), c.problems) << c.what;
    }
}

}  // namespace
}  // namespace kofferix
