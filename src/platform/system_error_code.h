// SPDX-License-Identifier: MIT
#pragma once

namespace kofferix {

// What was being done when the operating system refused: the same errno value means a different
// error to a file being opened for reading, to one being written, and to a printer.
enum class SystemAction {
    openForReading,  // opening a file to read it
    openExisting,    // opening an existing file to write or append to it
    create,          // creating a file: a new one, or the temporary file of a replacement
    transfer,        // reading, writing, flushing, closing or renaming an open file
    openPrinter,     // opening a printer port's device, file or pipe
    print,           // writing to a printer port that leads to a file, a pipe or a command
    printToDevice,   // writing to a printer port that leads to a device
};

// The program's error code for the errno value `systemError` met during `action`.
int systemErrorCode(int systemError, SystemAction action);

}  // namespace kofferix
