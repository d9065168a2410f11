// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

// Why a printer port failed, in a few words a user reads on the bottom row of the screen or on
// standard error: each names the port's target as its setting wrote it and the first cause.
namespace kofferix {

// What a printer port leads to, as a reason names it.
enum class TargetKind {
    device,   // a path under /dev: "the printer at /dev/lp0"
    file,     // any other path: "lpt1.prn", in quotes
    pipe,     // a named pipe or a socket among the files
    command,  // a command line run by /bin/sh
};

// Why opening `shown` (the setting as written; for a command its command line) failed with the
// errno value `systemError`. `hint` says where the setting is made ("set KOFFERIX_LPT1"); it is given
// where the target is simply not there.
std::string openRefusalReason(TargetKind kind, std::string_view shown, int systemError,
                              std::string_view hint);

// Why `shown` is refused: it is, or lies behind, a link another user made in a shared folder, which
// would lead the report where that user chose.
std::string foreignLinkReason(std::string_view shown);

// Why `shown` is no target at all: a folder, or a command line with no command.
std::string notATargetReason(TargetKind kind, std::string_view shown);

// Why a write to `shown` failed with the program's error `code` and the errno value `systemError`
// (0 where no system call refused: the target took nothing, or nothing for `stallLimit`; ECANCELED
// where the user gave up the wait).
std::string writeRefusalReason(TargetKind kind, std::string_view shown, int code, int systemError,
                               std::chrono::milliseconds stallLimit);

// Why the print command `command` failed when it ended, from its wait status (nothing when it could
// not be waited for).
std::string commandEndReason(std::string_view command, std::optional<int> waitStatus);

// "5 s", or "250 ms" for a time of no whole seconds.
std::string durationText(std::chrono::milliseconds length);

}  // namespace kofferix
