// SPDX-License-Identifier: MIT
#pragma once

#include <string_view>

namespace kofferix {

// What the program and its print companion say to each other: the companion's name, the options
// the program starts it with, and the byte it answers once its target is there. The exit codes are
// the program's own (console/failure.h). Why it failed, it says on its standard error in a line that
// begins with its name, a colon and a blank ("kofferix-print: print queue "office" unknown"); the
// last such line is the reason.
namespace companion {

// The companion program that makes a report's PDF and sends it to the print server, so that the
// program itself never loads the libraries for that.
inline constexpr const char* kProgramName = "kofferix-print";

// "--pdf FILE": the document is a PDF file.
inline constexpr std::string_view kPdfOption = "--pdf";
// "--queue DESTINATION": the document is a job for that print server destination ("" for the
// default one).
inline constexpr std::string_view kQueueOption = "--queue";
// "--title TITLE": the document's title, in code page 437.
inline constexpr std::string_view kTitleOption = "--title";
// "--signal-ready": the companion writes kReady to its standard output once its target has been
// checked, before it reads the report.
inline constexpr std::string_view kSignalReadyOption = "--signal-ready";
inline constexpr char kReady = 'R';
// "--default-queue": the companion writes the name of the print server's default destination and a
// line end to its standard output and exits 0; it reads no report.
inline constexpr std::string_view kDefaultQueueOption = "--default-queue";

// The reason the companion gives when the print server has no default destination: where the
// program chose the default destination itself, this means that no printer is chosen at all.
inline constexpr std::string_view kNoDefaultQueue = "the print server has no default queue";

}  // namespace companion
}  // namespace kofferix
