// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "console/console.h"

namespace kofferix {

// The terminal of a command that runs without one: it shows nothing and no key ever comes.
class SilentTerminal final : public Terminal {
public:
    void present(const ScreenBuffer&, const CursorState&) override {}
    std::optional<Key> readInput(std::optional<std::chrono::milliseconds>) override { return std::nullopt; }
    void beep() override {}
    void discardInput() override {}
};

// A console for the commands that develop and print the list without the full screen: the files,
// the clock and the printer ports are real, the screen is nobody's, and `arguments` are its command
// line.
class CommandConsole {
public:
    CommandConsole(FileSystem& files, Clock& clock, PrinterPorts& printers,
                   std::vector<std::string> arguments = {})
        : console(Platform{m_terminal, clock, files, printers}, std::move(arguments)) {}
    CommandConsole(const CommandConsole&) = delete;
    CommandConsole& operator=(const CommandConsole&) = delete;

private:
    SilentTerminal m_terminal;

public:
    Console console;
};

}  // namespace kofferix
