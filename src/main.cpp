// SPDX-License-Identifier: MIT
// KOFFERIX: builds the platform objects and the application, runs the screens, and gives the
// terminal back on every way out.
#include <chrono>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "console/failure.h"
#include "console/text_format.h"
#include "platform/command_outputs.h"
#include "platform/data_file_settings.h"
#include "platform/posix_editor_host.h"
#include "platform/posix_file_system.h"
#include "platform/posix_terminal.h"
#include "platform/printer_ports.h"
#include "platform/settings_file.h"
#include "platform/system_clock.h"
#include "shell/app.h"
#include "shell/command_io.h"
#include "shell/command_line.h"
#include "shell/data_file_check.h"
#include "shell/data_file_edit.h"
#include "shell/list_command.h"
#include "shell/printer_wait.h"
#include "shell/program.h"
#include "shell/usage_text.h"
#include "terminal/input_decoder.h"

int main(int argc, char** argv) {
    using namespace kofferix;

    std::vector<std::string> arguments(argv + 1, argv + argc);
    const CommandLine commandLine = parseCommandLine(arguments);
    switch (commandLine.command) {
        case Command::help: {
            std::fputs(kUsageText, stdout);
            // What follows may wait on the print server for a moment: the rest is read meanwhile.
            std::fflush(stdout);
            SettingsRead settings = readSettingsFile(settingsFilePath(), homeDirectory());
            // A settings file the program would not start with is said, and left out.
            const std::string file = settingsFileText(settings);
            if (!settings.error.empty()) settings.settings = FileSettings{};
            std::printf("%s  settings file: %s\n%s", kPrinterChoiceHeading, file.c_str(),
                        printerChoiceText(printerSettingsFrom(settings.settings)).c_str());
            return 0;
        }
        case Command::version:
            std::printf("%s\n", kVersionLine);
            return 0;
        case Command::usage:
            std::fprintf(stderr, "kofferix: unknown option %s\nTry 'kofferix --help' for more.\n",
                         commandLine.word.c_str());
            return 2;
        case Command::check:
        case Command::edit:
        case Command::list:
        case Command::print:
        case Command::run:
            break;
    }

    // The character set every data file is read and written in, when one is set.
    const std::string charsetName = fileCharsetFromEnvironment();
    const ForcedEncoding fileEncoding = textEncodingNamed(charsetName);
    if (!charsetName.empty() && !fileEncoding) {
        std::fprintf(stderr,
                     "kofferix: KOFFERIX_FILE_CHARSET=%s is no character set it knows (CP437, UTF-8, "
                     "WINDOWS-1252)\n",
                     charsetName.c_str());
        return 2;
    }
    if (commandLine.command == Command::check) {
        PosixFileSystem files;
        StdioCommandIo io;
        return checkDataFiles(files, commandLine.file, io, fileEncoding);
    }
    if (commandLine.command == Command::edit) {
        PosixFileSystem files;
        PosixEditorHost editor(editorFromEnvironment(), scratchDirectoryFromEnvironment());
        StdioCommandIo io;
        return editDataFile(files, editor, commandLine.file, io, fileEncoding);
    }
    // The settings file names the printer ports and the terminal's character set; one the program
    // cannot use stops it before anything else is done.
    const SettingsRead settings = readSettingsFile(settingsFilePath(), homeDirectory());
    if (!settings.error.empty()) {
        std::fprintf(stderr, "kofferix: %s\n", settings.error.c_str());
        return 2;
    }
    if (commandLine.command == Command::list || commandLine.command == Command::print) {
        PosixFileSystem files;
        SystemClock clock;
        ConfiguredPrinterPorts printers(printerSettingsFrom(settings.settings));
        PosixCommandOutputs outputs;
        StdioCommandIo io;
        // A print command still running when its port is closed is named here, there being no log.
        printers.setNote([&io](const std::string& text) { io.err("kofferix: " + text + "\n"); });
        ListCommandPlatform platform{files, clock, printers, outputs, io, fileEncoding};
        return commandLine.command == Command::list ? listCommand(commandLine.arguments, platform)
                                                    : printCommand(commandLine.arguments, platform);
    }

    auto opened = PosixTerminal::open(charsetFrom(settings.settings));
    if (!opened.terminal) {
        std::fprintf(stderr, "%s\n", opened.error.c_str());
        return 1;
    }

    SystemClock clock;
    PosixFileSystem files;
    ConfiguredPrinterPorts printers(printerSettingsFrom(settings.settings));
    int status = 1;
    std::string diagnostic;
    // Said on standard error once the terminal is given back, where a script or the user sees it.
    std::vector<std::string> unprinted;
    {
        // A pause goes on after a stop for the time it still had.
        opened.terminal->whenBack([&clock](std::chrono::milliseconds away) { clock.leaveOut(away); });
        App app(Platform{*opened.terminal, clock, files, printers}, std::move(arguments));
        app.state.fileEncoding = fileEncoding;
        // A printer that keeps the program waiting gives way when the terminal goes or SIGTERM comes;
        // a print command that outlasts its wait is named in the error log.
        EndWatch watch = opened.terminal->endWatch();
        PosixTerminal& terminal = *opened.terminal;
        // While a printer holds the program, the keys typed are taken as they come: Esc ends the
        // wait, every other key is refused (none acts unseen once the printer lets go).
        watch.escapeTyped = [&terminal] {
            bool escape = false;
            bool refused = false;
            for (auto key = terminal.readInput(2 * kKeyWait); key;
                 key = terminal.readInput(std::chrono::milliseconds{0})) {
                if (key->isTerminalLost() || key->text == "\x1b") {
                    escape = true;  // a terminal lost also ends the wait; its next read ends the program
                    break;
                }
                refused = true;
            }
            if (refused && !escape) terminal.beep();
            return escape;
        };
        printers.watchForEnd(watch);
        printers.setNote([&app](const std::string& text) { app.trap.note(text); });
        printers.setWaitNotice([&app](PrinterWait wait) { showPrinterWait(app.console, wait); });
        try {
            status = runProgram(app);
        } catch (const ProgramExit& exit) {
            status = exit.status;
            diagnostic = exit.diagnostic;
        } catch (const Failure& failure) {
            diagnostic = "kofferix: " + std::string(errorMessage(failure.code));
        } catch (const std::exception& problem) {
            diagnostic = std::string("kofferix: ") + problem.what();
        }
        app.console.closeAllFilesQuietly();
        for (const UnprintedReport& report : app.console.unprintedReports())
            unprinted.push_back(unprintedReportLine(report));
        printers.setNote({});
        printers.setWaitNotice({});
        printers.watchForEnd({});
    }
    // The terminal is given back before anything is printed, and nothing is printed on a terminal
    // that is gone.
    const bool silent = opened.terminal->standardErrorLost();
    opened.terminal.reset();
    if (!silent) {
        for (const std::string& line : unprinted)
            std::fprintf(stderr, "%s\n", line.c_str());
    }
    if (!diagnostic.empty() && !silent) std::fprintf(stderr, "%s\n", diagnostic.c_str());
    return status;
}
