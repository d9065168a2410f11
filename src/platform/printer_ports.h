#pragma once

#include <array>
#include <filesystem>
#include <string>

#include "console/file_system.h"
#include "platform/system_calls.h"

namespace kofferix {

// Where the two printer ports lead: a path (a device, or a file the report is appended to), "|"
// and a command line run by /bin/sh that gets the bytes on its standard input, a path ending in
// ".pdf" that each report replaces as a PDF document, or "cups:" and a print server destination
// (the default one when no name follows) that gets each report as a PDF print job.
struct PrinterSettings {
    std::array<std::string, 2> targets{"/dev/lp0", "/dev/lp1"};
    // The companion program that makes the PDF documents; empty: the one beside the running
    // program, else the one on PATH.
    std::filesystem::path printCompanion{};
};

// The settings from KOFFERIX_LPT1 and KOFFERIX_LPT2, each defaulting to the parallel port.
PrinterSettings printerSettingsFromEnvironment();

// The printer ports as the settings name them; relative paths are taken in `baseDirectory`. The
// system calls on the ports' descriptors come through `calls`, so that tests can inject refusals.
class ConfiguredPrinterPorts final : public PrinterPorts {
public:
    explicit ConfiguredPrinterPorts(PrinterSettings settings, std::filesystem::path baseDirectory = ".",
                                    SystemCalls calls = SystemCalls::real());
    Opened<OutputTarget> open(int port, const std::string& documentTitle) override;

private:
    PrinterSettings m_settings;
    std::filesystem::path m_base;
    SystemCalls m_calls;
};

}  // namespace kofferix
