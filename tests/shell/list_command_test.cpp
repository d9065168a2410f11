// SPDX-License-Identifier: MIT
#include "shell/list_command.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/command_outputs.h"
#include "platform/posix_file_system.h"
#include "platform/printer_ports.h"
#include "support/data_records.h"
#include "support/fake_clock.h"
#include "support/pdf_tools.h"
#include "support/scripted_io.h"
#include "support/shell_command.h"
#include "support/temp_dir.h"
#include "support/test_app.h"

namespace kofferix {
namespace {

namespace fs = std::filesystem;
using testing::record;

// Runs the list and print commands on real files in a temporary directory and checks the exit
// status, standard output, error text and the files left behind. Each run goes through CommandRun,
// which puts the platform together, calls the command and collects what it wrote. Expected results
// come from golden files in the source tree, from text spelled out in the tests, or from the
// full-screen program, driven through TestApp with the same data. Between two runs on one
// CommandRun the tests clear the error text where each message is compared alone.
const std::string kCategories = "C,Clothes\r\nG,Gear\r\n";

// Binary mode keeps carriage returns, so comparisons are byte for byte. A file that cannot be
// opened gives an empty string and no error of its own; a missing golden file therefore shows up
// as a mismatch with the list.
std::string fileText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// One run of --list or --print on real files in a fresh directory, on the fake clock's date, with
// standard output going to a file and the printer ports to lpt1.prn and lpt2.prn.
struct CommandRun {
    // Has to stay ahead of files and printers: both are initialised from dir.path(), and members
    // are built in the order they are declared.
    testing::TempDir dir;
    testing::FakeClock clock;
    PosixFileSystem files{dir.path()};
    // Relative port names end up in the test directory, where tests read them back. A test may
    // assign other ports before it runs a command.
    ConfiguredPrinterPorts printers{PrinterSettings{{"lpt1.prn", "lpt2.prn"}, KOFFERIX_PRINT_BINARY},
                                    dir.path()};
    testing::ScriptedIo io;
    // Standard output of the latest run alone; each run replaces it.
    std::string out;

