// SPDX-License-Identifier: MIT
// The real program on terminals of other kinds: character sets other than UTF-8, answers from the
// terminal arriving as input, a window too small for the screen.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "support/pty_session.h"
#include "support/shown_screen.h"
#include "support/temp_dir.h"

namespace kofferix {
namespace {

using namespace std::chrono_literals;
// Compares what the program shows and accepts on differing terminals, mostly by decoding its raw
// output into screen rows with shownRows. A UTF-8 session supplies the reference menu, which is
// translated glyph by glyph into what a line-drawing set can show and then compared with the
// Latin-1 and ASCII sessions. Other tests send bytes as keys and search the output from a noted
// position, where a bell stands for a refused key. inDirectory gives the sessions their locale and
// extra variables, and latin1Locale builds a locale that must stay on disk while a session uses
// it.
constexpr auto kPatience = 10s;

PtySession::Options inDirectory(const testing::TempDir& dir, std::string locale = "C.UTF-8",
                                std::vector<std::string> environment = {}) {
    PtySession::Options options;
    options.workingDirectory = dir.path().string();
    options.locale = std::move(locale);
    options.environment = {"KOFFERIX_LPT1=lpt1.prn", "KOFFERIX_LPT2=lpt2.prn"};
    // Extra entries go after the two printer ports; the vector was passed by value, so its strings
    // can be moved out.
    for (std::string& entry : environment)
        options.environment.push_back(std::move(entry));
    return options;
}

// The bytes from 0x80 to 0x9F in `bytes`, which a terminal in a set other than UTF-8 takes as control codes.
std::string controlBytesIn(std::string_view bytes) {
    std::string found;
    // Plain char may be signed, which would make 0x9F negative, so the range is tested on the
    // unsigned value. A byte 0x85 is reported as "133 ".
    for (const char c : bytes)
        if (const auto byte = static_cast<unsigned char>(c); byte >= 0x80 && byte <= 0x9F)
            found += std::to_string(byte) + " ";
    return found;
}

// Runs the program to its main menu and gives the screen shown there, decoded by the terminal emulator
// library; the output is read as Latin-1 when `latin1`.
std::vector<std::string> menuScreen(PtySession& session, bool latin1) {
    // EXPECT and not ASSERT, since a fatal assertion needs a function that returns void.
    EXPECT_TRUE(session.waitForOutput("xit KOFFERIX", kPatience)) << session.output();
    // The awaited text may arrive before the rest of the menu, so the remaining output is
    // collected before decoding.
    session.drain(200ms);
    return shownRows(latin1 ? latin1ToUtf8(session.output()) : session.output());
}

// Makes a Latin-1 locale in `dir` with the C library's own tool; the environment entries that select
// it, or empty when the tool or its sources are missing.
std::vector<std::string> latin1Locale(const testing::TempDir& dir) {
    // The last path component is the locale name that the tests later pass to inDirectory; the two
    // must match for the C library to find it.
    const std::string command =
        "localedef -i en_US -f ISO-8859-1 '" + dir.path().string() + "/en_US.ISO-8859-1' >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0) return {};
    // LOCPATH makes the C library look for compiled locales in this directory.
    return {"LOCPATH=" + dir.path().string()};
}

// One string lets a failed comparison print the whole screen and lets a search cover all rows.
std::string joined(const std::vector<std::string>& rows) {
    std::string text;
    for (const std::string& row : rows)
        text += row + "\n";
    return text;
}

TEST(TerminalKinds, Latin1AndAsciiTerminalsShowTheMenuInLineDrawingAndLookAlikes) {
    testing::TempDir dir;
    auto utf8 = PtySession::spawn({KOFFERIX_BINARY}, inDirectory(dir));
    ASSERT_TRUE(utf8);
    const std::vector<std::string> expected = menuScreen(*utf8, false);
    // What xterm's line-drawing set (Esc ( 0) shows for the glyphs of the UTF-8 screen.
    const std::map<std::string, std::string> lineDrawing = {
        {"█", "▒"}, {"▄", "▒"}, {"▀", "▒"}, {"▌", "▒"}, {"▐", "▒"}, {"═", "─"},
        {"║", "│"}, {"╔", "┌"}, {"╗", "┐"}, {"╚", "└"}, {"╝", "┘"}, {"╠", "├"},
        {"╣", "┤"}, {"╦", "┬"}, {"╩", "┴"}, {"╬", "┼"}, {"░", "▒"}, {"▓", "▒"},
    };
    // The expected rows as a terminal with line drawing would show them; glyphs missing from the
    // map stay as they are.
    std::vector<std::string> drawn;
    for (const std::string& row : expected) {
        std::string text;
        for (std::size_t i = 0; i < row.size();) {
            const auto lead = static_cast<unsigned char>(row[i]);
            // The first byte of a UTF-8 character tells its length: "╔" starts with 0xE2, which is
            // below 0xF0, so 3 bytes are taken. Stepping by whole characters keeps i on a first
            // byte.
            const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
            const std::string glyph = row.substr(i, length);
            const auto mapped = lineDrawing.find(glyph);
            text += mapped == lineDrawing.end() ? glyph : mapped->second;
            i += length;
        }
        drawn.push_back(text);
    }
    // Without a box on the reference screen the comparisons below would prove nothing about line
    // drawing.
    ASSERT_NE(joined(expected).find("╔"), std::string::npos) << "the menu has a box:\n" << joined(expected);

    struct Case {
        const char* name;
        std::string locale;
        std::vector<std::string> environment;
    };
    // Declared outside the loop so that the locale outlasts the sessions that load it.
    testing::TempDir locales;
    std::vector<std::string> latin1 = latin1Locale(locales);
    ASSERT_FALSE(latin1.empty()) << "no Latin-1 locale could be made";
    const Case cases[] = {
        {"a Latin-1 locale", "en_US.ISO-8859-1", latin1},
        {"Latin-1 named by KOFFERIX_CHARSET", "C", {"KOFFERIX_CHARSET=ISO-8859-1"}},
        {"ASCII, the terminal not answering the question", "C", {}},
    };
    for (const Case& c : cases) {
        testing::TempDir other;
        auto session = PtySession::spawn({KOFFERIX_BINARY}, inDirectory(other, c.locale, c.environment));
        ASSERT_TRUE(session);
        // Reading as Latin-1 also suits the ASCII case, as the two sets agree below 0x80.
        const std::vector<std::string> shown = menuScreen(*session, true);
        EXPECT_EQ(joined(shown), joined(drawn)) << c.name;
        std::string output = session->output();
        // C3 A9 is one "é" in UTF-8 but two characters in a one-byte set, and Esc [6n asks for the
        // cursor position, so an answer would tell the two apart.
        if (const auto probe = output.find("\xC3\xA9\033[6n"); probe != std::string::npos)
            output.erase(probe, 2);
        EXPECT_EQ(controlBytesIn(output), "") << c.name;
        session->send("e");
        const auto status = session->waitForExit(kPatience);
        ASSERT_TRUE(status) << c.name;
        EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << c.name;
        EXPECT_EQ(controlBytesIn(session->output().substr(output.size() + 2)), "") << c.name;
    }
    utf8->send("e");
    ASSERT_TRUE(utf8->waitForExit(kPatience));
}

TEST(TerminalKinds, Latin1KeysAreTheirCodePageCharactersOrRefused) {
    testing::TempDir dir;
    testing::TempDir locales;
    const std::vector<std::string> latin1 = latin1Locale(locales);
    ASSERT_FALSE(latin1.empty()) << "no Latin-1 locale could be made";
    auto session = PtySession::spawn({KOFFERIX_BINARY}, inDirectory(dir, "en_US.ISO-8859-1", latin1));
    ASSERT_TRUE(session);
    ASSERT_TRUE(session->waitForOutput("xit KOFFERIX", kPatience));
    session->send("c");
    ASSERT_TRUE(session->waitForOutput("Enter the New Data File Name", kPatience));
    session->drain(100ms);
    std::size_t mark = session->output().size();
    session->send("\xE9");  // e acute
    ASSERT_TRUE(session->waitForOutput("\xE9", kPatience, mark));
    // Set after the accepted key, so the bell and the missing echo below belong to the refused
    // one.
    mark = session->output().size();
    session->send("\xA4");  // the currency sign, which the code page lacks
    EXPECT_TRUE(session->waitForOutput("\a", kPatience, mark));
    // Gives a late echo time to arrive before its absence is checked.
    session->drain(100ms);
    EXPECT_EQ(session->output().find("\xA4", mark), std::string::npos);
    const std::vector<std::string> shown = shownRows(latin1ToUtf8(session->output()));
    EXPECT_NE(joined(shown).find("é"), std::string::npos) << joined(shown);
    EXPECT_EQ(controlBytesIn(session->output()), "");
    session->send("\x7F\r");  // the name as it was
    ASSERT_TRUE(session->waitForOutput("xit KOFFERIX", kPatience, mark));
    session->send("e");
    ASSERT_TRUE(session->waitForExit(kPatience));
}

TEST(TerminalKinds, AnswersFromTheTerminalChangeNothing) {
    testing::TempDir dir;
    auto session = PtySession::spawn({KOFFERIX_BINARY}, inDirectory(dir));
    ASSERT_TRUE(session);
    ASSERT_TRUE(session->waitForOutput("xit KOFFERIX", kPatience));
    session->drain(200ms);
    const std::size_t mark = session->output().size();
    session->send(
        "\033[?1;2c\033[>0;276;0c\033[24;1R\033[?6;12;1R\033]11;rgb:0000/0000/0000\033\\"
        "\033]10;rgb:ffff/ffff/ffff\a\033P1$r0m\033\\\033[0n");
    session->drain(500ms);
    const std::string after = session->output().substr(mark);
    // A reply read as keys would show up as a refused menu choice or as a bell.
    EXPECT_EQ(after.find("Invalid Selection"), std::string::npos) << after;
    EXPECT_EQ(after.find('\a'), std::string::npos) << "a bell for an answer";
    session->send("e");
    const auto status = session->waitForExit(kPatience);
    // Also shows that no reply was left half read, waiting to swallow the next key.
    ASSERT_TRUE(status) << "E no longer ends the program";
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
}

TEST(TerminalKinds, KeysInATooSmallWindowDoNothing) {
    testing::TempDir dir;
    PtySession::Options options = inDirectory(dir);
    // Smaller both ways than the 25 by 80 that the window is given later.
    options.rows = 20;
    options.columns = 60;
    auto session = PtySession::spawn({KOFFERIX_BINARY}, options);
    ASSERT_TRUE(session);
    ASSERT_TRUE(session->waitForOutput("KOFFERIX needs a terminal", kPatience));
    session->drain(1s);  // past the banner: the menu is waiting behind the notice
    std::size_t mark = session->output().size();
    session->send("a");
    ASSERT_TRUE(session->waitForOutput("\a", kPatience, mark));
    mark = session->output().size();
    session->send("e");
    ASSERT_TRUE(session->waitForOutput("\a", kPatience, mark));
    // Here running out of time is the success: no status within 500 ms means the program is still
    // running.
    EXPECT_FALSE(session->waitForExit(500ms)) << "E ended the program unseen";

    // Noted before the resize, so the menu has to be drawn in answer to it.
    mark = session->output().size();
    session->resize(25, 80);
    ASSERT_TRUE(session->waitForOutput("xit KOFFERIX", kPatience, mark)) << "the menu is not redrawn";
    session->drain(300ms);
    EXPECT_EQ(session->output().find("Loading Packing Data", mark), std::string::npos) << "A acted unseen";
    // The same key that was refused in the small window now ends the program.
    session->send("e");
    const auto status = session->waitForExit(kPatience);
    ASSERT_TRUE(status);
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
}

}  // namespace
}  // namespace kofferix
