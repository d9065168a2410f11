// SPDX-License-Identifier: MIT
#include "console/line_editor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console.h"
#include "console/failure.h"
#include "support/fake_clock.h"
#include "support/fake_ports.h"
#include "support/fake_terminal.h"
#include "support/screen_rows.h"

namespace kofferix {
namespace {

using testing::FakeClock;
using testing::FakeTerminal;

// Runs readLine against a scripted terminal and checks the string it returns, the echoed screen,
// the cursor, the bells and the exit thrown on a break. A two-byte string built here stands for an
// extended key; Session queues such strings and plain text, and readLine then consumes the queue,
// so a script has to be complete before the call. Table tests build a Session for each case to
// keep text, bells and clock apart, while single-scenario tests use the Session their fixture
// inherits. Break cases queue input behind a barrier to answer the final wait before ProgramExit.
std::string ext(int scanCode) {
    return std::string{'\0', static_cast<char>(scanCode)};
}

const std::string kEnter = "\r";
const std::string kBackspace = "\b";
const std::string kTab = "\t";
const std::string kEsc = "\x1b";
// ext(75) is the byte 0 followed by 75; keys() recognises that shape and passes 75 on as an
// extended key.
const std::string kLeft = ext(75);
const std::string kRight = ext(77);
const std::string kHome = ext(71);
const std::string kEnd = ext(79);
const std::string kDel = ext(83);
const std::string kIns = ext(82);
const std::string kCtrlLeft = ext(115);
const std::string kCtrlRight = ext(116);
const std::string kCtrlEnd = ext(117);

// Records what a printer port receives and whether it was finished.
class RecordingTarget final : public OutputTarget {
public:
    explicit RecordingTarget(bool& finished) : m_finished(finished) {}
    // The bytes are dropped; the result carries their full count and a 0.
    TransferResult write(std::string_view bytes) override { return {bytes.size(), 0}; }
    int finish() override {
        m_finished = true;
        return 0;
    }

private:
    // Refers to the flag in FinishingPorts, so a test can still read it once the target is gone.
    // The flag has to outlive the target.
    bool& m_finished;
};

// Printer ports whose targets note that they were finished in `finished`.
struct FinishingPorts final : PrinterPorts {
    // Every target opened here shares one flag, so it tells that some target was finished, not
    // which one.
    OpenedPort open(int /*port*/, const std::string& /*documentTitle*/) override {
        return {std::make_unique<RecordingTarget>(finished), 0};
    }
    bool finished = false;
};

// One console on a scripted terminal and a fake clock.
struct Session {
    // Queues the keys: a two-byte text starting with 0 is an extended key, anything else is typed.
    Session& keys(const std::vector<std::string>& script) {
        for (const auto& key : script) {
            // Both conditions matter: "ab" also has two bytes but is typed text, because its first
            // byte is not 0.
            if (key.size() == 2 && key[0] == '\0') {
                // Codes above 127, such as 133, would turn negative where char is signed, hence
                // the cast.
                terminal.extended(static_cast<unsigned char>(key[1]));
            } else {
                terminal.type(key);
            }
        }
        return *this;
    }
    // readLine over the keys followed by Enter.
    std::string edit(const std::vector<std::string>& script) {
        // The script goes behind whatever is already queued, so edit({}) just adds Enter to keys
        // queued earlier.
        keys(script);
        keys({kEnter});
        return readLine(console);
    }
    // The row's bytes with trailing blanks removed.
    std::string row(int number) const { return kofferix::testing::trimmedRowBytes(console.screen(), number); }