    int list(const std::vector<std::string>& arguments) { return run(arguments, listCommand); }
    int print(const std::vector<std::string>& arguments) { return run(arguments, printCommand); }
    // The files in the directory besides the data files and standard output's.
    std::vector<std::string> othersMade() const {
        // A printer file, an output file, a temporary file or an error log would all turn up here,
        // so an empty result means that nothing but standard output was written.
        std::vector<std::string> names;
        for (const std::string& name : testing::namesIn(dir.path()))
            if (name != "KOFFERIX.DAT" && name != "tripcats.dat" && name != "stdout") names.push_back(name);
        return names;
    }

private:
    // Takes the command as a function pointer, so that --list and --print get the same platform
    // and differ only in the call.
    int run(const std::vector<std::string>& arguments,
            int (*command)(const std::vector<std::string>&, ListCommandPlatform&)) {
        const fs::path stdoutPath = dir.path() / "stdout";
        // O_TRUNC drops the output of an earlier run, so two lists never stand in the file
        // together. The descriptor plays standard output and leads to a regular file, not a
        // terminal, which is why a PDF may be sent to it.
        const int fd = ::open(stdoutPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        PosixCommandOutputs outputs(dir.path(), KOFFERIX_PRINT_BINARY, fd);
        ListCommandPlatform platform{files, clock, printers, outputs, io, {}};
        const int status = command(arguments, platform);
        ::close(fd);
        out = dir.read("stdout");
        return status;
    }
};

// The golden files belong to this pair of files: a change to the demo data changes the expected
// lists too.
void copyDemo(const testing::TempDir& dir) {
    for (const char* name : {"KOFFERIX.DAT", "tripcats.dat"})
        dir.write(name, fileText(fs::path(KOFFERIX_SOURCE_DIR) / "demo" / name));
}

std::string golden(const std::string& name) {
    return fileText(fs::path(KOFFERIX_SOURCE_DIR) / "tests/shell/golden" / name);
}

TEST(ListCommand, TheDemoDataForSevenDaysInEachFormat) {
    struct Case {
        const char* format;
        const char* golden;
    };
    const Case cases[] = {
        {"text", "demo-7.txt"}, {"markdown", "demo-7.md"}, {"csv", "demo-7.csv"}, {"json", "demo-7.json"}};
    // A fresh CommandRun for each format keeps the files and errors of one case out of the checks
    // of the next.
    for (const Case& c : cases) {
        CommandRun run;
        copyDemo(run.dir);
        EXPECT_EQ(run.list({"7", "-f", c.format}), 0) << c.format << ": " << run.io.errors;
        EXPECT_EQ(run.out, golden(c.golden)) << c.format;
        EXPECT_EQ(run.io.errors, "") << c.format;
        EXPECT_TRUE(run.othersMade().empty()) << c.format << ": nothing but the list is written";
    }
}

TEST(ListCommand, TheTextIsThePrintedReportThroughTheCodePage) {
    // What the P screen prints for the same file and days, read as iconv reads the printer's file.
    testing::TestApp screen;
    copyDemo(screen.dir);
    // The bytes 82 and 8A are é and è in code page 437. At half a piece a day, 7 days give 3.5,
    // which the report shows as 4, so this one added record covers both the conversion and the
    // rounding.
    screen.dir.write("KOFFERIX.DAT",
                     screen.dir.read("KOFFERIX.DAT") + record("Caf\x82 cr\x8Ame", "T", " .5"));
    // P opens the print screen, 7 and Return give the days, and E leaves from the main menu.
    // Without the E the run would not count as exited.
    screen.terminal.type("P7\rE");
    ASSERT_TRUE(screen.run().exited);
    // The carriage returns go because the text list ends its lines with a line feed alone.
    const testing::CommandResult converted = testing::runCommand(
        "iconv -f CP437 -t UTF-8 " + testing::shellQuote((screen.dir.path() / "lpt1.prn").string()) +
        " | tr -d '\\r'");
    ASSERT_EQ(converted.status, 0) << converted.output;
    ASSERT_TRUE(converted.output.ends_with("\f\n"));

    // Takes the files from the screen's directory, so the added record is in both lists.
    CommandRun run;
    run.dir.write("KOFFERIX.DAT", screen.dir.read("KOFFERIX.DAT"));
    run.dir.write("tripcats.dat", screen.dir.read("tripcats.dat"));
    EXPECT_EQ(run.list({"7"}), 0);
    // Drops the two characters checked above, the form feed and its line feed: the printer needs
    // the page thrown, the list does not have it.
    EXPECT_EQ(run.out, converted.output.substr(0, converted.output.size() - 2));
    // Makes sure the accented row is really there; the comparison above would also hold if both
    // sides had left it out.
    EXPECT_NE(run.out.find("[ ]  Café crème -  4"), std::string::npos);
}

TEST(ListCommand, PrintSendsTheBytesOfThePrintScreen) {
    struct Case {
        std::vector<std::string> tail;  // the command tail of the screen's run
        const char* port;
    };
    // The tail reaches both ports: nothing gives lpt1, while a 2 at the end gives lpt2, with or
    // without a data file name before it.
    const Case cases[] = {{{}, "lpt1.prn"}, {{"trip.dat", "2"}, "lpt2.prn"}, {{"2"}, "lpt2.prn"}};
    for (const Case& c : cases) {
        // The records mix a category in lower case, one that is not in the file (Q) and amounts of
        // 1, .5 and 0. Socks stands first because a list whose first item has an unknown category
        // is refused.
        const std::string data = record("Socks", "C", " 1") + record("Shirts", "c", " .5") +
                                 record("Map", "Q", " 0") + record("Tent", "G", " 0");
        // Only the case with two words names a data file. Its tail is in lower case and the file
        // in upper case, the form the screen gives a command tail, so the print command has to
        // reach the upper-case file as well.
        const std::string dataName = c.tail.size() == 2 ? "TRIP.DAT" : "KOFFERIX.DAT";
        testing::TestApp screen(c.tail);
        screen.dir.write(dataName, data);
        screen.dir.write("tripcats.dat", kCategories);
        screen.terminal.type("P7\rE");
        ASSERT_TRUE(screen.run().exited);

        CommandRun run;
        run.dir.write(dataName, data);
        run.dir.write("tripcats.dat", kCategories);
        // The command takes the days first and then the same words as the screen's tail. The
        // screen gets its days from the keys typed.
        std::vector<std::string> arguments{"7"};
        arguments.insert(arguments.end(), c.tail.begin(), c.tail.end());
        EXPECT_EQ(run.print(arguments), 0) << c.port << ": " << run.io.errors;
        EXPECT_EQ(run.dir.read(c.port), screen.dir.read(c.port)) << c.port;
        // Two files that are both empty or absent would pass the comparison above, so this check
        // gives it its meaning.
        EXPECT_FALSE(screen.dir.read(c.port).empty()) << c.port;
        EXPECT_EQ(run.out, "") << c.port;
        EXPECT_EQ(run.io.errors, "") << c.port;
        EXPECT_FALSE(run.dir.exists("kofferix.err")) << c.port;
    }
}

TEST(ListCommand, PrintThatDoesNotReachThePrinterSaysWhy) {
    CommandRun run;
    // Two different failures: the first port lies in a folder that does not exist, and the second
    // is the Linux device /dev/full, where every write fails for lack of space.
    run.printers =
        ConfiguredPrinterPorts(PrinterSettings{{"no-such-dir/lpt1.prn", "/dev/full"}}, run.dir.path());
    run.dir.write("KOFFERIX.DAT", record("Socks", "C", " 1"));
    run.dir.write("tripcats.dat", kCategories);
    EXPECT_EQ(run.print({"7"}), 1);
    EXPECT_EQ(run.io.errors,
              "kofferix: the packing list was not printed on lpt1: folder \"no-such-dir\" not found\n");
    // Cleared so that the second message is compared alone.
    run.io.errors.clear();
    // The 2 selects the second port, as in a command tail.
    EXPECT_EQ(run.print({"7", "2"}), 1);
    EXPECT_EQ(
        run.io.errors,
        "kofferix: the packing list was not printed on lpt2: the printer at /dev/full is out of paper\n");
    EXPECT_FALSE(run.dir.exists("kofferix.err")) << "no log: the reason is on standard error";
}

// Status 2 stands for a command line that cannot be used and comes with the hint about --help;
// status 1 stands for files that cannot be listed and comes without it. Each case also checks that
// no output file and no log is made.
TEST(ListCommand, RefusalsAndTheirExitStatus) {
    struct Case {
        const char* what;
        std::vector<std::string> arguments;
        std::string data;        // the packing data; not written when empty
        std::string categories;  // the category file; "dir" makes it a directory
        int status;
        std::string errors;
    };
    const std::string socks = record("Socks", "C", " 1");
    const std::string hint = "Try 'kofferix --help' for more.\n";
    // The value 1e39 is beyond single precision, whose largest number is about 3.4e38, though a
    // double would hold it. The case without items still needs data, here one blank line, because
    // an empty string would leave the file unwritten.
    const Case cases[] = {
        {"days refused by the conversion",
         {"1.5%"},
         socks,
         kCategories,
         2,
         "kofferix: not a trip length: '1.5%' (Type mismatch)\n" + hint},
        {"days too large to hold",
         {"1e39"},
         socks,
         kCategories,
         2,
         "kofferix: not a trip length: '1e39' (Overflow)\n" + hint},
        {"no days",
         {},
         socks,
         kCategories,
         2,
         "kofferix: --list needs the length of the trip in days\n" + hint},
        {"unknown format",
         {"7", "--format=xml"},
         socks,
         kCategories,
         2,
         "kofferix: unknown format 'xml' (text, markdown, csv, json or pdf)\n" + hint},
        {"unknown option",
         {"7", "-x"},
         socks,
         kCategories,
         2,
         "kofferix: unknown option -x for --list\n" + hint},
        {"a word too many",
         {"7", "a.dat", "b.dat"},
         socks,
         kCategories,
         2,
         "kofferix: --list takes DAYS and one data file; 'b.dat' is one word too many\n" + hint},
        {"format without a value",
         {"7", "-f"},
         socks,
         kCategories,
         2,
         "kofferix: option -f needs a value\n" + hint},
        {"missing data file", {"7", "trip.dat"}, "", kCategories, 1, "kofferix: trip.dat: File not found\n"},
        {"missing category file",
         {"7"},
         socks,
         "",
         1,
         "kofferix: tripcats.dat: File not found (looked in the current folder)\n"},
        {"category file that cannot be read",
         {"7"},
         socks,
         "dir",
         1,
         "kofferix: tripcats.dat: Path/File access error\n"},
        {"no items", {"7"}, "\r\n", kCategories, 1, "kofferix: KOFFERIX.DAT: no items to list\n"},
        {"first category unknown",
         {"7"},
         record("Map", "Q", " 0") + socks,
         kCategories,
         1,
         "kofferix: Error in Category File: the first item's category 'Q' is not in tripcats.dat\n"},
    };
    for (const Case& c : cases) {
        CommandRun run;
        // With more than one argument the data goes to other.dat, a name no case asks for. Those
        // cases expect a complaint about the arguments, not about the absent KOFFERIX.DAT, so they
        // also show that the command line is judged before the data file is opened.
        if (!c.data.empty()) run.dir.write(c.arguments.size() > 1 ? "other.dat" : "KOFFERIX.DAT", c.data);
        // A directory under the file's name exists but cannot be read as a file, which has to give
        // another message than a file that is not there.
        if (c.categories == "dir") {
            fs::create_directory(run.dir.path() / "tripcats.dat");
        } else if (!c.categories.empty()) {
            run.dir.write("tripcats.dat", c.categories);
        }
        // The output option goes in front so that a final -f stays the last word and really lacks
        // its value. It is given in each case, so list.txt would appear if a refused command
        // opened its output too early.
        std::vector<std::string> arguments{"-o", "list.txt"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        EXPECT_EQ(run.list(arguments), c.status) << c.what;
        EXPECT_EQ(run.io.errors, c.errors) << c.what;
        EXPECT_EQ(run.out, "") << c.what;
        EXPECT_FALSE(run.dir.exists("list.txt")) << c.what;
        EXPECT_FALSE(run.dir.exists("kofferix.err")) << c.what;
    }
    // --print takes DAYS the same way.
    CommandRun print;
    // The directory has no data file at all, yet the answer is about the days: they are checked
    // first.
    EXPECT_EQ(print.print({"1.5%"}), 2);
    EXPECT_EQ(print.io.errors, "kofferix: not a trip length: '1.5%' (Type mismatch)\n" + hint);
}

// The list reads the category file the print screen reads: beside a data file in another folder
// when the current one has none.
TEST(ListCommand, TheCategoryFileBesideTheDataFile) {
    CommandRun run;
    fs::create_directories(run.dir.path() / "Trips");
    // Category B is known only to the file in Trips, and the current folder has no category file,
    // so the Beach heading can come from nowhere else.
    run.dir.write("Trips/beach.dat", record("Towel", "B", " 0"));
    run.dir.write("Trips/tripcats.dat", "B,Beach\r\n");
    EXPECT_EQ(run.list({"7", "Trips/beach.dat"}), 0) << run.io.errors;
    EXPECT_NE(run.out.find("*** Beach ***"), std::string::npos) << run.out;
    EXPECT_EQ(run.io.errors, "");
}

TEST(ListCommand, TripLengthAsThePrintScreenTakesIt) {
    struct Case {
        const char* days;
        const char* markdownTitle;
        const char* quantity;
    };
    // Digits at the start count and the rest is ignored, text without a number is 0, and &H10 is
    // hexadecimal for 16. The quantity is a whole number: 2.5 days at 1 a day give 2, while the
    // 3.5 of the Café crème record above gives 4, so a half goes to the even neighbour.
    const Case cases[] = {
        {"7", "# Packing list, 7 day trip, 2024-03-09", "- [ ] Socks \u00D7 7"},
        {"7 days", "# Packing list, 7 day trip, 2024-03-09", "- [ ] Socks \u00D7 7"},
        {"abc", "# Packing list, 0 day trip, 2024-03-09", "- [ ] Socks \u00D7 0"},
        {"", "# Packing list, 0 day trip, 2024-03-09", "- [ ] Socks \u00D7 0"},
        {"-3", "# Packing list, -3 day trip, 2024-03-09", "- [ ] Socks \u00D7 -3"},
        {"2.5", "# Packing list, 2.5 day trip, 2024-03-09", "- [ ] Socks \u00D7 2"},
        {"&H10", "# Packing list, 16 day trip, 2024-03-09", "- [ ] Socks \u00D7 16"},
    };
    for (const Case& c : cases) {
        CommandRun run;
        run.dir.write("KOFFERIX.DAT", record("Socks", "C", " 1"));
        run.dir.write("tripcats.dat", kCategories);
        // The days come first even when they are -3, which has to be read as a number and not as
        // an unknown option.
        EXPECT_EQ(run.list({c.days, "-f", "markdown"}), 0) << c.days;
        // Compares the whole output, so it also shows that Gear, a category without items, gets no
        // heading.
        EXPECT_EQ(run.out, std::string(c.markdownTitle) + "\n\n## Clothes\n\n" + c.quantity + "\n") << c.days;
    }
}

TEST(ListCommand, ADataFileTheAddItemsScreenRefusesIsListedWithAWarning) {
    struct Case {
        const char* what;
        std::string data;
        std::string warning;
        std::string lastRecords;  // how the list ends
        // Only the case with too many categories replaces this.
        std::string categories = "C,Clothes\r\n";
    };
    std::string categories;
    // Builds K1 to K20 and then G as the 21st, one more than the program keeps. Socks in K1 thus
    // finds Title 1, while Tent in G finds nothing.
    for (int k = 1; k <= 21; ++k)
        categories +=
            (k == 21 ? std::string("G") : "K" + std::to_string(k)) + ",Title " + std::to_string(k) + "\r\n";
    const Case cases[] = {
        {"more than 200 items", testing::quotedRecords(201),
         "kofferix: KOFFERIX.DAT: warning: more than 200 items: the first 200 are used\n",
         "item 200,Clothes,,1,0,,,0,,\r\n"},
        {"a value across a line end", record("Socks", "C", " 1") + "\"Hat\r\n\",\"C\",\" 1\"\r\n",
         "kofferix: KOFFERIX.DAT: warning: not read cleanly: the items are used as they were read; "
         "kofferix --check says where\n",
         "Socks,Clothes,,1,0,,,0,,\r\n\"Hat\r\n\",Clothes,,1,0,,,0,,\r\n"},
        // The 21st category is left out, as the print screen leaves it: its items are unknown.
        {"more than 20 categories", record("Socks", "K1", " 1") + record("Tent", "G", " 0"),
         "kofferix: tripcats.dat: warning: more than 20 categories: the first 20 are used\n",
         "Socks,Title 1,,1,0,,,0,,\r\nTent,UNKNOWN CATEGORY,,1,0,,,0,,\r\n", categories},
    };
    for (const Case& c : cases) {
        CommandRun run;
        run.dir.write("KOFFERIX.DAT", c.data);
        run.dir.write("tripcats.dat", c.categories);
        // Status 0 in spite of the warning: the list is still made from what could be used.
        EXPECT_EQ(run.list({"1", "-f", "csv"}), 0) << c.what;
        EXPECT_EQ(run.io.errors, c.warning) << c.what;
        // The end of the list shows where reading stopped: of 201 items the last one listed is
        // item 200.
        EXPECT_TRUE(run.out.ends_with(c.lastRecords)) << c.what << ":\n" << run.out;
    }
}

TEST(ListCommand, AnOutputFileIsReplacedWholeOrLeftAsItWas) {
    CommandRun run;
    run.dir.write("KOFFERIX.DAT", record("Socks", "C", " 1"));
    run.dir.write("tripcats.dat", kCategories);
    run.dir.write("list.md", "the old list\n");
    ::chmod((run.dir.path() / "list.md").c_str(), 0600);
    // The link is relative, so it leads to list.md in its own directory.
    fs::create_symlink("list.md", run.dir.path() / "link.md");

    // Writes through the link. Replacing the name given, and not the file it leads to, would turn
    // link.md into a plain file and leave list.md with the old list.
    EXPECT_EQ(run.list({"7", "-f", "markdown", "-o", "link.md"}), 0) << run.io.errors;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.dir.read("list.md"),
              "# Packing list, 7 day trip, 2024-03-09\n\n## Clothes\n\n- [ ] Socks \u00D7 7\n");
    EXPECT_TRUE(fs::is_symlink(run.dir.path() / "link.md")) << "the file the link leads to is replaced";
    // The mode 0600 set above has to survive. A newly created file put in its place would not have
    // it unless the mode is carried over.
    EXPECT_EQ(fs::status(run.dir.path() / "list.md").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);

    // A list that cannot be made leaves the file as it was.
    run.dir.write("tripcats.dat", "");
    // The category file is empty now, so the command fails. The Markdown title checked next is
    // still that of the first run; this second run asks for plain text.
    EXPECT_EQ(run.list({"7", "-o", "list.md"}), 1);
    EXPECT_EQ(run.dir.read("list.md").substr(0, 9), "# Packing");

    struct Refused {
        const char* path;
        const char* errors;
    };
    // Puts the categories back, so that the refusals below can only be due to the output path.
    run.dir.write("tripcats.dat", kCategories);
    fs::create_directory(run.dir.path() / "folder");
    for (const Refused& r : {Refused{"folder",
                                     "kofferix: folder: not written: not a file that can be replaced, or "
                                     "its folder takes no new file\n"},
                             Refused{"no-such-dir/list.txt",
                                     "kofferix: no-such-dir/list.txt: not written: not a file "
                                     "that can be replaced, or its folder takes no new file\n"}}) {
        run.io.errors.clear();
        EXPECT_EQ(run.list({"7", "-o", r.path}), 1) << r.path;
        EXPECT_EQ(run.io.errors, r.errors) << r.path;
    }
    // The comparison depends on order, so namesIn has to give the names sorted.
    std::vector<std::string> left = run.othersMade();
    EXPECT_EQ(left, (std::vector<std::string>{"folder", "link.md", "list.md"}))
        << "no temporary file is left";
}

TEST(ListCommand, ThePdfIsThatOfAPdfPrinterPort) {
    if (!testing::havePdfTools()) GTEST_SKIP() << "the poppler tools are not installed";
    testing::TestApp screen;
    // The name port.pdf makes the first port produce a PDF instead of printer bytes.
    screen.printers = ConfiguredPrinterPorts(PrinterSettings{{"port.pdf", "lpt2.prn"}, KOFFERIX_PRINT_BINARY},
                                             screen.dir.path());
    copyDemo(screen.dir);
    screen.terminal.type("P7\rE");
    ASSERT_TRUE(screen.run().exited);

    CommandRun run;
    copyDemo(run.dir);
    EXPECT_EQ(run.list({"7", "-f", "pdf", "-o", "list.pdf"}), 0) << run.io.errors;
    // Without -o the PDF goes to standard output, which is allowed here because that is a file.
    EXPECT_EQ(run.list({"7", "-f", "pdf"}), 0) << run.io.errors;
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the tools open the file.
    std::ofstream(run.dir.path() / "stdout.pdf", std::ios::binary) << run.out;
    const fs::path port = screen.dir.path() / "port.pdf";
    // Compares title, page count and laid-out text, not bytes, so two files that differ only in
    // their encoding still match.
    for (const fs::path& made : {run.dir.path() / "list.pdf", run.dir.path() / "stdout.pdf"}) {
        EXPECT_EQ(testing::pdfInfo(made, "Title"), testing::pdfInfo(port, "Title")) << made;
        EXPECT_EQ(testing::pdfInfo(made, "Pages"), testing::pdfInfo(port, "Pages")) << made;
        EXPECT_EQ(testing::pdfLayoutText(made), testing::pdfLayoutText(port)) << made;
    }
    // The loop only shows that the files agree with one another; this pins the title itself.
    EXPECT_EQ(testing::pdfInfo(port, "Title"), "Packing list, 7 day trip");
}

}  // namespace
}  // namespace kofferix
