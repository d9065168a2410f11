// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <utility>

namespace kofferix {

// What the keyboard delivers, from the terminal through the console's queue to the line editor.
// An ordinary key carries its text: one byte, or the byte 0 followed by the PC scan code for an
// extended key (F1 is 0, 59). Ctrl-Break, an interrupt from outside the keyboard (in an entry it is
// the break, elsewhere it ends the program as a termination request does) and the loss of the
// terminal (hang-up, end of input, termination request) carry no text. A paste (text the terminal
// marks as pasted) is one key carrying all its characters, in code page 437: it is not typing.
struct Key {
    enum class Kind { ordinary, ctrlBreak, interrupt, terminalLost, paste };
    Kind kind = Kind::ordinary;
    std::string text;

    static Key typed(std::string text) { return {Kind::ordinary, std::move(text)}; }
    static Key extended(int scanCode) { return typed(std::string{'\0', static_cast<char>(scanCode)}); }
    static Key ctrlBreak() { return {Kind::ctrlBreak, {}}; }
    static Key interrupt() { return {Kind::interrupt, {}}; }
    static Key terminalLost() { return {Kind::terminalLost, {}}; }
    static Key pasted(std::string text) { return {Kind::paste, std::move(text)}; }

    bool isBreak() const { return kind == Kind::ctrlBreak; }
    bool isInterrupt() const { return kind == Kind::interrupt; }
    bool isTerminalLost() const { return kind == Kind::terminalLost; }
    bool isPaste() const { return kind == Kind::paste; }
    friend bool operator==(const Key&, const Key&) = default;
};

}  // namespace kofferix
