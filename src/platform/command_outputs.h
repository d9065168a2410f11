// SPDX-License-Identifier: MIT
#pragma once

#include <filesystem>
#include <string>

#include "console/command_outputs.h"
#include "platform/system_calls.h"

namespace kofferix {

// Standard output and the files of this system as the places a command sends its documents to.
// Relative paths are taken in `baseDirectory`; PDF documents are made by the companion
// `printCompanion` (empty: the one beside the running program, else the one on PATH), as the PDF
// printer ports make them; standard output is the descriptor `standardOutput`. A file behind a link
// another user planted in a shared folder is refused as the printer ports refuse it, with 70; the
// system calls of that check come through `calls`.
class PosixCommandOutputs final : public CommandOutputs {
public:
    explicit PosixCommandOutputs(std::filesystem::path baseDirectory = ".",
                                 std::filesystem::path printCompanion = {}, int standardOutput = 1,
                                 SystemCalls calls = SystemCalls::real());
    bool standardOutputIsTerminal() override;
    Opened<OutputTarget> openStandardOutput() override;
    Opened<OutputTarget> openReplacing(const std::string& path) override;
    Opened<OutputTarget> openPdf(const std::string& path, const std::string& documentTitle) override;

private:
    std::filesystem::path m_base;
    std::filesystem::path m_companion;
    int m_standardOutput;
    SystemCalls m_calls;
};

}  // namespace kofferix
