// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

#include "console/file_system.h"
#include "platform/system_calls.h"
#include "platform/target_wait.h"

namespace kofferix {

// Where the two printer ports lead: a path (a device, or a file the report is appended to), "|"
// and a command line run by /bin/sh that gets the bytes on its standard input, a path ending in
// ".pdf" that each report replaces as a PDF document, or "cups:" and a print server destination
// (the default one when no name follows) that gets each report as a PDF print job. An empty target
// is not set: the port then leads to its default device where that exists, else to the print
// server's default destination where it has one, else nowhere.
struct PrinterSettings {
    std::array<std::string, 2> targets{};
    // The companion program that makes the PDF documents; empty: the running program's own, where
    // the install puts it or beside the program (findPrintCompanion).
    std::filesystem::path printCompanion{};
    // How long a target may take no byte of a write before the write fails with 24 "Device timeout".
    std::chrono::milliseconds stallLimit{30000};
    // How long finishing a command waits for it to end after its input's end; a command still
    // running then is left running.
    std::chrono::milliseconds commandEndLimit{5000};
    // The parallel ports' devices, the ports' first choice when they are not set.
    std::array<std::string, 2> defaultDevices{"/dev/lp0", "/dev/lp1"};
    // Where each port is set, said where its target is not there ("set KOFFERIX_LPT1").
    std::array<std::string, 2> hints{"set KOFFERIX_LPT1", "set KOFFERIX_LPT2"};
    // Where each port's target was set ("KOFFERIX_LPT1"); empty when it was not set.
    std::array<std::string, 2> sources{};
};

// The settings from KOFFERIX_LPT1 and KOFFERIX_LPT2; a variable unset or empty leaves its port unset.
PrinterSettings printerSettingsFromEnvironment();

// What each port leads to on this machine, one line a port for the usage text: its setting and
// where it was made, or the default it finds now (its device, the print server's default
// destination, or nothing and why). Asks the print server, for a few seconds at most.
std::string printerChoiceText(const PrinterSettings& settings);

// The printer ports as the settings name them; relative paths are taken in `baseDirectory`. The
// system calls on the ports' descriptors come through `calls`, so that tests can inject refusals.
// No write blocks without end: a target that takes nothing is waited for up to the stall limit,
// and the wait ends early when the program must end.
class ConfiguredPrinterPorts final : public PrinterPorts {
public:
    explicit ConfiguredPrinterPorts(PrinterSettings settings, std::filesystem::path baseDirectory = ".",
                                    SystemCalls calls = SystemCalls::real());
    OpenedPort open(int port, const std::string& documentTitle) override;

    // What the waits of the targets opened from now on watch for the program's end: a target that
    // keeps a write waiting when it comes gives kTransferEnded, and a command is no longer waited for.
    void watchForEnd(EndWatch watch);
    // Where the ports say what they left behind (a command still running, with its process id); the
    // targets opened from now on use it. An empty function says nothing.
    void setNote(std::function<void(const std::string&)> note);
    // What shows that a port keeps the program waiting, once the wait has lasted kWaitNoticeDelay,
    // and takes it away when the wait ends; the targets opened from now on use it. Esc stops such
    // a wait where the end watch looks at the keys: the report's write fails with 24 "Device
    // timeout", and a command is left running.
    void setWaitNotice(std::function<void(PrinterWait)> notice);

    // How long a port keeps the program waiting before it says so.
    static constexpr std::chrono::milliseconds kWaitNoticeDelay{1000};

private:
    // A port that is not set: its default device where that exists, else the print server's default
    // destination.
    OpenedPort openDefault(std::size_t slot, const std::string& documentTitle);

    PrinterSettings m_settings;
    std::filesystem::path m_base;
    SystemCalls m_calls;
    EndWatch m_watch;
    std::function<void(const std::string&)> m_note = [](const std::string&) {};
    std::function<void(PrinterWait)> m_waitNotice = [](PrinterWait) {};
};

}  // namespace kofferix
