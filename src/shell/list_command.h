// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

#include "console/clock.h"
#include "console/command_outputs.h"
#include "console/file_system.h"
#include "console/text_format.h"
#include "shell/command_io.h"
#include "shell/list_arguments.h"

namespace kofferix {

// What the commands that develop the list without the full screen work with.
struct ListCommandPlatform {
    FileSystem& files;
    Clock& clock;            // the date of the list
    PrinterPorts& printers;  // the ports --print prints on
    CommandOutputs& outputs;
    CommandIo& io;                // its standard error takes the messages
    ForcedEncoding fileEncoding;  // the encoding every data file is read in, when one is set
};

// `kofferix --list DAYS [DATAFILE] [-f FORMAT] [-o FILE]`, `arguments` being the words after
// --list: the list for a trip of DAYS days (taken as the print screen takes the trip length) from
// the packing-data file and the category file read as the print screen reads them, written in
// FORMAT to standard output or to FILE, which it replaces whole. Nothing else is written. Returns 0
// when the list was written, 1 when it was not (said on standard error), 2 on a usage error.
int listCommand(const std::vector<std::string>& arguments, ListCommandPlatform& platform);

// `kofferix --print DAYS [TAIL...]`, `arguments` being the words after --print: the report the
// print screen prints for a trip of DAYS days, with the words after DAYS as the command tail (its
// data file name, a final "2" for the second port), sent to that printer port. Nothing else is
// written. Returns 0 when the printer took the whole report, 1 when it did not (said on standard
// error), 2 on a usage error.
int printCommand(const std::vector<std::string>& arguments, ListCommandPlatform& platform);

}  // namespace kofferix
