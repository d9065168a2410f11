// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kofferix {

// Where the commands that run without the full screen (--check, --edit) write and read: standard
// output, standard error, and lines typed at the terminal.
class CommandIo {
public:
    virtual ~CommandIo() = default;
    // Writes `text` on standard output.
    virtual void out(std::string_view text) = 0;
    // Writes `text` on standard error.
    virtual void err(std::string_view text) = 0;
    // One line typed at the terminal, without its line end; empty at the end of the input.
    virtual std::optional<std::string> readLine() = 0;
};

// The standard streams of the process.
class StdioCommandIo final : public CommandIo {
public:
    void out(std::string_view text) override;
    void err(std::string_view text) override;
    std::optional<std::string> readLine() override;
};

}  // namespace kofferix
