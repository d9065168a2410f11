// SPDX-License-Identifier: MIT
#include "shell/data_file_check.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/posix_file_system.h"
#include "support/data_records.h"
#include "support/faulty_calls.h"
#include "support/scripted_io.h"
#include "support/temp_dir.h"

namespace kofferix {
namespace {

namespace fs = std::filesystem;

using testing::namesIn;
using testing::record;

// Both codes are in upper case, yet a data record with the code "g" counts as clean below, so
// codes are matched whatever their case. The text is plain ASCII with CR LF line ends, and such a
// file is reported as code page 437.
const std::string kCategories = "C,Clothing\r\nG,Gear\r\n";
// This line has to stay in step with kCategories: a third category there would change the count
// here and fail the cases that compare against it.
const std::string kSummary = "tripcats.dat: code page 437, CR LF line ends, 2 categories\n";

// Each case lays out a folder of its own, runs the whole check and compares the report as exact
// text, so the order of the messages and the closing count are part of what is tested. The status
// is 1 as soon as one problem is counted and 0 when there is none.
TEST(CheckDataFiles, ReportsWhatItFoundLineByLine) {
    struct Case {
        const char* what;
        std::string data;
        // The first output line is not compared here, because its encoding and item count differ
        // from case to case.
        std::string report;  // after the packing data's summary line and the category file's
        int status;
    };
    const std::string socks = record("Socks", "C", " 1");
    std::string many;
    for (int i = 1; i <= 201; ++i)
        many += record("Item " + std::to_string(i), "C", " 1");
    const Case cases[] = {
        {"a clean file", socks + record("Tent", "g", " 0"), "no problems found\n", 0},
        {"a value across a line end", socks + "\"Tent,\"G\",\" 0\"\r\n\"Map\",\"G\",\" 0\"\r\n",
         "KOFFERIX.DAT:2: text right after a closing double quote begins another field\n"
         "KOFFERIX.DAT:2: a double quote inside a value, read as part of it (a double quote too many, or one "
         "left "
         "open?)\n"
         "KOFFERIX.DAT:2: the category code 'G\"' is not in the category file\n"
         "3 problems found\n",
         1},
        {"a quote left open", socks + "\"Tent,G, 0\r\n" + socks,
         "KOFFERIX.DAT:2: a value runs across a line end (a double quote left open?)\n"
         "KOFFERIX.DAT:2: text right after a closing double quote begins another field\n"
         "KOFFERIX.DAT:2: more fields than a record holds (4 of 3 on the line): the rest begin the next "
         "record\n"
         "KOFFERIX.DAT:2: the category code 'Socks\"' is not in the category file\n"
         "KOFFERIX.DAT:2: the rate \"C\" does not read as a number\n"
         "KOFFERIX.DAT:3: a double quote inside a value, read as part of it (a double quote too many, or one "
         "left "
         "open?)\n"
         "KOFFERIX.DAT:3: a record cut short by the end of the data\n"
         "7 problems found\n",
         1},
        {"a record cut at the end", socks + "\"Tent\",\"G\"",
         "KOFFERIX.DAT:2: a record cut short by the end of the data\n1 problem found\n", 1},
        {"a blank line", socks + "\r\n" + socks + socks,
         "KOFFERIX.DAT:2: a blank line: every field after it is read one place on\n"
         "KOFFERIX.DAT:2: the category code \"Socks\" is not in the category file\n"
         "KOFFERIX.DAT:2: the rate \"C\" does not read as a number\n"
         "KOFFERIX.DAT:3: the category code \"Socks\" is not in the category file\n"
         "KOFFERIX.DAT:3: the rate \"C\" does not read as a number\n"
         "KOFFERIX.DAT:4: a record cut short by the end of the data\n"
         "6 problems found\n",
         1},
        {"fields beyond three", "\"Socks\",\"C\",\" 1\",\" 2\"\r\n\"C\",\" 1\"\r\n",
         "KOFFERIX.DAT:1: more fields than a record holds (4 of 3 on the line): the rest begin the next "
         "record\n"
         "1 problem found\n",
         1},
        {"an unknown category", socks + record("Map", "M", " 0"),
         "KOFFERIX.DAT:2: the category code \"M\" is not in the category file\n1 problem found\n", 1},
        {"a rate that is no number", socks + record("Map", "G", "often"),
         "KOFFERIX.DAT:2: the rate \"often\" does not read as a number\n1 problem found\n", 1},
        {"a rate quoted in the characters it shows", socks + record("Map", "G", "\xAB"),
         "KOFFERIX.DAT:2: the rate \"\xC2\xBD\" does not read as a number\n1 problem found\n", 1},
        {"data after a Ctrl-Z", socks + "\x1A\r\n" + socks,
         "KOFFERIX.DAT:3: data after the Ctrl-Z that ends the file, which is never read\n1 problem found\n",
         1},
        {"an item past 200", many,
         "KOFFERIX.DAT:201: records from here on are left out: the list holds 200\n1 problem found\n", 1},
        {"a character the code page lacks, kept", record("5 \xE2\x82\xAC", "C", " 1"),
         "KOFFERIX.DAT:1: note: a character code page 437 lacks (U+20AC), shown as \"?\" and written back as "
         "it stands\nno problems found\n",
         0},
        {"a character the code page lacks, lost with its record",
         record("a", "C", " 1") + "\"5 \xE2\x82\xAC\"",
         "KOFFERIX.DAT:2: a record cut short by the end of the data\n"
         "KOFFERIX.DAT:2: a character code page 437 lacks (U+20AC), read as \"?\"\n2 problems found\n",
         1},
    };
    for (const Case& c : cases) {
        testing::TempDir dir;
        dir.write("KOFFERIX.DAT", c.data);
        dir.write("tripcats.dat", kCategories);
        // Taken after the two files are written and before the check runs, so a later difference
        // can only come from the check itself.
        const std::vector<std::string> before = namesIn(dir.path());
        PosixFileSystem files(dir.path());
        testing::ScriptedIo io;
        // An empty name stands for the default data file, KOFFERIX.DAT, as the report shows.
        EXPECT_EQ(checkDataFiles(files, "", io), c.status) << c.what;
        // Skips the first line. If there were no line end at all, find would give npos, adding 1
        // would wrap to 0, and the whole output would be compared and shown in the failure.
        const std::size_t firstLine = io.output.find('\n') + 1;
        EXPECT_EQ(io.output.substr(firstLine), kSummary + c.report) << c.what;
        EXPECT_EQ(io.errors, "") << c.what;
        EXPECT_EQ(namesIn(dir.path()), before) << c.what << ": nothing written, not even the log";
    }
}

// Three runs over one folder, each with a ScriptedIo of its own so that its output starts empty.
// The folder changes between the runs, so their order matters.
TEST(CheckDataFiles, FormatsCountsAndMissingFiles) {
    testing::TempDir dir;
    // The first three bytes are the UTF-8 byte-order mark, and C3 A9 is an e with acute. The mark
    // is named in the summary and does not become part of the first name.
    dir.write("trip.dat", "\xEF\xBB\xBF\"Caf\xC3\xA9\",\"c\",\" 1\"\n");
    dir.write("tripcats.dat", "C,Clothing\r\n");
    PosixFileSystem files(dir.path());
    testing::ScriptedIo io;
    // The file on disk is trip.dat, so the name is found in another case, and the report shows it
    // as it was asked for.
    EXPECT_EQ(checkDataFiles(files, "TRIP.DAT", io), 0);
    EXPECT_EQ(io.output,
              "TRIP.DAT: UTF-8 with byte-order mark, LF line ends, 1 item\n"
              "tripcats.dat: code page 437, CR LF line ends, 1 category\n"
              "no problems found\n");

    // There is no KOFFERIX.DAT in this folder. A missing file is a counted problem with status 1,
    // not a read error with status 2, and the category file is still looked at.
    testing::ScriptedIo missing;
    EXPECT_EQ(checkDataFiles(files, "", missing), 1);
    EXPECT_EQ(missing.output,
              "KOFFERIX.DAT: not found\ntripcats.dat: code page 437, CR LF line ends, 1 category\n"
              "1 problem found\n");

    testing::ScriptedIo categoriesAlone;
    // A category holds two fields, so the unquoted comma in "Food, fresh" makes a third. The text
    // after it begins another record, which the end of the data cuts short: one slip, two
    // problems.
    dir.write("tripcats.dat", "C,Clothing\r\nF,Food, fresh\r\n");
    // Naming the category file checks it alone. It gets one summary line, and no data file is
    // looked for.
    EXPECT_EQ(checkDataFiles(files, "TRIPCATS.DAT", categoriesAlone), 1);
    EXPECT_EQ(categoriesAlone.output,
              "tripcats.dat: code page 437, CR LF line ends, 2 categories\n"
              "tripcats.dat:2: more fields than a record holds (3 of 2 on the line): the rest begin the next "
              "record\n"
              "tripcats.dat:2: a record cut short by the end of the data\n"
              "2 problems found\n");
}

// The whole output is compared here, first line included, since the reason given for the chosen
// encoding is what matters.
TEST(CheckDataFiles, NamesTheEncodingItChoseAndWhereAnotherReadsBetter) {
    struct Case {
        const char* what;
        std::string data;
        // Left empty, it lets the program choose from the file's content; a value overrides that
        // choice for both files.
        ForcedEncoding forced;
        std::string report;
        int status;
    };
    // Joined into the cases by hand, because the case with a forced encoding expects another line
    // for the same category file.
    const std::string categories = "tripcats.dat: code page 437, CR LF line ends, 2 categories\n";
    // The byte E8 is an e with grave in Windows-1252 and a Greek capital phi in code page 437.
    // With LF line ends the letters decide, and the file is read as Windows-1252. With CR LF it
    // stays code page 437 whatever the letters look like, so the report counts a problem and names
    // the setting that reads it otherwise. Once that setting is given, the same bytes pass with
    // status 0.
    const Case cases[] = {
        {"Latin-1 with line feeds",
         "\"Cr\xE8me solaire\",\"C\",\" 1\"\n",
         {},
         "KOFFERIX.DAT: Windows-1252 (from its accented letters), LF line ends, 1 item\n" + categories +
             "no problems found\n",
         0},
        {"Latin-1 with CR LF",
         "\"Cr\xE8me solaire\",\"C\",\" 1\"\r\n",
         {},
         "KOFFERIX.DAT: code page 437, CR LF line ends, 1 item\n" + categories +
             "KOFFERIX.DAT: its accented letters look like Windows-1252 (read as code page 437, as a file "
             "with CR LF line ends always is); KOFFERIX_FILE_CHARSET=WINDOWS-1252 reads it so\n"
             "1 problem found\n",
         1},
        {"Latin-1 with CR LF, read so", "\"Cr\xE8me solaire\",\"C\",\" 1\"\r\n", TextEncoding::windows1252,
         "KOFFERIX.DAT: Windows-1252 (as KOFFERIX_FILE_CHARSET says), CR LF line ends, 1 item\n"
         "tripcats.dat: Windows-1252 (as KOFFERIX_FILE_CHARSET says), CR LF line ends, 2 categories\n"
         "no problems found\n",
         0},
        {"ASCII with line feeds",
         "Socks,C,1\n",
         {},
         "KOFFERIX.DAT: UTF-8 (plain ASCII so far), LF line ends, 1 item\n" + categories +
             "no problems found\n",
         0},
    };
    for (const Case& c : cases) {
        testing::TempDir dir;
        dir.write("KOFFERIX.DAT", c.data);
        dir.write("tripcats.dat", kCategories);
        PosixFileSystem files(dir.path());
        testing::ScriptedIo io;
        EXPECT_EQ(checkDataFiles(files, "", io, c.forced), c.status) << c.what;
        EXPECT_EQ(io.output, c.report) << c.what;
    }
}

// The category file is the one the screens read: the current folder's, else the one beside the
// data file; the report names it, or says where it was looked for.
TEST(CheckDataFiles, TheCategoryFileBesideTheDataFile) {
    // The four runs share this folder and build on one another. The current folder's category file
    // has to be written last, since from then on it hides the one beside the data file.
    testing::TempDir dir;
    fs::create_directories(dir.path() / "Trips" / "Summer");
    // The code B is in no category file at first, then in the one beside the data file, and never
    // in the current folder's, so it shows which file was used.
    dir.write("Trips/Summer/beach.dat", record("Towel", "B", " 0"));
    PosixFileSystem files(dir.path());

    // With no category file there is nothing to compare B with, so the missing file is the one
    // problem reported and the code is not complained of as well.
    testing::ScriptedIo missing;
    EXPECT_EQ(checkDataFiles(files, "Trips/Summer/beach.dat", missing), 1);
    EXPECT_EQ(missing.output,
              "Trips/Summer/beach.dat: code page 437, CR LF line ends, 1 item\n"
              "tripcats.dat: not found in the current folder or in Trips/Summer\n1 problem found\n");

    dir.write("Trips/Summer/tripcats.dat", "B,Beach\r\n");
    testing::ScriptedIo beside;
    EXPECT_EQ(checkDataFiles(files, "Trips/Summer/beach.dat", beside), 0);
    EXPECT_EQ(beside.output,
              "Trips/Summer/beach.dat: code page 437, CR LF line ends, 1 item\n"
              "Trips/Summer/tripcats.dat: code page 437, CR LF line ends, 1 category\nno problems found\n");

    // Here the name asked for is itself a category file in a subfolder. It is recognised by its
    // last part, in upper case too, and reported under the path as given.
    testing::ScriptedIo alone;
    EXPECT_EQ(checkDataFiles(files, "Trips/Summer/TRIPCATS.DAT", alone), 0);
    EXPECT_EQ(alone.output,
              "Trips/Summer/TRIPCATS.DAT: code page 437, CR LF line ends, 1 category\nno problems found\n");

    // Trips/Summer/tripcats.dat still lists B, but it is no longer consulted: B becomes unknown
    // and the status goes from 0 to 1.
    dir.write("tripcats.dat", "C,Clothing\r\n");
    testing::ScriptedIo here;
    EXPECT_EQ(checkDataFiles(files, "Trips/Summer/beach.dat", here), 1);
    EXPECT_EQ(
        here.output,
        "Trips/Summer/beach.dat: code page 437, CR LF line ends, 1 item\n"
        "tripcats.dat: code page 437, CR LF line ends, 1 category\n"
        "Trips/Summer/beach.dat:1: the category code \"B\" is not in the category file\n1 problem found\n");
}

// Status 2 means the file is there but could not be read, unlike status 1 for problems found in
// it. The message goes to the error output.
TEST(CheckDataFiles, AFileThatCannotBeReadIsStatusTwo) {
    struct Case {
        const char* what;
        // An empty pathSuffix injects no fault and marks the case where a directory takes the data
        // file's place.
        testing::InjectedFaults faults;
        std::string error;
    };
    const Case cases[] = {
        {"no permission",
         {.pathSuffix = "KOFFERIX.DAT", .openError = EACCES},
         "kofferix: KOFFERIX.DAT: Permission denied\n"},
        {"a drive error",
         {.pathSuffix = "KOFFERIX.DAT", .readError = EIO},
         "kofferix: KOFFERIX.DAT: Device I/O error\n"},
        {"a directory", {}, "kofferix: KOFFERIX.DAT: Path/File access error\n"},
    };
    for (const Case& c : cases) {
        testing::FaultScope scope;
        testing::TempDir dir;
        if (c.faults.pathSuffix.empty()) {
            fs::create_directory(dir.path() / "KOFFERIX.DAT");
        } else {
            dir.write("KOFFERIX.DAT", record("Socks", "C", " 1"));
        }
        dir.write("tripcats.dat", kCategories);
        PosixFileSystem files(dir.path(), testing::faultyCalls());
        // Set when the files are already in place, right before the run, so that it is the check
        // that meets the fault.
        testing::injectedFaults() = c.faults;
        testing::ScriptedIo io;
        EXPECT_EQ(checkDataFiles(files, "", io), 2) << c.what;
        EXPECT_EQ(io.errors, c.error) << c.what;
        // A check leaves no error log behind, not even when reading fails.
        EXPECT_FALSE(dir.exists("kofferix.err")) << c.what;
    }
}

TEST(CheckDataFiles, RatesThatReadAsNumbers) {
    // These are the forms of BASIC numbers: D as well as E for the exponent, the type marks ! and
    // #, &H for hexadecimal, and &O or a bare & for octal. &H1F is 31, and &O17 and &17 are both
    // 15. Blanks on either side do no harm.
    for (const char* rate :
         {" 1", " .5", "-.5", " 9.090909E-02", "1E+07", "2.5D3", "7!", "3#", "&H1F", "&O17", "&17", " 0 "})
        EXPECT_TRUE(readsAsNumber(rate)) << rate;
    // A number has to be complete and fill the text: "1E" and "1e+" lack the exponent's digits,
    // "&H" and "&HG" have no hexadecimal digit, and "2 weeks" goes on after its number. An empty
    // or blank rate is refused as well.
    for (const char* rate : {"", " ", ".", "-", "abc", "2 weeks", "1E", "&H", "&HG", "1..2", "1e+"})
        EXPECT_FALSE(readsAsNumber(rate)) << rate;
}

}  // namespace
}  // namespace kofferix
