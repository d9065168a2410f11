// SPDX-License-Identifier: MIT
#include "console/console.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "console/failure.h"
#include "support/failure_code.h"
#include "support/fake_clock.h"
#include "support/fake_ports.h"
#include "support/fake_terminal.h"
#include "support/screen_rows.h"

namespace kofferix {
namespace {

using testing::FakeClock;
using testing::FakeTerminal;
using testing::RecordingTarget;

// A port that keeps each write apart and takes at most `room` bytes in all, then refuses with `code`.
class LimitedTarget final : public OutputTarget {
public:
    // The list of writes belongs to the test and must outlive the target: the channel takes
    // ownership of the target, so this reference is how the test still sees what was sent.
    LimitedTarget(std::vector<std::string>& writes, std::size_t room, int code)
        : m_writes(writes), m_room(room), m_code(code) {}
    // Once the room is used up, a write that is not empty takes nothing and gives the code, but
    // still adds an empty string to the list.
    TransferResult write(std::string_view bytes) override {
        const std::size_t taken = std::min(bytes.size(), m_room);
        m_room -= taken;
        m_writes.emplace_back(bytes.substr(0, taken));
        // A partial write reports both how far it came and why it stopped; with room 7, ten bytes
        // give {7, m_code}.
        return {taken, taken == bytes.size() ? 0 : m_code};
    }
    int finish() override { return 0; }

private:
    std::vector<std::string>& m_writes;
    std::size_t m_room;
    int m_code;
};

using testing::failureCode;

class ConsoleTest : public ::testing::Test {
protected:
    // The row's bytes with trailing blanks removed.
    std::string row(int number) const { return kofferix::testing::trimmedRowBytes(console.screen(), number); }
    // `column` may also be Console::kPendingWrap, the state after column 80 is written and before
    // the next row is begun.
    void expectCursor(int row, int column, const char* what) {
        EXPECT_EQ(console.cursorRow(), row) << what;
        EXPECT_EQ(console.cursorColumn(), column) << what;
    }

