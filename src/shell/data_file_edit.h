// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "console/editor_host.h"
#include "console/file_system.h"
#include "console/text_format.h"
#include "shell/command_io.h"

namespace kofferix {

// `kofferix --edit [DATAFILE]`: the packing-data file (KOFFERIX.DAT when `name` is empty; created
// empty when missing), or the category file when it is the one named, is copied in UTF-8 with line
// feeds alone to a scratch file named after it and opened in the editor (every file read in the
// `forced` encoding when one is set); when the editor ends well the copy is checked as --check
// checks, problems are listed and the user chooses to edit again (at the line of the first problem,
// in an editor that takes "+LINE"), write anyway or quit; the text is then written back in the
// file's own encoding and line ends through the backup and the atomic replacement, unless it is
// unchanged. The copy stays, and the user is told where, whenever the edits in it reach no file: on
// quitting, when the editor fails, when the file was changed meanwhile or cannot be written. Other
// programs' add-items screens are kept off the file meanwhile. Returns 0 when written or nothing was
// to be written, 1 when the user quit, the editor failed or the file was changed meanwhile, 2 when
// the file cannot be read or written.
int editDataFile(FileSystem& files, EditorHost& editor, const std::string& name, CommandIo& io,
                 ForcedEncoding forced = {});

}  // namespace kofferix
