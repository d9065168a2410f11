// SPDX-License-Identifier: MIT
#include "shell/menu.h"

#include <array>
#include <string>
#include <string_view>

#include "console/screen_steps.h"
#include "console/textconv.h"
#include "shell/app.h"

namespace kofferix {

namespace {
// These bytes are the block and double-line characters of code page 437, one byte to a screen
// column, so string lengths here are also widths on the screen.
constexpr char kFullBlock = '\xDB';
constexpr char kUpperHalf = '\xDF';
constexpr char kLowerHalf = '\xDC';
constexpr char kDoubleHorizontal = '\xCD';
constexpr std::string_view kDoubleVertical = "\xBA";

// One corner, 34 fill characters and the other corner make 36 columns, the width boxLine also
// gives; the two must change together.
std::string boxEdge(char left, char fill, char right) {
    return left + std::string(34, fill) + right;
}

// The border, four blanks and the label are padded, or cut, to 35 columns before the closing
// border. With the box at column 22 the label begins at column 27, leaving column 26 blank for the
// coloured first letter of its word.
std::string boxLine(std::string_view label) {
    std::string line = std::string(kDoubleVertical) + "    " + std::string(label);
    line.resize(35, ' ');
    return line + std::string(kDoubleVertical);
}

// The row is an absolute screen row: the box starts on row 6, so its third line, "dd New Items to
// Packing Data", is on row 8, where the "A" goes.
struct MenuLetter {
    int row;
    int foreground;
    const char* letter;
};

// The four coloured letters, in the order they are written.
constexpr std::array<MenuLetter, 4> kLetters{{{8, 9, "A"}, {10, 6, "C"}, {12, 2, "P"}, {14, 4, "E"}}};
}  // namespace

void aboutBox(App& app) {
    Console& console = app.console;
    ErrorTrap& trap = app.trap;
    // The about box's steps are in the region of the screen frames.
    const auto step = [&trap](auto&& body) { trap.step(Region::frames, body); };
    // The frame is drawn before the texts, since its side rows print 37 blanks that would wipe
    // them out. It covers columns 20 to 58 and rows 2 to 11, and the texts must stay inside it.
    step([&] { console.clearScreen(); });
    step([&] {
        console.locate(2, 1);
        console.setColor(9, 0);
    });
    step([&] {
        console.tabTo(20);
        console.printLine(kFullBlock + std::string(37, kUpperHalf) + kFullBlock);
    });
    for (int side = 1; side <= 8; ++side) {
        step([&] {
            console.tabTo(20);
            console.printLine(kFullBlock + std::string(37, ' ') + kFullBlock);
        });
    }
    step([&] {
        console.tabTo(20);
        console.printLine(kFullBlock + std::string(37, kLowerHalf) + kFullBlock);
    });
    step([&] {
        console.locate(3, 34);
        console.setColor(15, 0);
        console.printText("KOFFERIX.EXE");
    });
    step([&] {
        console.locate(4, 37);
        console.setColor(15, 4);
        console.printText(" 1.0 ");
    });
    step([&] {
        console.locate(6, 28);
        console.setColor(11, 0);
        console.printText("Trip Packing-List Utility");
    });
    step([&] {
        console.setColor(10, 0);
        console.locate(8, 31);
        console.printText("Pack once, forget nothing");
        console.locate(9, 32);
        console.printText("Lists for trips of any");
        console.locate(10, 33);
        console.printText("length, in two columns");
    });
    step([&] { console.setColor(7, 0); });
}

MenuChoice mainMenu(App& app) {
    Console& console = app.console;
    ErrorTrap& trap = app.trap;
    titleBanner(console, trap);
    trap.step([&] {
        console.locate(6, 1);
        console.setColor(15, 0);
    });
    const std::array<std::string, 11> box{
        boxEdge('\xC9', kDoubleHorizontal, '\xBB'),
        boxLine(""),
        boxLine("dd New Items to Packing Data"),
        boxLine(""),
        boxLine("hange Data File Name"),
        boxLine(""),
        boxLine("rint Packing List for Trip"),
        boxLine(""),
        boxLine("xit KOFFERIX"),
        boxLine(""),
        boxEdge('\xC8', kDoubleHorizontal, '\xBC'),
    };
    for (const auto& line : box) {
        trap.step([&] {
            console.tabTo(22);
            console.printLine(line);
        });
    }
    // The letters come after the box, whose blanks would otherwise cover them. Each lands in
    // column 26, just before its label, so that "P" and "rint Packing List for Trip" read as one
    // phrase.
    for (const auto& letter : kLetters) {
        trap.step([&] {
            console.setColor(letter.foreground, 0);
            console.locate(letter.row, 26);
            console.printLine(letter.letter);
        });
    }
    trap.step([&] { console.setColor(7, 0); });
    for (;;) {
        std::string key;
        // Upper case lets "a" choose the same as "A". An empty key matches no letter and gets the
        // message below.
        trap.step([&] { key = upperCase(console.waitKey()); });
        if (key == "A") return MenuChoice::addItems;
        if (key == "C") return MenuChoice::changeFile;
        if (key == "P") return MenuChoice::printList;
        if (key == "E") return MenuChoice::exit;
        // The message stands on row 18, clear of the box that ends on row 16. The colours go back
        // to 7 on 0 before the pause, so that the 40 blanks that cover the 32-character message
        // afterwards do not leave its background behind.
        trap.step([&] {
            console.setColor(15, 4);
            console.locate(18, 24);
            console.beep();
            console.printLine(" Invalid Selection -- Try Again ");
            console.setColor(7, 0);
            console.pauseSeconds(1.5F);
            console.locate(18, 24);
            console.printLine(repeatChar(40, 32));
        });
    }
}

}  // namespace kofferix