    // Members are built in the order they are declared: the terminal needs the clock, and the
    // console needs all four before it, so it stays last.
    FakeClock clock;
    FakeTerminal terminal{clock};
    testing::NoFiles files;
    testing::RecordingPorts printers;
    Console console{Platform{terminal, clock, files, printers}};
};

// From column 40, columns 40 to 80 leave 41 places, one too few for 42 characters, so the text
// starts on row 11 and ends with the cursor at 43. From column 39 it fills the row exactly.
TEST_F(ConsoleTest, FitRuleMovesATextThatDoesNotFitToTheNextRow) {
    const std::string text(42, 'x');
    console.locate(10, 40);
    console.printText(text);
    EXPECT_EQ(row(10), "");
    EXPECT_EQ(row(11), text);
    expectCursor(11, 43, "41 columns left");

    console.locate(5, 39);
    console.printText(text);
    EXPECT_EQ(row(5), std::string(38, ' ') + text);
    EXPECT_EQ(row(6), "");
    expectCursor(5, Console::kPendingWrap, "42 columns left");

    console.printText("");
    expectCursor(5, Console::kPendingWrap, "an empty text always fits");
    // The pending wrap is carried out by the next character: it goes to column 1 of row 6, which
    // leaves the cursor at column 2.
    console.printText("y");
    EXPECT_EQ(row(6), "y");
    expectCursor(6, 2, "one character in the pending-wrap state");

    // Longer than a line: from column 1 it wraps as it goes, leaving no empty row.
    console.locate(15, 1);
    // Moving this text down would not make it fit, so the fit rule must not apply: 80 characters
    // stay on row 15 and 20 go to row 16.
    console.printText(std::string(100, 'z'));
    EXPECT_EQ(row(15), std::string(80, 'z'));
    EXPECT_EQ(row(16), std::string(20, 'z'));
    expectCursor(16, 21, "100 characters from column 1");
}

// A full row leaves the cursor waiting at its end. The line end that follows must use up that wait
// and not add a second step, or an empty row would appear after every 80-character line.
TEST_F(ConsoleTest, LineEndInThePendingWrapStateMovesOneRow) {
    console.locate(10, 1);
    console.printText(std::string(80, 'a'));
    console.printLine("");
    expectCursor(11, 1, "printLine of the empty text");

    console.locate(12, 1);
    console.printText(std::string(80, 'b'));
    console.writeChar('c');
    EXPECT_EQ(row(13), "c");
    expectCursor(13, 2, "a character instead");
}

// Rows 1 to 24 scroll and row 25 stays put. Every row gets its own label first, so that a row that
// moved wrongly can be told by its text.
TEST_F(ConsoleTest, LineEndOnRow24ScrollsTheTextWindowOnly) {
    for (int r = 1; r <= 25; ++r) {
        console.locate(r, 1);
        console.printText("row " + std::to_string(r));
    }
    // Colours other than those of the labels show how the row scrolled in is filled: background 1
    // and foreground 2 make the attribute 0x12.
    console.setColor(2, 1);
    // "row 24" takes six columns, so the "!" at column 7 joins it without a gap.
    console.locate(24, 7);
    console.printLine("!");
    for (int r = 1; r <= 22; ++r)
        EXPECT_EQ(row(r), "row " + std::to_string(r + 1)) << "row " << r;
    EXPECT_EQ(row(23), "row 24!");
    EXPECT_EQ(row(24), "");
    EXPECT_EQ(console.screen().at(24, 1).attr, 0x12);
    EXPECT_EQ(console.screen().at(24, 80).attr, 0x12);
    EXPECT_EQ(row(25), "row 25");
    expectCursor(24, 1, "after the scroll");

    // A line end from row 25 lands on row 24 and scrolls as well; row 25 stays.
    console.locate(25, 8);
    // Column 8 leaves column 7 blank, hence "row 25 ?". The second scroll then lifts "row 24!"
    // from row 23 to row 22.
    console.printLine("?");
    EXPECT_EQ(row(25), "row 25 ?");
    EXPECT_EQ(row(22), "row 24!");
    expectCursor(24, 1, "line end from row 25");
}

TEST_F(ConsoleTest, LocateAndSetColorOutOfRangeRaise5AndChangeNothing) {
    struct Position {
        int row, column;
    };
    // These values lie just outside rows 1 to 25 and columns 1 to 80, one side at a time, and the
    // last is wrong in both.
    const Position refused[] = {{26, 1}, {0, 5}, {10, 81}, {10, 0}, {-1, -1}};
    console.locate(3, 4);
    for (const auto& p : refused) {
        EXPECT_EQ(failureCode([&] { console.locate(p.row, p.column); }), error::kIllegalFunctionCall)
            << "locate " << p.row << "," << p.column;
        expectCursor(3, 4, "after a refused locate");
    }
    // A code of 0 means that nothing was raised. Row 25 is a valid place for the cursor although
    // it does not scroll.
    EXPECT_EQ(failureCode([&] { console.locate(25, 1); }), 0);
    EXPECT_EQ(failureCode([&] { console.locate(1, 80); }), 0);
    expectCursor(1, 80, "accepted locate");

    struct Colours {
        int foreground, background;
    };
    // The foreground runs from 0 to 31 and the background from 0 to 15; each pair breaks one limit
    // by one.
    const Colours refusedColours[] = {{32, 0}, {-1, 0}, {0, 16}, {0, -1}};
    console.setColor(3, 2);
    for (const auto& c : refusedColours) {
        EXPECT_EQ(failureCode([&] { console.setColor(c.foreground, c.background); }),
                  error::kIllegalFunctionCall)
            << "setColor " << c.foreground << "," << c.background;
        // Still 0x23, background 2 and foreground 3: a refused call must not take over the half of
        // the pair that was in range.
        EXPECT_EQ(console.attribute(), 0x23) << "setColor " << c.foreground << "," << c.background;
    }
}

TEST_F(ConsoleTest, SetColorAttributes) {
    struct Case {
        int foreground, background, attribute;
    };
    // Foregrounds from 16 up set bit 7 and keep their low four bits, so 16 on 0 is 0x80. The
    // background keeps three bits: 9 counts as 1, which makes 14 on 9 the attribute 0x1e, not
    // 0x9e.
    const Case cases[] = {{7, 0, 0x07}, {15, 4, 0x4f}, {16, 0, 0x80}, {31, 15, 0xff}, {14, 9, 0x1e}};
    for (const auto& c : cases) {
        console.setColor(c.foreground, c.background);
        EXPECT_EQ(console.attribute(), c.attribute) << "setColor " << c.foreground << "," << c.background;
    }
}

TEST_F(ConsoleTest, ClearScreenFillsWithTheCurrentColours) {
    console.locate(20, 1);
    // Filling a whole row also leaves the cursor in the pending-wrap state, which clearScreen has
    // to end as it puts the cursor at 1, 1.
    console.printText(std::string(80, 'x'));
    console.setColor(15, 4);
    console.clearScreen();
    for (int r = 1; r <= ScreenBuffer::kRows; ++r) {
        for (int c = 1; c <= ScreenBuffer::kColumns; ++c)
            ASSERT_EQ(console.screen().at(r, c), (Cell{' ', 0x4f})) << "row " << r << " column " << c;
    }
    expectCursor(1, 1, "after clearScreen");
}

TEST_F(ConsoleTest, TabToWritesBlanksAndEndsThePassedLine) {
    struct Case {
        const char* name;
        int startColumn;
        int target;
        int rowAfter;  // the start row is 10
        int columnAfter;
    };
    // A target left of the cursor ends the line first: from column 50, tabTo(45) goes to column 45
    // of row 11. Target 0 counts as column 1 and 81 wraps to 1, so both stay or move down by the
    // same comparison with the start column.
    const Case cases[] = {
        {"tabTo(22) at column 1", 1, 22, 10, 22},
        {"tabTo(45) at column 50", 50, 45, 11, 45},
        {"tabTo(0) at column 1", 1, 0, 10, 1},
        {"tabTo(0) at column 5", 5, 0, 11, 1},
        {"tabTo where it stands", 30, 30, 10, 30},
        {"tabTo(81) wraps to column 1", 5, 81, 11, 1},
        {"tabTo(80) in the pending-wrap state", Console::kPendingWrap, 80, 11, 80},
    };
    for (const auto& c : cases) {
        console.clearScreen();
        // Both rows that a case can touch are filled with x, so that blanks written by tabTo
        // differ from cells it left alone.
        for (int r = 10; r <= 11; ++r) {
            console.locate(r, 1);
            console.printText(std::string(80, 'x'));
        }
        console.placeCursor(10, c.startColumn);
        // Black on white gives the blanks the attribute 0x70, which the x cells do not have; the
        // old colours come back below, before the next case clears and fills the screen.
        console.setColor(0, 7);
        console.tabTo(c.target);
        console.setColor(7, 0);
        expectCursor(c.rowAfter, c.columnAfter, c.name);
        // The blanks are written over what the row held, in the current colours.
        const int firstBlank = c.rowAfter == 10 ? c.startColumn : 1;
        // After a line end the blanks start at column 1 of the new row. Where the cursor did not
        // move, the loop has nothing to look at.
        for (int column = firstBlank; column < c.columnAfter; ++column) {
            EXPECT_EQ(console.screen().at(c.rowAfter, column), (Cell{' ', 0x70}))
                << c.name << ", column " << column;
        }
        // The cell under the cursor must still hold its x, or tabTo wrote one blank too many.
        EXPECT_EQ(console.screen().at(c.rowAfter, c.columnAfter).code, 'x') << c.name;
    }
}

TEST_F(ConsoleTest, ActingControlCodes) {
    struct Case {
        const char* name;
        int startColumn;
        std::uint8_t code;
        int rowAfter;  // the start row is 5
        int columnAfter;
    };
    // Tab stops lie eight columns apart (1, 9, 17), and a tab on a stop goes to the next one. Line
    // feed and carriage return both go to the start of the next row. In the pending-wrap state the
    // cursor counts as being at column 80, so left gives 79.
    const Case cases[] = {
        {"tab from column 1", 1, 9, 5, 9},
        {"tab from a stop", 9, 9, 5, 17},
        {"tab from column 80", 80, 9, 5, Console::kPendingWrap},
        {"line feed", 40, 10, 6, 1},
        {"carriage return", 40, 13, 6, 1},
        {"home", 40, 11, 1, 1},
        {"right", 40, 28, 5, 41},
        {"left", 40, 29, 5, 39},
        {"up", 40, 30, 4, 40},
        {"down", 40, 31, 6, 40},
        {"left from the pending-wrap state", Console::kPendingWrap, 29, 5, 79},
        {"bell", 40, 7, 5, 40},
    };
    for (const auto& c : cases) {
        console.clearScreen();
        console.placeCursor(5, c.startColumn);
        console.writeChar(c.code);
        expectCursor(c.rowAfter, c.columnAfter, c.name);
        if (c.code != 9) {
            EXPECT_EQ(row(5), "") << c.name;
        }
    }
    // The count covers the whole table, in which one case rings the bell: no other code may do so.
    EXPECT_EQ(terminal.beeps(), 1);

    // Other control codes show as their glyphs.
    console.clearScreen();
    // Code 27 matters most here: it has to land on the screen as a character, not act as an
    // escape.
    console.writeChar(1);
    console.writeChar(27);
    EXPECT_EQ(row(1), "\x01\x1b");
}

TEST_F(ConsoleTest, PrinterChannelEndsLinesAtItsWidth) {
    std::string sent;
    // The last argument is the column the port already stands at, counted as characters printed on
    // the line, so 0 is an empty line.
    DeviceChannel printer{std::make_unique<RecordingTarget>(sent), 0};

    // A printer has no pending-wrap state: the 80th character brings its line end at once, and
    // endLine then adds a second one, which gives an empty line.
    printText(printer, std::string(80, 'p'));
    endLine(printer);
    EXPECT_EQ(sent, std::string(80, 'p') + "\r\n\r\n");
    EXPECT_EQ(printer.column(), 0);

    sent.clear();
    printText(printer, std::string(75, 'a'));
    // 75 and 10 characters would pass column 80, so the line ends first and the text follows
    // unbroken.
    printText(printer, "0123456789");
    // An unfinished line is held back in the channel, so it has to be flushed before `sent` can be
    // compared.
    printer.flush();
    EXPECT_EQ(sent, std::string(75, 'a') + "\r\n0123456789") << "moved whole";

    sent.clear();
    endLine(printer);
    printText(printer, std::string(100, 'b'));
    printer.flush();
    EXPECT_EQ(sent, "\r\n" + std::string(80, 'b') + "\r\n" + std::string(20, 'b')) << "from column 1";
    EXPECT_EQ(printer.column(), 20);

    sent.clear();
    printText(printer, std::string(30, 'c'));  // column 50
    // With 50 characters on the line, column 45 is already passed: the line ends, and 44 blanks
    // put the next character at column 45.
    tabTo(printer, 45);
    printer.flush();
    EXPECT_EQ(sent, std::string(30, 'c') + "\r\n" + std::string(44, ' '));
}

TEST_F(ConsoleTest, PrinterLineGoesToThePortInOneWrite) {
    std::vector<std::string> writes;
    DeviceChannel printer{std::make_unique<LimitedTarget>(writes, 1000, error::kDeviceIoError), 0};
    // Four blanks and five characters make nine, so the next tabTo(10) has nothing to add, and
    // "Tent" brings the column to 13 with nothing sent yet.
    tabTo(printer, 5);
    printText(printer, "[ ]  ");
    tabTo(printer, 10);
    printText(printer, "Tent");
    EXPECT_TRUE(writes.empty()) << "the line has not ended";
    EXPECT_EQ(printer.column(), 13);
    printUsing(printer, " - ##", 2);
    endLine(printer);
    // This write goes out whole, the five characters after the automatic line end included; "yy"
    // meets no line end and is held.
    printText(printer, std::string(85, 'x'));  // a write that meets the automatic line end
    printText(printer, "yy");
    EXPECT_EQ(writes,
              (std::vector<std::string>{"    [ ]  Tent -  2\r\n", std::string(80, 'x') + "\r\nxxxxx"}));
    printer.endInput();
    EXPECT_EQ(writes.back(), "yy") << "what is left goes out before the end of the input";
    EXPECT_EQ(printer.close(), 0);
}

TEST_F(ConsoleTest, RefusedLineIsRaisedWithTheColumnOfTheLastByteTaken) {
    std::vector<std::string> writes;
    DeviceChannel printer{std::make_unique<LimitedTarget>(writes, 7, error::kOutOfPaper), 3};
    // The column counts bytes that are still held: 3 at the start and 6 more make 9, though the
    // port has seen nothing.
    printText(printer, "abcdef");
    EXPECT_EQ(printer.column(), 9);
    // The carriage return sends the held line, and the port takes 7 bytes of it. The column must
    // then go back to what was really printed, 3 + 7 = 10, leaving out the "h".
    EXPECT_EQ(failureCode([&] { printText(printer, "gh\r"); }), error::kOutOfPaper);
    EXPECT_EQ(writes, std::vector<std::string>{"abcdefg"});
    EXPECT_EQ(printer.column(), 10);
}

// kTransferEnded is no error the program could handle: it leaves as a ProgramExit with status 1,
// where other codes are raised as failures.
TEST_F(ConsoleTest, PortThatGivesWayToTheProgramsEndEndsTheProgram) {
    std::vector<std::string> writes;
    DeviceChannel printer{std::make_unique<LimitedTarget>(writes, 2, kTransferEnded), 0};
    try {
        printLine(printer, "abc");
        ADD_FAILURE() << "the program went on";
    } catch (const ProgramExit& exit) {
        EXPECT_EQ(exit.status, 1);
        EXPECT_EQ(exit.diagnostic, kTerminalLostDiagnostic);
    }
    EXPECT_EQ(printer.column(), 2);
    // The port would refuse any further bytes with the same code, yet closing reports success, so
    // the end of the program is not disturbed by a second failure.
    EXPECT_EQ(printer.close(), 0);
}

TEST_F(ConsoleTest, PrinterColumnCountsPrintableBytes) {
    struct Case {
        const char* bytes;
        int column;
    };
    // A carriage return starts the count again, so "ab\rc" gives 1. A backspace takes one off but
    // never goes below 0, while form feed and escape leave the column as it is.
    const Case cases[] = {
        {"abc", 3}, {"ab\rc", 1}, {"abc\b", 2}, {"\b", 0}, {"abc\f", 3}, {"ab\x1b", 2},
    };
    for (const auto& c : cases) {
        std::string sent;
        DeviceChannel printer{std::make_unique<RecordingTarget>(sent), 0};
        printer.write(c.bytes);
        EXPECT_EQ(printer.column(), c.column) << "bytes " << c.bytes;
    }
    std::string sent;
    DeviceChannel printer{std::make_unique<RecordingTarget>(sent), 0};
    printer.write("ab\rc");
    EXPECT_EQ(sent, "ab\r\nc") << "a carriage return brings its line feed";
}

TEST_F(ConsoleTest, PrinterPortColumnSurvivesReopening) {
    // Index 0 holds the bytes of port 1.
    std::string& sent = printers.sent[0];
    console.openPrinter(1, "");
    printText(console.printer(), std::string(75, 'a'));
    console.closeAllFiles();
    // Closing throws the channel away, but the paper has not moved: the console must hand the
    // port's column, 75, to the new channel.
    console.openPrinter(1, "");
    EXPECT_EQ(console.printer().column(), 75);
    sent.clear();
    printText(console.printer(), "0123456789");
    console.printer().flush();
    // The ten characters do not fit behind the 75 of the earlier channel, so the line end comes
    // first.
    EXPECT_EQ(sent, "\r\n0123456789");

    // The other port has its own column and has printed nothing.
    console.openPrinter(2, "");
    EXPECT_EQ(console.printer().column(), 0);
}

TEST_F(ConsoleTest, TextFileHasNoWidth) {
    std::string written;
    FileChannel file{std::make_unique<RecordingTarget>(written)};
    printText(file, std::string(100, 'f'));
    printText(file, std::string(100, 'g'));
    // No flush is needed here, unlike with the printer: the text has reached the target although
    // its line has not ended.
    EXPECT_EQ(written, std::string(100, 'f') + std::string(100, 'g'));
    EXPECT_EQ(file.column(), 200);
    endLine(file);
    EXPECT_EQ(written.substr(200), "\r\n");
    EXPECT_EQ(file.column(), 0);
    tabTo(file, 300);  // columns count modulo 255 on a file
    // 300 less 255 is column 45, and 44 blanks come before it.
    EXPECT_EQ(file.column(), 44);
}

TEST_F(ConsoleTest, WaitKeyGivesKeyTextsAndSwallowsCtrlBreak) {
    terminal.type("a").extended(59).type("\x03").breakKey().type("b").breakKey().breakKey().type("c");
    EXPECT_EQ(console.waitKey(), "a");
    // An extended key is a byte 0 followed by its scan code, here 59, which is ';'. The length has
    // to be given, or the string would end at the byte 0.
    EXPECT_EQ(console.waitKey(), std::string("\0;", 2));
    // A typed character 3 is an ordinary key and must not be taken for Ctrl-Break, which the
    // terminal reports as a key of its own.
    EXPECT_EQ(console.waitKey(), "\x03");
    EXPECT_EQ(console.waitKey(), "b") << "Ctrl-Break is swallowed";
    EXPECT_EQ(console.waitKey(), "c") << "so are several in a row";
    EXPECT_EQ(row(1), "") << "nothing is echoed";
}

// An interrupt differs from Ctrl-Break: waitKey skips the break but leaves with ProgramExit here.
// Keys typed before the interrupt are still delivered first.
TEST_F(ConsoleTest, WaitKeyEndsTheProgramOnAnInterrupt) {
    terminal.type("a").interrupt().type("b");
    EXPECT_EQ(console.waitKey(), "a");
    try {
        console.waitKey();
        ADD_FAILURE() << "the interrupt was swallowed";
    } catch (const ProgramExit& exit) {
        EXPECT_EQ(exit.status, 1);
        EXPECT_EQ(exit.diagnostic, kTerminalLostDiagnostic);
    }
}

TEST_F(ConsoleTest, WaitKeyOrBreakDeliversCtrlBreak) {
    // Unlike waitKey, this call hands the break to its caller, in its place among the other keys.
    terminal.breakKey().type("x");
    EXPECT_EQ(console.waitKeyOrBreak(), Key::ctrlBreak());
    EXPECT_EQ(console.waitKeyOrBreak(), Key::typed("x"));
}

TEST_F(ConsoleTest, PauseSecondsLeavesKeysQueuedAndWaitsAcrossMidnight) {
    // One second before midnight, so a wait worked out from the time of day would see the clock
    // jump back in the middle of the pause.
    clock.set({2024, 3, 9, 23, 59, 59, 0});
    terminal.type("k");
    const auto start = clock.steady();
    console.pauseSeconds(2.0f);
    const auto waited = clock.steady() - start;
    EXPECT_GE(waited.count(), 2000);
    EXPECT_LT(waited.count(), 2100);
    const ClockReading after = console.now();
    EXPECT_TRUE(after.hour == 0 && after.minute == 0 && after.second < 2) << "the clock passed midnight";
    // The pause may take the key from the terminal, but has to keep it for the next read.
    EXPECT_EQ(console.waitKey(), "k");
}

TEST_F(ConsoleTest, TheKeyQueueHoldsAKeyboardsWorthAndRefusesTheRestWithOneBell) {
    // 2,000 keys typed ahead during a pause: the first ones are kept, the flood is refused.
    std::string flood;
    // Letters in a fixed cycle make a lost or swapped key show up as a wrong letter.
    for (int i = 0; i < 2000; ++i)
        flood += static_cast<char>('a' + i % 26);
    terminal.type(flood).breakKey().barrier().type("E");
    console.pauseSeconds(1.5f);
    // One bell answers the whole flood, not one for each refused key.
    EXPECT_EQ(terminal.beeps(), 1);
    for (std::size_t i = 0; i < Console::kKeyQueueCapacity; ++i)
        EXPECT_EQ(console.waitKeyOrBreak(), Key::typed(flood.substr(i, 1))) << i;
    // The break was typed after the flood, when the queue was already full, and still comes
    // through in order behind the keys that were kept.
    EXPECT_EQ(console.waitKeyOrBreak(), Key::ctrlBreak()) << "a break is never refused";
    EXPECT_EQ(console.waitKeyOrBreak(), Key::typed("E")) << "typed later, once there is room again";

    // Keys read as they come are never refused, however many.
    terminal.type(flood);
    // Reading after each key keeps the queue from filling, so all 2,000 arrive and the bell count
    // below stays at 1.
    for (char key : flood)
        ASSERT_EQ(console.waitKey(), std::string(1, key));
    EXPECT_EQ(terminal.beeps(), 1);
}

TEST_F(ConsoleTest, PauseSecondsRoundsUpToWholeMilliseconds) {
    struct Case {
        float seconds;
        long long milliseconds;
    };
    // 0.0001 seconds is a tenth of a millisecond and waits 1; 0.0125 seconds is 12.5 and waits 13.
    // Negative times do not wait at all.
    const Case cases[] = {{1.5f, 1500}, {0.0001f, 1}, {0.0f, 0}, {-3.0f, 0}, {0.0125f, 13}};
    for (const Case& c : cases) {
        const auto start = clock.steady();
        console.pauseSeconds(c.seconds);
        const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(clock.steady() - start);
        EXPECT_EQ(waited.count(), c.milliseconds) << c.seconds;
    }
}

TEST(ReadCommandTail, LeadingBlanksGoLettersAreUpperCased) {
    struct Case {
        std::vector<std::string> arguments;
        std::string tail;
    };
    // Arguments are joined by one blank. Blanks at the front go, but a tab there stays, and so do
    // blanks at the end. Bytes outside a to z, such as 0xE4, keep their value, and a carriage
    // return ends the tail.
    const Case cases[] = {
        {{"  data.dat", "2"}, "DATA.DAT 2"},
        {{"data.dat", "2"}, "DATA.DAT 2"},
        {{}, ""},
        {{"  "}, ""},
        {{"\tab"}, "\tAB"},
        {{"x  "}, "X  "},
        {{"\xe4z-9"}, "\xe4Z-9"},
        {{"ab\rcd"}, "AB"},
    };
    for (const auto& c : cases) {
        FakeClock clock;
        FakeTerminal terminal{clock};
        testing::NoFiles files;
        testing::RecordingPorts printers;
        const Console console{Platform{terminal, clock, files, printers}, c.arguments};
        EXPECT_EQ(console.readCommandTail(), c.tail) << "tail " << c.tail;
    }
}

TEST(ReadCommandTail, ALineLongerThanATextRaises5) {
    // The longest text the program holds is 32767 bytes; its lengths and positions are 16-bit.
    FakeClock clock;
    FakeTerminal terminal{clock};
    testing::NoFiles files;
    testing::RecordingPorts printers;
    const Platform platform{terminal, clock, files, printers};
    // 32765 letters, the joining blank and "b" make exactly 32767; one letter more, below, passes
    // the limit.
    const Console longest{platform, {std::string(32765, 'a'), "b"}};
    EXPECT_EQ(longest.readCommandTail().size(), 32767U);
    const Console tooLong{platform, {std::string(32766, 'a'), "b"}};
    // The failure belongs to the reading, not to the construction: a console with too long a
    // command line can be made without raising anything.
    EXPECT_EQ(failureCode([&] { (void)tooLong.readCommandTail(); }), error::kIllegalFunctionCall);
    // 32770 bytes come in and 32767 are left, so the limit has to be applied after the blanks are
    // removed.
    const Console leadingBlanks{platform, {"   " + std::string(32767, 'a')}};
    EXPECT_EQ(leadingBlanks.readCommandTail().size(), 32767U) << "the blanks removed do not count";
}

}  // namespace
}  // namespace kofferix
