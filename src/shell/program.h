// SPDX-License-Identifier: MIT
#pragma once

#include <string>

namespace kofferix {

struct App;
struct UnprintedReport;

// The packing-data file name that a command tail names: its first word when the tail is longer than
// one character and does not begin with "2", otherwise "KOFFERIX.DAT".
std::string dataFileNameFromTail(const std::string& tail);

// Runs the program: start-up, then the loop of screens until "E". Returns the exit status; the break
// keys and fatal failures end it by ProgramExit, which the caller handles.
int runProgram(App& app);

// The line standard error gets, once the program has ended, for a report that did not reach its
// printer: "kofferix: the packing list of 14:02 was not printed: " and the reason.
std::string unprintedReportLine(const UnprintedReport& report);

}  // namespace kofferix
