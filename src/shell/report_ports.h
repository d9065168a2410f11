// SPDX-License-Identifier: MIT
#pragma once

#include <memory>
#include <string>

#include "console/command_outputs.h"
#include "console/file_system.h"

namespace kofferix {

// Printer ports that note the first refusal of the ports they lead to, so that a command knows
// whether its report reached the port whole.
class WatchedPorts final : public PrinterPorts {
public:
    explicit WatchedPorts(PrinterPorts& ports) : m_ports(ports) {}
    // Opens the port of `ports`, its target's refusals noted.
    OpenedPort open(int port, const std::string& documentTitle) override;
    // The first error code a port gave, or 0.
    int failure() const { return m_failure; }

private:
    class Target;
    int note(int code);

    PrinterPorts& m_ports;
    int m_failure = 0;
};

// A printer port that keeps every byte of the reports it gets in `bytes`.
class KeepingPorts final : public PrinterPorts {
public:
    // A target that adds each write to `bytes`.
    OpenedPort open(int port, const std::string& documentTitle) override;
    std::string bytes;
};

// A printer port that makes each report a PDF document, as a printer setting ending in ".pdf" does:
// in the file `path`, or on standard output when `path` is empty.
class PdfPorts final : public PrinterPorts {
public:
    PdfPorts(CommandOutputs& outputs, std::string path) : m_outputs(outputs), m_path(std::move(path)) {}
    // The document's target, titled `documentTitle`.
    OpenedPort open(int port, const std::string& documentTitle) override;

private:
    CommandOutputs& m_outputs;
    std::string m_path;
};

}  // namespace kofferix