    // The order of these members matters: terminal needs clock, and console is built from the four
    // above it. Destruction runs in reverse, so console goes before the objects it was given.
    FakeClock clock;
    FakeTerminal terminal{clock};
    testing::NoFiles files;
    FinishingPorts printers;
    Console console{Platform{terminal, clock, files, printers}};
};

// Inheriting Session lets a test body use console, terminal and keys() directly, and gtest builds
// a new fixture for each test.
class LineEditorTest : public ::testing::Test, protected Session {};

TEST_F(LineEditorTest, EditingKeys) {
    struct Case {
        const char* name;
        std::vector<std::string> keys;
        std::string result;
    };
    // Typing overwrites until Ins is pressed: after "ab" and Left the position is on b, so X gives
    // "aX", or "aXb" with Ins. Tab fills with blanks up to the next multiple of 8, so from
    // position 3 it enters five. Over "abcdefghij" from 0 it replaces the first eight characters,
    // then x replaces i and j survives.
    const Case cases[] = {
        {"insert before b", {"a", "b", kLeft, kIns, "X"}, "aXb"},
        {"overwrite b", {"a", "b", kLeft, "X"}, "aX"},
        {"Ctrl-R is Ins", {"ab", kLeft, "\x12", "X"}, "aXb"},
        {"Ins twice is overwrite", {"abc", kHome, kIns, "X", kIns, "Y"}, "XYbc"},
        {"Esc empties", {"abc", kEsc}, ""},
        {"Ctrl-U empties", {"abc", "\x15", "d"}, "d"},
        {"Backspace", {"abc", kBackspace}, "ab"},
        {"Backspace mid-line", {"abc", kLeft, kBackspace}, "ac"},
        {"Backspace at 0 takes the first", {"abc", kHome, kBackspace}, "bc"},
        {"Backspace on empty", {kBackspace, "x"}, "x"},
        {"Del at the position", {"abc", kHome, kDel}, "bc"},
        {"Del at the end", {"abc", kDel}, "abc"},
        {"Left stops at 0", {"ab", kHome, kLeft, "X"}, "Xb"},
        {"Ctrl-] is Left", {"ab", "\x1d", "X"}, "aX"},
        {"Right moves", {"abc", kHome, kRight, "X"}, "aXc"},
        {"Right at the end appends a blank", {"ab", kRight, "c"}, "ab c"},
        {"Ctrl-\\ is Right", {"ab", "\x1c", "\x1c", "c"}, "ab  c"},
        {"Home", {"abc", kHome, "X"}, "Xbc"},
        {"Ctrl-K is Home", {"abc", "\x0b", "X"}, "Xbc"},
        {"End", {"abc", kHome, kEnd, "d"}, "abcd"},
        {"Ctrl-N is End", {"abc", kHome, "\x0e", "d"}, "abcd"},
        {"Ctrl-End cuts the rest", {"abcdef", kLeft, kLeft, kLeft, kCtrlEnd}, "abc"},
        {"Ctrl-E is Ctrl-End", {"abcdef", kHome, kRight, "\x05", "z"}, "az"},
        {"Tab from 0", {kTab, "x"}, "        x"},
        {"Tab from 3", {"abc", kTab, "x"}, "abc     x"},
        {"Tab from a stop", {"abcdefgh", kTab, "x"}, "abcdefgh        x"},
        {"Tab overwrites", {"abcdefghij", kHome, kTab, "x"}, "        xj"},
        {"Tab inserts", {"ab", kHome, kIns, kTab}, "        ab"},
        {"control codes are typed",
         {"\x01\x04\x0f\x10\x11\x13\x16\x17\x18\x19\x1a"},
         "\x01\x04\x0f\x10\x11\x13\x16\x17\x18\x19\x1a"},
        {"bytes above 127 are typed", {"\xe9\xff"}, "\xe9\xff"},
        {"Enter mid-line returns all", {"abc", kHome}, "abc"},
        {"F1, F10, F11, F12, Ctrl-J change nothing",
         {"ab", kLeft, ext(59), ext(68), ext(133), ext(134), "\n", "X"},
         "aX"},
    };
    for (const auto& c : cases) {
        Session session;
        EXPECT_EQ(session.edit(c.keys), c.result) << c.name;
        // Keys with nothing to do, such as Del at the end or Left at 0, must stay silent too.
        EXPECT_EQ(session.terminal.beeps(), 0) << c.name;
    }
}

// The text tells the two modes apart. After "abc", Ins and Left, X on the c gives "abX" when
// insert mode has ended and would give "abXc" if it were still on. Ctrl-J moves nothing and
// changes no text, yet it ends insert mode as well.
TEST_F(LineEditorTest, MovementKeysEndInsertMode) {
    struct Case {
        const char* name;
        std::vector<std::string> keys;
        std::string result;
    };
    // Insert mode is switched on, the key acts, then "X" is typed.
    const Case cases[] = {
        {"Left", {"abc", kIns, kLeft, "X"}, "abX"},
        {"Right", {"abc", kHome, kIns, kRight, "X"}, "aXc"},
        {"Home", {"abc", kIns, kHome, "X"}, "Xbc"},
        {"Ctrl-Left", {"ab cd", kIns, kCtrlLeft, "X"}, "ab Xd"},
        {"Ctrl-Right", {"ab cd", kHome, kIns, kCtrlRight, "X"}, "ab Xd"},
        {"Ctrl-J", {"abc", kHome, kIns, "\n", "X"}, "Xbc"},
        {"Backspace keeps it", {"abc", kLeft, kIns, kBackspace, "X"}, "aXc"},
        {"Del keeps it", {"abc", kHome, kIns, kDel, "X"}, "Xbc"},
        {"Tab keeps it", {"abcdefgh", kHome, kIns, kTab, "X"}, "        Xabcdefgh"},
        {"a function key keeps it", {"ab", kLeft, kIns, ext(60), "X"}, "aXb"},
    };
    for (const auto& c : cases) {
        Session session;
        EXPECT_EQ(session.edit(c.keys), c.result) << c.name;
    }
}

TEST_F(LineEditorTest, InsertModeAfterEachKeyShowsInTheCursor) {
    struct Case {
        const char* name;
        std::string key;
        CursorShape shape;
    };
    const Case cases[] = {
        {"Left", kLeft, CursorShape::underline},
        {"Ctrl-]", "\x1d", CursorShape::underline},
        {"Right", kRight, CursorShape::underline},
        {"Ctrl-\\", "\x1c", CursorShape::underline},
        {"Home", kHome, CursorShape::underline},
        {"Ctrl-K", "\x0b", CursorShape::underline},
        {"End", kEnd, CursorShape::underline},
        {"Ctrl-N", "\x0e", CursorShape::underline},
        {"Ctrl-Left", kCtrlLeft, CursorShape::underline},
        {"Ctrl-B", "\x02", CursorShape::underline},
        {"Ctrl-Right", kCtrlRight, CursorShape::underline},
        {"Ctrl-F", "\x06", CursorShape::underline},
        {"Ctrl-End", kCtrlEnd, CursorShape::underline},
        {"Ctrl-E", "\x05", CursorShape::underline},
        {"Esc", kEsc, CursorShape::underline},
        {"Ctrl-U", "\x15", CursorShape::underline},
        {"Ctrl-J", "\n", CursorShape::underline},
        {"Backspace", kBackspace, CursorShape::halfBlock},
        {"Del", kDel, CursorShape::halfBlock},
        {"Tab", kTab, CursorShape::halfBlock},
        {"a character", "x", CursorShape::halfBlock},
        {"F1", ext(59), CursorShape::halfBlock},
        {"Up", ext(72), CursorShape::halfBlock},
    };
    for (const auto& c : cases) {
        Session session;
        // Insert mode is on and the position is on c, in the middle of the line, when the tested
        // key arrives.
        session.keys({"abc", kLeft, kIns, c.key});
        // The barrier keeps Enter apart from the tested key, so readLine waits once more and shows
        // the cursor that results from that key.
        session.terminal.barrier().type(kEnter);
        readLine(session.console);
        // Read before any further present(), which would replace this shape with the hidden one.
        EXPECT_EQ(session.terminal.lastCursor().shape, c.shape) << c.name;
    }
}

TEST_F(LineEditorTest, InsertModeStartsOffInEveryCall) {
    // Both lines are queued at once and each readLine stops at its own Enter. The first ends with
    // insert mode on; had it carried over, the second would return "Zxy".
    keys({"a", kIns, kEnter, "xy", kHome, "Z", kEnter});
    EXPECT_EQ(readLine(console), "a");
    EXPECT_EQ(readLine(console), "Zy");
}

TEST_F(LineEditorTest, WordMoves) {
    struct Case {
        const char* name;
        std::vector<std::string> keys;
        std::string result;
    };
    // Words are runs of ASCII letters and digits. Ctrl-Left goes to the start of the word before
    // the position: in "ab--cd" from the end it stops at 4, then at 0. Ctrl-Right leaves the
    // current word and skips to the next one, or to the end of the line if there is none. The
    // literal with \xe9 is split because c and d are hex digits and would otherwise become part of
    // the escape.
    const Case cases[] = {
        {"Ctrl-Left from the end", {"one two", kCtrlLeft, "X"}, "one Xwo"},
        {"Ctrl-Left twice", {"one two", kCtrlLeft, kCtrlLeft, "X"}, "Xne two"},
        {"Ctrl-Left inside a word", {"one two", kLeft, kCtrlLeft, "X"}, "one Xwo"},
        {"Ctrl-Left over punctuation", {"ab--cd", kCtrlLeft, kCtrlLeft, "X"}, "Xb--cd"},
        {"Ctrl-Left with no word before", {"  ab", kHome, kRight, kCtrlLeft, "X"}, "X ab"},
        {"Ctrl-B is Ctrl-Left", {"one two", "\x02", "X"}, "one Xwo"},
        {"Ctrl-Right to the next word", {"one  two", kHome, kCtrlRight, "X"}, "one  Xwo"},
        {"Ctrl-Right inside a word", {"abc def", kHome, kRight, kCtrlRight, "X"}, "abc Xef"},
        {"Ctrl-Right from blanks", {"a   b", kHome, kRight, kCtrlRight, "X"}, "a   X"},
        {"Ctrl-Right past the last word", {"ab cd", kHome, kCtrlRight, kCtrlRight, "X"}, "ab cdX"},
        {"Ctrl-F is Ctrl-Right", {"ab cd", kHome, "\x06", "X"}, "ab Xd"},
        {"digits and capitals are word characters", {"x A9z", kCtrlLeft, "-"}, "x -9z"},
        {"bytes above 127 split words",
         {"ab\xe9"
          "cd",
          kCtrlLeft, "X"},
         "ab\xe9Xd"},
        {"underscore splits words", {"ab_cd", kCtrlLeft, "X"}, "ab_Xd"},
    };
    for (const auto& c : cases) {
        Session session;
        EXPECT_EQ(session.edit(c.keys), c.result) << c.name;
    }
}

TEST_F(LineEditorTest, RefusedKeysBeepAndChangeNothing) {
    // Up, Down, Ctrl-Home, PgUp, PgDn, Alt-A, Shift-F1, Ctrl-PgDn, Ctrl-2, Ctrl-G, Ctrl-L, Ctrl-T,
    // Ctrl-^, Ctrl-_.
    const std::string refused[] = {ext(72),  ext(80), ext(119), ext(73), ext(81), ext(30), ext(84),
                                   ext(118), ext(3),  "\x07",   "\x0c",  "\x14",  "\x1e",  "\x1f"};
    for (const auto& key : refused) {
        Session session;
        session.console.locate(4, 10);
        // The last byte identifies both kinds of key: the scan code of an extended key, or the
        // control character itself. It is printed as a number because the character may be
        // unprintable.
        const int code = static_cast<unsigned char>(key.back());
        // In insert mode, so that a refused key that switched it off would show.
        EXPECT_EQ(session.edit({"abc", kLeft, kIns, key, "X"}), "abXc") << "key code " << code;
        EXPECT_EQ(session.terminal.beeps(), 1) << "key code " << code;
        EXPECT_EQ(session.row(4), std::string(9, ' ') + "abXc") << "key code " << code;
        // Enter alone moves the cursor from row 4 to row 5, so the refused key has not moved it.
        EXPECT_EQ(session.console.cursorRow(), 5) << "key code " << code;
    }
}

TEST_F(LineEditorTest, EchoesFromTheStartInTheCurrentColours) {
    console.locate(5, 10);
    console.setColor(14, 1);
    // Two Backspaces leave "hel", and J then overwrites the h.
    keys({"hello", kBackspace, kBackspace, kHome, "J"});
    EXPECT_EQ(edit({}), "Jel");
    EXPECT_EQ(row(5), std::string(9, ' ') + "Jel");
    // The background is the high half and the foreground the low half: 1 * 16 + 14 is 0x1e.
    EXPECT_EQ(console.screen().at(5, 10).attr, 0x1e);
    // row() trims trailing blanks, so the colour of this cell, three columns after the start, has
    // to be checked directly.
    EXPECT_EQ(console.screen().at(5, 13).attr, 0x1e);  // the blank over a removed character
    EXPECT_EQ(console.cursorRow(), 6);
    EXPECT_EQ(console.cursorColumn(), 1);
}

TEST_F(LineEditorTest, EscBlanksTheOldText) {
    console.locate(2, 1);
    EXPECT_EQ(edit({"a long line", kEsc, "ok"}), "ok");
    // If the old text were not blanked, "ok" over "a long line" would leave "oklong line" on the
    // row.
    EXPECT_EQ(row(2), "ok");
}

TEST_F(LineEditorTest, EchoWrapsAtColumn80) {
    console.locate(3, 70);
    const std::string text = "abcdefghijklmnopqrst";
    EXPECT_EQ(edit({text}), text);
    // Columns 70 to 80 take eleven characters, and the other nine go to row 4. The returned text
    // has no break in it, as the wrap exists only on the screen.
    EXPECT_EQ(row(3), std::string(69, ' ') + "abcdefghijk");
    EXPECT_EQ(row(4), "lmnopqrst");
    EXPECT_EQ(console.cursorRow(), 5);
    EXPECT_EQ(console.cursorColumn(), 1);
}

TEST_F(LineEditorTest, LineEndStartsFromTheEditPosition) {
    // The edit position on the first of two rows: the line end goes to the second row.
    console.locate(3, 70);
    EXPECT_EQ(edit({"abcdefghijklmnopqrst", kHome}), "abcdefghijklmnopqrst");
    // Home put the position back on row 3, so Enter ends on row 4, where the wrapped tail is still
    // shown. From the end of the text it would be row 5.
    EXPECT_EQ(console.cursorRow(), 4);
    EXPECT_EQ(console.cursorColumn(), 1);
}

TEST_F(LineEditorTest, TextEndingAtColumn80EndsOneRowDown) {
    // Ten digits from column 71 fill the row exactly. The wrap they leave pending and the line end
    // must together move down one row, not two.
    console.locate(5, 71);
    EXPECT_EQ(edit({"0123456789"}), "0123456789");
    EXPECT_EQ(console.cursorRow(), 6);
    EXPECT_EQ(console.cursorColumn(), 1);
}

TEST_F(LineEditorTest, StartInThePendingWrapStateEchoesOnTheNextRow) {
    console.locate(3, 71);
    // This fills columns 71 to 80 and leaves the cursor waiting to wrap, still on row 3.
    console.printText("0123456789");
    // Home has to return to column 1 of row 4, where the echo really began; otherwise X would land
    // on the printed digits.
    EXPECT_EQ(edit({"abc", kHome, "X"}), "Xbc");
    EXPECT_EQ(row(3), std::string(70, ' ') + "0123456789");
    EXPECT_EQ(row(4), "Xbc");
    EXPECT_EQ(console.cursorRow(), 5);
    EXPECT_EQ(console.cursorColumn(), 1);
}

TEST_F(LineEditorTest, EnterOnRow24Scrolls) {
    console.locate(1, 1);
    console.printText("first");
    console.locate(2, 1);
    console.printText("second");
    // Row 25 lies outside the scrolled area, so this text must stay where it is.
    console.locate(25, 1);
    console.printText("status");
    console.locate(24, 1);
    EXPECT_EQ(edit({"abc"}), "abc");
    // One scroll moves rows 2 to 24 up by one, which pushes "first" off the screen.
    EXPECT_EQ(row(1), "second");
    EXPECT_EQ(row(23), "abc");
    EXPECT_EQ(row(24), "");
    EXPECT_EQ(row(25), "status");
    EXPECT_EQ(console.cursorRow(), 24);
    EXPECT_EQ(console.cursorColumn(), 1);
}

TEST_F(LineEditorTest, EchoScrollingOnRow24MovesTheStartUp) {
    // The mark counts scrolls: starting on row 22, it must end on row 20 after exactly two.
    console.locate(22, 1);
    console.printText("mark");
    console.locate(24, 75);
    // The 7th character scrolls the screen; editing at position 0 must then land on row 23.
    EXPECT_EQ(edit({"abcdefghij", kHome, "X", kEnd, kBackspace}), "Xbcdefghi");
    // The line end from row 24 scrolled once more.
    EXPECT_EQ(row(20), "mark");
    EXPECT_EQ(row(21), "");
    // Columns 75 to 80 hold six characters. They were typed on row 24, edited on row 23 after the
    // first scroll, and end here after the second.
    EXPECT_EQ(row(22), std::string(74, ' ') + "Xbcdef");
    EXPECT_EQ(row(23), "ghi");
    EXPECT_EQ(row(24), "");
    EXPECT_EQ(console.cursorRow(), 24);
    EXPECT_EQ(console.cursorColumn(), 1);
}

TEST_F(LineEditorTest, LineHoldsAtMost255Characters) {
    const std::string full(255, 'a');
    struct Case {
        const char* name;
        std::vector<std::string> keys;
        std::string result;
        int beeps;
    };
    // Only growth is refused: overwriting a full line works, while inserting would need a 256th
    // character and is rejected without pushing the last one out. Right at the end would append a
    // blank, so it is refused as well. Tab from 250 aims for 256 and wants six blanks; five fit,
    // and the bell rings once.
    const Case cases[] = {
        {"the 256th character", {full, "b"}, full, 1},
        {"in insert mode", {full, kHome, kIns, "b"}, full, 1},
        {"overwriting a full line", {full, kHome, "b"}, "b" + full.substr(1), 0},
        {"Right at the end of a full line", {full, kRight}, full, 1},
        {"Tab enters only what fits", {std::string(250, 'a'), kTab}, std::string(250, 'a') + "     ", 1},
    };
    for (const auto& c : cases) {
        Session session;
        EXPECT_EQ(session.edit(c.keys), c.result) << c.name;
        EXPECT_EQ(session.terminal.beeps(), c.beeps) << c.name;
    }
}

TEST_F(LineEditorTest, APasteIsTypedUpToTheLimitAndTheRestRefusedWithOneBell) {
    struct Case {
        const char* name;
        std::string before;  // typed first
        std::string pasted;
        std::string result;
        int beeps;
    };
    // Carriage returns, line feeds and tabs are left out of a paste, so a pasted line end does not
    // act as Enter; otherwise the second case would return just "Rope,". After 250 typed
    // characters, five pasted ones fit, and the two left over cause one bell between them.
    const Case cases[] = {
        {"a short paste", "ab", "cd", "abcd", 0},
        {"line ends and tabs left out", "", "Rope,\r\n\t10 m\r\n", "Rope,10 m", 0},
        {"2,000 characters", "", std::string(2000, 'p'), std::string(255, 'p'), 1},
        {"past what is typed", std::string(250, 'a'), "bcdefgh", std::string(250, 'a') + "bcdef", 1},
    };
    for (const auto& c : cases) {
        Session session;
        // The paste must be queued before edit({}), which then adds the Enter that ends the line.
        session.terminal.type(c.before).paste(c.pasted);
        EXPECT_EQ(session.edit({}), c.result) << c.name;
        EXPECT_EQ(session.terminal.beeps(), c.beeps) << c.name;
    }
}

TEST_F(LineEditorTest, CursorShowsOnlyWhileWaiting) {
    console.locate(7, 20);
    terminal.type("abc").extended(75).barrier().type("\r");
    readLine(console);
    // Three characters from column 20 put the cursor at 23, and Left (75) brings it back to 22.
    EXPECT_EQ(terminal.lastCursor(), (CursorState{7, 22, CursorShape::underline}));
    // readLine leaves its last cursor on the terminal; the next present() outside a wait hides it.
    console.present();
    EXPECT_EQ(terminal.lastCursor().shape, CursorShape::hidden);
}

TEST_F(LineEditorTest, CursorIsAHalfBlockInInsertMode) {
    console.locate(7, 20);
    // Extended code 82 is Ins, pressed with the position just after the a, at column 21.
    terminal.type("a").extended(82).barrier().type("\r");
    readLine(console);
    EXPECT_EQ(terminal.lastCursor(), (CursorState{7, 21, CursorShape::halfBlock}));
}

TEST_F(LineEditorTest, CursorFollowsTheEditPositionAcrossTheWrap) {
    console.locate(3, 78);
    terminal.type("abcdef").extended(75).barrier().type("\r");
    readLine(console);
    // a, b and c fill columns 78 to 80 and d, e and f start row 4, so one Left from column 4 gives
    // column 3.
    EXPECT_EQ(terminal.lastCursor(), (CursorState{4, 3, CursorShape::underline}));
}

class BreakTest : public LineEditorTest {
protected:
    // Runs readLine to its end and returns the exit it threw, or status -1 when it returned.
    ProgramExit runToExit() {
        try {
            readLine(console);
        } catch (const ProgramExit& exit) {
            return exit;
        }
        // The tests expect status 0, so -1 makes a plain return show up as a failure.
        return {-1, "returned"};
    }
};

TEST_F(BreakTest, BreakKeysEndTheProgram) {
    enum class By { ctrlC, ctrlBreak, interrupt };
    struct Case {
        const char* name;
        By by;
        std::vector<std::string> before;
        std::string breakRow;
    };
    // The marker goes after the end of the text, not at the edit position: with Home pressed on
    // "abc", the row still reads "abc*Break*" and no letter is overwritten.
    const Case cases[] = {
        {"Ctrl-C", By::ctrlC, {"ab"}, "ab*Break*"},
        {"Ctrl-Break", By::ctrlBreak, {"ab"}, "ab*Break*"},
        {"an interrupt from another process", By::interrupt, {"ab"}, "ab*Break*"},
        {"from mid-line", By::ctrlC, {"abc", kHome, kIns}, "abc*Break*"},
        {"on an empty line", By::ctrlBreak, {}, "*Break*"},
    };
    for (const auto& c : cases) {
        Session session;
        // A reference, so the check after the exit sees the value the flag has by then.
        const bool& printerFinished = session.printers.finished;
        // An open printer gives the exit something to finish and close.
        session.console.openPrinter(1, "");
        session.console.locate(10, 5);
        session.keys(c.before);
        if (c.by == By::ctrlBreak) {
            session.terminal.breakKey();
        } else if (c.by == By::interrupt) {
            session.terminal.interrupt();
        } else {
            session.terminal.type("\x03");
        }
        // The two z's come before the barrier and must not count as the key that ends the program;
        // the q behind it answers the prompt.
        session.terminal.type("zz").barrier().type("q");
        try {
            readLine(session.console);
            // ADD_FAILURE does not leave the test, so the checks below still run for this case.
            ADD_FAILURE() << c.name << ": readLine returned";
        } catch (const ProgramExit& exit) {
            EXPECT_EQ(exit.status, 0) << c.name;
            // An empty diagnostic with status 0 marks a break as an ordinary end of the program,
            // not an error.
            EXPECT_EQ(exit.diagnostic, "") << c.name;
        }
        EXPECT_EQ(session.row(10), "    " + c.breakRow) << c.name;
        EXPECT_EQ(session.row(11), "Hit any key to return to system") << c.name;
        EXPECT_EQ(session.console.cursorRow(), 12) << c.name;
        EXPECT_EQ(session.console.cursorColumn(), 1) << c.name;
        EXPECT_TRUE(printerFinished) << c.name;
        EXPECT_FALSE(session.console.printerOpen()) << c.name;
        // The keys typed before the break are dropped and the one typed afterwards is taken.
        EXPECT_TRUE(session.terminal.scriptEmpty()) << c.name;
        // The fake clock must have moved by the time the program ends, but its count has to stay
        // below 1000.
        EXPECT_GT(session.clock.steady().count(), 0) << c.name;
        EXPECT_LT(session.clock.steady().count(), 1000) << c.name;
    }
}

TEST_F(BreakTest, BreakTypedBeforeReadLineStillBreaks) {
    terminal.type("x\x03");
    // The pause runs with the break already queued and must neither throw nor lose it. readLine
    // then takes x first, which is why the row shows it before the marker.
    console.pauseSeconds(1.0f);
    terminal.barrier().type("q");
    EXPECT_EQ(runToExit().status, 0);
    EXPECT_EQ(row(1), "x*Break*");
}

TEST_F(BreakTest, TheLastWaitEndsOnABreakOrAHangUp) {
    // Ctrl-C ends the editing; the break key behind the barrier arrives during the wait for any
    // key and must end that wait.
    terminal.type("\x03").barrier().breakKey();
    EXPECT_EQ(runToExit().status, 0);

    // The same console is used again after the first exit, this time with a hang-up in place of
    // the key.
    terminal.type("\x03").barrier().hangUp();
    const ProgramExit exit = runToExit();
    EXPECT_EQ(exit.status, 0);
    // A hang-up during this last wait is still a normal end, so it adds no diagnostic.
    EXPECT_EQ(exit.diagnostic, "");
}

}  // namespace
}  // namespace kofferix
