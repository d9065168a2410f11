// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "console/file_system.h"

namespace kofferix {

// Where a command that runs without the full screen sends a document it makes: standard output, or
// a file that the document replaces whole.
class CommandOutputs {
public:
    virtual ~CommandOutputs() = default;
    // Whether standard output is a terminal.
    virtual bool standardOutputIsTerminal() = 0;
    // Standard output, taking the bytes as they are written.
    virtual Opened<OutputTarget> openStandardOutput() = 0;
    // The file `path`, replaced whole by the bytes written when the target is finished, as a PDF
    // printer port replaces its document: a reader sees the old file or the whole new one, and the
    // file keeps its permissions. 68 when `path` names something other than a regular file or no
    // new file can be made beside it.
    virtual Opened<OutputTarget> openReplacing(const std::string& path) = 0;
    // A PDF document of the report written to the target, titled `documentTitle` (code page 437), made
    // as a PDF printer port makes it: into the file `path`, replaced whole as openReplacing does, or
    // onto standard output when `path` is empty. 68 when it cannot be made.
    virtual Opened<OutputTarget> openPdf(const std::string& path, const std::string& documentTitle) = 0;
};

}  // namespace kofferix
