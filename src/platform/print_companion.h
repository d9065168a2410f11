// SPDX-License-Identifier: MIT
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "console/file_system.h"
#include "console/print_companion_protocol.h"

namespace kofferix {

// A document the companion makes of a report: a PDF file, or a job for a print server destination.
struct CompanionDocument {
    enum class Kind { pdfFile, printQueue };
    Kind kind;
    // The absolute path of the PDF file, or the destination's name ("" for the default one).
    std::string target;
};

// What a port's setting asks of the companion, if anything: "cups:" or "cups:NAME" (the prefix in
// any case) is a print server destination, a path ending in ".pdf" (any case) a PDF file, taken in
// `baseDirectory` when relative.
std::optional<CompanionDocument> companionDocumentFor(const std::string& setting,
                                                      const std::filesystem::path& baseDirectory);

// The companion of a program in `programDirectory`: in the folder the install puts it in,
// `installedFrom` taken from `programDirectory` (libexec/kofferix beside the program's bin/), else
// beside the program, where the build leaves it; empty when neither has it.
std::filesystem::path findPrintCompanion(const std::filesystem::path& programDirectory,
                                         const std::filesystem::path& installedFrom);

// The companion of the running program, installed or in the build; empty when there is none.
std::filesystem::path findPrintCompanion();

// Starts the companion `program` for the document titled `title` (code page 437) and waits, for a
// few seconds at most, until it has checked its target. The target then takes the report's bytes;
// its endInput waits, again for a few seconds at most, until the document is made and sent, and
// returns the companion's code. Error 68 when the companion cannot be started, a library it needs
// is missing, it finds no font, or its target cannot be reached.
OpenedPort openCompanion(const CompanionDocument& document, const std::string& title,
                         const std::filesystem::path& program);

// The print server's default destination as the companion finds it: its name, or (with the name
// empty) why there is none to be had: the server has none, is not running, does not answer, the
// companion is missing.
struct DefaultQueue {
    std::string name;
    std::string reason;
};

// Asks the companion `program` for the print server's default destination, waiting a few seconds
// at most.
DefaultQueue defaultPrintQueue(const std::filesystem::path& program);

}  // namespace kofferix
