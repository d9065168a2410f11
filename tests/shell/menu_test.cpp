// SPDX-License-Identifier: MIT
#include "shell/menu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "shell/change_file.h"
#include "shell/program.h"
#include "support/test_app.h"

namespace kofferix {
namespace {

using testing::TestApp;

// Plays keys into the whole program on a scripted terminal and a fake clock, then checks rows,
// colours, state and elapsed time. Keys are queued before the run; when they are used up the run
// returns with exited false and the last screen still standing, which is what most checks look at.
// Messages that are blanked again are looked up in the recorded frames. Rows and columns count
// from 1.
std::string padded(const std::string& text, int column) {
    // `text` (UTF-8) standing at `column` of an otherwise blank row, for whole-row comparisons.
    std::string row(static_cast<std::size_t>(column - 1), ' ');
    // For column 22 there are 21 blanks in front. The column has to be at least 1, as a negative
    // count would turn into a huge size.
    row += text;
    return row;
}

// Searches every frame painted during the run, because a message such as the one for an invalid
// key is gone from the final screen. It matches a part of the row, so text to the right does not
// matter.
bool anyFrameHasRow(const TestApp& t, int row, const std::string& text) {
    const auto& frames = t.terminal.frames();
    return std::any_of(frames.begin(), frames.end(), [&](const ScreenBuffer& frame) {
        return frame.rowText(row).find(text) != std::string::npos;
    });
}

TEST(CommandTail, NamesTheDataFile) {
    struct Case {
        std::string tail;
        std::string name;
    };
    // A tail of fewer than two characters, or one that starts with 2, leaves the default name.
    // Otherwise the name runs to the first blank, so MY TRIP.DAT gives MY.
    const Case cases[] = {
        {"", "KOFFERIX.DAT"},      {"X", "KOFFERIX.DAT"},
        {"2", "KOFFERIX.DAT"},     {"2TRIP.DAT", "KOFFERIX.DAT"},
        {"TRIP.DAT", "TRIP.DAT"},  {"TRIP.DAT 2", "TRIP.DAT"},
        {"MY TRIP.DAT", "MY"},     {"AB", "AB"},
        {"TRIP.DAT ", "TRIP.DAT"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(dataFileNameFromTail(c.tail), c.name) << "tail \"" << c.tail << "\"";
}

TEST(StartUp, AboutBoxForTwoSecondsThenTheMenuWithTheTailsName) {
    TestApp t({"  my", "trip.dat"});
    const auto result = t.run();
    // No key was queued, so the program ends up waiting at the menu.
    EXPECT_FALSE(result.exited);
    EXPECT_GE(t.clock.steady().count(), 2000);
    // The words are joined with a blank, put in upper case and stripped of blanks in front; the
    // data file name is then the first word of that.
    EXPECT_EQ(t.app.state.commandTail, "MY TRIP.DAT");
    EXPECT_EQ(t.app.state.dataFileName, "MY");

    const ScreenBuffer& about = t.terminal.frames().front();
    // The frame is 39 characters wide, from column 20 to column 58; with 19 blanks before it and
    // 22 after it the row has its 80.
    EXPECT_EQ(about.rowText(2), padded(
                                    "█" +
                                        [] {
                                            std::string s;
                                            for (int i = 0; i < 37; ++i)
                                                s += "▀";
                                            return s;
                                        }() +
                                        "█",
                                    20) +
                                    std::string(22, ' '));
    EXPECT_NE(about.rowText(3).find("KOFFERIX.EXE"), std::string::npos);
    EXPECT_EQ(about.at(4, 37).attr, 0x4F);  // " 1.0 " in bright white on red
    for (int row = 8; row <= 10; ++row) {
        // Each credit line stands inside the frame: blanks from column 20 + its text to column 57.
        const std::string bytes = about.rowBytes(row);
        // Indexes count from 0, so 19 and 57 are columns 20 and 58, the two sides of the frame.
        // The byte DB is the full block in code page 437.
        EXPECT_EQ(bytes[19], '\xDB') << "credit row " << row;
        EXPECT_EQ(bytes[57], '\xDB') << "credit row " << row;
        // The first character that is not blank must come before the right side of the frame, so a
        // credit row without text fails.
        EXPECT_NE(bytes.find_first_not_of(' ', 20), 57U) << "credit row " << row;
    }
}

TEST(StartUp, ACommandLineTooLongForATextIsLoggedAndTheDefaultNameHolds) {
    TestApp t({std::string(40000, 'a')});
    t.run();
    EXPECT_EQ(t.app.state.commandTail, "");
    EXPECT_EQ(t.app.state.dataFileName, "KOFFERIX.DAT");
    // The whole log is compared, so exactly one error is recorded.
    EXPECT_EQ(t.dir.read("kofferix.err"), "Untrapped Error Code  5  occurred at 08:15:44 on 03-09-2024\r\n")
        << "logged after the two seconds of the about box";
    // The menu is drawn all the same: the error does not end the program.
    EXPECT_EQ(t.trimmedRow(6), padded("╔══════════════════════════════════╗", 22));
}

TEST(MainMenu, DrawsTheBoxWithItsColouredLetters) {
    TestApp t;
    t.run();
    EXPECT_EQ(t.trimmedRow(1), "             <<<   KOFFERIX - The Trip Packing-List Program   >>>");
    EXPECT_EQ(t.attr(1, 13), 0x71);
    EXPECT_EQ(t.trimmedRow(6), padded("╔══════════════════════════════════╗", 22));
    EXPECT_EQ(t.trimmedRow(8), padded("║   Add New Items to Packing Data  ║", 22));
    EXPECT_EQ(t.trimmedRow(10), padded("║   Change Data File Name          ║", 22));
    EXPECT_EQ(t.trimmedRow(12), padded("║   Print Packing List for Trip    ║", 22));
    EXPECT_EQ(t.trimmedRow(14), padded("║   Exit KOFFERIX                  ║", 22));
    EXPECT_EQ(t.trimmedRow(15), padded("║                                  ║", 22));
    EXPECT_EQ(t.trimmedRow(16), padded("╚══════════════════════════════════╝", 22));
    struct Letter {
        int row;
        int attr;
    };
    // The box starts at column 22 and has three blanks inside, so the first letter of each entry
    // stands at column 26. That letter alone has a colour of its own; column 27 is already bright
    // white.
    for (const Letter& letter : {Letter{8, 0x09}, Letter{10, 0x06}, Letter{12, 0x02}, Letter{14, 0x04}}) {
        EXPECT_EQ(t.attr(letter.row, 26), letter.attr) << "row " << letter.row;
        EXPECT_EQ(t.attr(letter.row, 27), 0x0F) << "row " << letter.row;
    }
    // Drawing has to leave the console in its normal colour, or later text would take on that of
    // the menu.
    EXPECT_EQ(t.app.console.attribute(), 0x07);
}

TEST(MainMenu, InvalidKeysBeepShowTheMessageAndBlankIt) {
    TestApp t;
    t.terminal.type("z");
    // A function key arrives as an extended code and not as a character, and has to be refused in
    // the same way.
    t.terminal.extended(59);  // F1
    t.run();
    EXPECT_EQ(t.terminal.beeps(), 2);
    EXPECT_TRUE(anyFrameHasRow(t, 18, padded(" Invalid Selection -- Try Again ", 24)));
    EXPECT_EQ(t.trimmedRow(18), "");
    // Two seconds of the about box and 1.5 for each of the two messages make 5,000 ms.
    EXPECT_GE(t.clock.steady().count(), 2000 + 2 * 1500);
    EXPECT_EQ(t.trimmedRow(8), padded("║   Add New Items to Packing Data  ║", 22));
}

TEST(MainMenu, APasteIsOneInvalidSelection) {
    // 2,000 characters pasted, among them the menu's own letters: one message, and E acts at once after.
    std::string text;
    for (int i = 0; i < 2000; ++i)
        text += "ACPE"[i % 4];
    // The single E shows that a paste is not taken as a key even when its text is a valid choice.
    for (const std::string& pasted : {text, std::string("E")}) {
        TestApp t;
        // The typed E that follows must still work, so nothing of the paste may be left waiting in
        // front of it.
        t.terminal.paste(pasted).type("E");
        const auto result = t.run();
        EXPECT_TRUE(result.exited) << pasted.size();
        EXPECT_EQ(t.terminal.beeps(), 1) << pasted.size();
        EXPECT_TRUE(anyFrameHasRow(t, 18, padded(" Invalid Selection -- Try Again ", 24))) << pasted.size();
        // One message ends at 3,500 ms; a second one would reach the limit of 5,000.
        EXPECT_LT(t.clock.steady().count(), 2000 + 2 * 1500) << "one message's pause, not one a character";
    }
}

TEST(MainMenu, ExitClearsTheScreenWithStatusZero) {
    for (const char* key : {"E", "e"}) {
        TestApp t;
        t.terminal.type(key);
        const auto result = t.run();
        EXPECT_TRUE(result.exited) << key;
        EXPECT_EQ(result.status, 0) << key;
        for (int row = 1; row <= 25; ++row) {
            EXPECT_EQ(t.trimmedRow(row), "") << key << " row " << row;
            // The cleared screen reaches the terminal too: one without an alternate screen keeps
            // whatever was painted last.
            EXPECT_EQ(t.terminal.lastScreen().rowText(row), std::string(80, ' ')) << key << " row " << row;
        }
    }
}

TEST(ChangeFileScreen, ShowsTheNameUpperCasedAndTakesANewOne) {
    TestApp t({"trip.dat"});
    // A key typed during the about box is acted on once the menu is drawn.
    t.terminal.type("c").type("other.dat\r").type("C");
    t.run();
    // The state keeps the name as typed; only the display is in upper case.
    EXPECT_EQ(t.app.state.dataFileName, "other.dat");
    EXPECT_EQ(t.row(2), padded(" Change Data File Name ", 30) + std::string(28, ' '));
    EXPECT_EQ(t.trimmedRow(10), padded("The Current Data File is  OTHER.DAT", 20));
    // The label ends at column 43 and the name starts at column 46, so column 45 is the blank in
    // front of the name, which already has the name's colours.
    EXPECT_EQ(t.attr(10, 45), 0x1F);
    EXPECT_EQ(t.trimmedRow(14), padded("Enter the New Data File Name:", 20));
}

TEST(ChangeFileScreen, AnEmptyEntryKeepsTheNameAndBlanksReplaceIt) {
    TestApp t;
    t.terminal.type("c\r");
    t.run();
    EXPECT_EQ(t.app.state.dataFileName, "KOFFERIX.DAT");

    TestApp blanks;
    // Two blanks are an entry and are stored as they are; only Return by itself keeps the old
    // name.
    blanks.terminal.type("c  \r");
    blanks.run();
    EXPECT_EQ(blanks.app.state.dataFileName, "  ");
}

// The label and its blank fill the row up to column 44. With a blank on either side the name takes
// 37 columns and would end at column 81, one too many, so all of it moves down.
TEST(ChangeFileScreen, ALongNameMovesWholeToTheNextRow) {
    TestApp t;
    t.app.state.dataFileName = std::string(35, 'n');
    t.terminal.type("\r");
    // Runs this screen alone, without the about box or the menu, so no key is needed to reach it.
    t.runScreen([](App& app) { changeFileScreen(app); });
    EXPECT_EQ(t.trimmedRow(10), padded("The Current Data File is", 20));
    EXPECT_EQ(t.trimmedRow(11), " " + std::string(35, 'N'));
    EXPECT_EQ(t.app.state.dataFileName, std::string(35, 'n'));
}

}  // namespace
}  // namespace kofferix
