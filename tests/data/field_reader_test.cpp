// SPDX-License-Identifier: MIT
#include "data/field_reader.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "console/failure.h"
#include "support/memory_file.h"

namespace kofferix {
namespace {

using namespace std::string_literals;

// Every field of `bytes` until the end of the data; "<62>" or "<14>" when a read fails (and ends).
std::vector<std::string> fieldsOf(std::string_view bytes, std::size_t piece = 7) {
    TextInput input(std::make_unique<testing::MemoryInputFile>(bytes, piece));
    std::vector<std::string> fields;
    // The end is asked for before each read, yet a read can still fail: after "a," three spaces
    // are left, which is not the end, but no value follows them.
    while (!atEndOfData(input)) {
        try {
            fields.push_back(readField(input));
        } catch (const Failure& failure) {
            // The failure goes into the list as its last entry, so a case states values and
            // failure in one comparison. Reading stops there.
            fields.push_back("<" + std::to_string(failure.code) + ">");
            break;
        }
    }
    return fields;
}

TEST(ReadField, ReadingRules) {
    struct Case {
        const char* what;
        std::string bytes;
        std::vector<std::string> fields;
    };
    // A line feed alone does not end a field; it belongs to an unquoted one and adds nothing. So
    // in "a", line feed, "x, y" the second field starts at the line feed and is unquoted: its
    // opening quote is dropped, the comma ends it at x, and the rest gives y with the closing
    // quote still on. A last line feed likewise yields one empty field, whereas spaces before the
    // end yield 62, because they are skipped in search of a field that never begins.
    const Case cases[] = {
        {"a quoted record", "\"Socks\",\"C\",\" 1\"\r\n", {"Socks", "C", " 1"}},
        {"no line end after the last record", "\"Socks\",\"C\",\" 1\"", {"Socks", "C", " 1"}},
        {"a Ctrl-Z after the last record", "\"Socks\",\"C\",\" 1\"\r\n\x1A", {"Socks", "C", " 1"}},
        {"a Ctrl-Z ends the data", "\"a\",\"b\"\x1A\"c\",\"d\"", {"a", "b"}},
        {"a Ctrl-Z inside a quoted value ends it",
         "\"ab\x1A"
         "cd\",\"e\"",
         {"ab"}},
        {"a Ctrl-Z as the first byte", "\x1A\"a\",\"b\"", {}},
        {"an empty file", "", {}},
        {"NUL bytes are dropped", "\"S\0ocks\",\0\"C\"\r\0\nx"s, {"Socks", "C", "x"}},
        {"a blank line is one empty field", "\"a\",\"b\",\"c\"\r\n\r\n", {"a", "b", "c", ""}},
        {"line feeds alone", "\"a\",\"b\",\"c\"\n\"d\",\"e\",\"f\"\n", {"a", "b", "c", "d", "e", "f", ""}},
        {"line feeds alone and a comma in a later quoted value", "\"a\"\n\"x, y\"\n", {"a", "x", "y\""}},
        {"a missing closing quote takes the rest", "\"abc,\r\ndef", {"abc,\r\ndef"}},
        {"unquoted blanks", "Socks , C , 1 \r\n", {"Socks", "C", "1"}},
        {"a quoted value keeps its spaces", "\"  a \",b", {"  a ", "b"}},
        {"bytes after a closing quote begin the next field", "\"ab\"cd,\"e\",\"f\"", {"ab", "cd", "e", "f"}},
        {"spaces after a closing quote", "\"a\"   ,\"b\"  \r\nc", {"a", "b", "c"}},
        {"leading tabs go, trailing tabs stay", "\tx\t,y", {"x\t", "y"}},
        {"an unquoted text that begins with a quote", "\t\"q r\" tail,z", {"q r", "z"}},
        {"an unquoted text with an unclosed quote", " \t\"q r,z", {"q r", "z"}},
        {"line feeds inside an unquoted field", "ab\n\rcd,e\n\n\rf", {"abcd", "ef"}},
        {"only one carriage return after line feeds is dropped", "ab\n\r\rcd", {"ab", "cd"}},
        {"a carriage return alone ends an unquoted field", "a\rb", {"a", "b"}},
        {"empty quoted values", "\"\",\"\",\"\"", {"", "", ""}},
        {"empty unquoted values", ",,\r\n", {"", "", ""}},
        {"spaces before the end of the data", "a,   ", {"a", "<62>"}},
        {"only spaces", "   \0 "s, {"<62>"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fieldsOf(c.bytes), c.fields) << c.what;
}

TEST(ReadField, PastTheEndRaises62AndAtEndConsumesNothing) {
    const std::string bytes = "x";
    TextInput input(std::make_unique<testing::MemoryInputFile>(bytes));
    EXPECT_FALSE(atEndOfData(input));
    // Asked twice, because a check that consumed a byte would lose the x and make the read below
    // fail.
    EXPECT_FALSE(atEndOfData(input));
    EXPECT_EQ(readField(input), "x");
    EXPECT_TRUE(atEndOfData(input));
    try {
        readField(input);
        // FAIL returns from the test and throws nothing, so the handler below does not catch it.
        FAIL() << "no failure";
    } catch (const Failure& failure) {
        EXPECT_EQ(failure.code, error::kInputPastEnd);
    }
}

TEST(ReadField, ValueLengthLimit) {
    const std::string longest(kMaxFieldLength, 'v');
    // One byte over the limit, which itself is still allowed. The limit holds for quoted and
    // unquoted values alike.
    const std::string tooLong(kMaxFieldLength + 1, 'v');
    EXPECT_EQ(fieldsOf("\"" + longest + "\",x", 65536), (std::vector<std::string>{longest, "x"}));
    EXPECT_EQ(fieldsOf(longest + ",x", 65536), (std::vector<std::string>{longest, "x"}));
    // The whole value is refused with 14; no shortened value is handed back before the failure.
    EXPECT_EQ(fieldsOf("\"" + tooLong + "\"", 65536), std::vector<std::string>{"<14>"});
    EXPECT_EQ(fieldsOf(tooLong, 65536), std::vector<std::string>{"<14>"});
}

TEST(ReadField, ScanLimitEndsEvenAFieldThatCollectsNothing) {
    // Line feeds and NUL bytes add nothing to a field, so only the scan limit ends them.
    for (const char filler : {'\n', '\0', ' '}) {
        // Far longer than the scan limit, so the limit is met before the end of the data. Spaces
        // would otherwise run to the end and raise 62, not 14.
        const std::string bytes(100000, filler);
        const std::size_t scanLimit = 4096;
        TextInput input(std::make_unique<testing::MemoryInputFile>(bytes), scanLimit);
        try {
            while (!atEndOfData(input))
                readField(input);
            // The filler is printed as a number since a NUL or a line feed would not show in the
            // message.
            FAIL() << "no failure for filler " << int{filler};
        } catch (const Failure& failure) {
            EXPECT_EQ(failure.code, error::kOutOfStringSpace) << "filler " << int{filler};
        }
    }
}

TEST(ReadField, FileOfExactlyTheScanLimitIsReadWhole) {
    // Records padded with spaces after their closing quotes, so that the file is exactly as long as
    // the scan limit; one byte more is more than a load will scan.
    const std::string record = "\"a\",\"b\",\"c\"" + std::string(4085, ' ') + "\r\n";
    // A record is 11 bytes of values, 4085 spaces and 2 for the line end, 4098 in all; two of them
    // make a limit of 8196.
    const std::string bytes = record + record;
    const std::size_t scanLimit = bytes.size();
    for (const std::size_t extra : {std::size_t{0}, std::size_t{1}}) {
        const std::string file = bytes + std::string(extra, ' ');
        TextInput input(std::make_unique<testing::MemoryInputFile>(file, 1000), scanLimit);
        std::vector<std::string> fields;
        // The check for the end and the read are both inside the try, so a failure from either one
        // becomes the last entry.
        try {
            while (!atEndOfData(input))
                fields.push_back(readField(input));
        } catch (const Failure& failure) {
            fields.push_back("<" + std::to_string(failure.code) + ">");
        }
        std::vector<std::string> expected = {"a", "b", "c", "a", "b", "c"};
        // The six values are complete before byte 8197 is reached. That byte is a space, which
        // within the limit would give 62; 14 shows that the limit stopped the scan first.
        if (extra > 0) expected.emplace_back("<14>");
        EXPECT_EQ(fields, expected) << extra << " byte(s) past the limit";
    }
}

TEST(WritableValue, LeavesOutWhatCannotBeReadBack) {
    // A double quote would end the quoted value early when read back, so it becomes a single one.
    EXPECT_EQ(writableValue("He said \"hi\""), "He said 'hi'");
    // Ctrl-Z ends the data and NUL is dropped on reading, so neither is written. The literal is
    // split because b is a hexadecimal digit and would be taken into the \x1A escape.
    EXPECT_EQ(writableValue("a\x1A"
                            "b\0c"s),
              "abc");
    // Commas, line ends and outer spaces stay, since a quoted value is read back with them.
    EXPECT_EQ(writableValue(" , \r\n "), " , \r\n ");
}

}  // namespace
}  // namespace kofferix
