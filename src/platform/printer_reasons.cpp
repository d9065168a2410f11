// SPDX-License-Identifier: MIT
#include "platform/printer_reasons.h"

#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "console/failure.h"
#include "console/textconv.h"

namespace kofferix {

namespace {
// How a reason names the target: the printer at a device, a file or pipe in quotes, the command.
std::string named(TargetKind kind, std::string_view shown) {
    switch (kind) {
        case TargetKind::device:
            return concatenated({"the printer at ", shown});
        case TargetKind::command:
            return concatenated({"the print command \"", shown, "\""});
        case TargetKind::file:
        case TargetKind::pipe:
            // Files and pipes leave the switch for the quoted form below, so "lpt1.prn" is shown
            // with its quotes and no other words.
            break;
    }
    return concatenated({"\"", shown, "\""});
}

// The system's own words for an errno value, from a small letter.
std::string systemWords(int systemError) {
    std::string words = std::strerror(systemError);
    // The first letter is lowered only when the character after it sorts above 'Z', as small
    // letters do: "No such file or directory" becomes "no such file or directory", while "I/O
    // error" keeps its capital because '/' sorts lower.
    if (!words.empty() && words[0] >= 'A' && words[0] <= 'Z' && (words.size() < 2 || words[1] > 'Z'))
        words[0] = static_cast<char>(words[0] - 'A' + 'a');
    return words;
}

// The folder a path names its file in, as the setting wrote it ("." for a bare name).
std::string_view folderOf(std::string_view shown) {
    const std::size_t slash = shown.find_last_of('/');
    if (slash == std::string_view::npos) return ".";
    // A slash at the very start is kept, since cutting before it would leave nothing: "/out.prn"
    // gives "/", "spool/out.prn" gives "spool".
    return slash == 0 ? shown.substr(0, 1) : shown.substr(0, slash);
}
}  // namespace

std::string durationText(std::chrono::milliseconds length) {
    const auto count = length.count();
    // Only whole seconds are shortened: 5000 gives "5 s", 1500 stays "1500 ms", and 0 gives "0 s".
    const bool seconds = count % 1000 == 0;
    return concatenated({std::to_string(seconds ? count / 1000 : count), seconds ? " s" : " ms"});
}

std::string openRefusalReason(TargetKind kind, std::string_view shown, int systemError,
                              std::string_view hint) {
    switch (kind) {
        case TargetKind::device:
            if (systemError == ENOENT || systemError == ENXIO || systemError == ENODEV) {
                if (hint.empty()) return concatenated({"no printer at ", shown});
                return concatenated({"no printer at ", shown, " (", hint, ")"});
            }
            if (systemError == EACCES || systemError == EPERM)
                return concatenated({"no permission to use ", named(kind, shown)});
            if (systemError == EBUSY) return concatenated({named(kind, shown), " is in use"});
            break;
        case TargetKind::file:
        case TargetKind::pipe:
            // Both values are blamed on the folder, not on the file: "spool/out.prn" gives: folder
            // "spool" not found.
            if (systemError == ENOENT || systemError == ENOTDIR)
                return concatenated({"folder \"", folderOf(shown), "\" not found"});
            if (systemError == EACCES || systemError == EPERM || systemError == EROFS)
                return concatenated({"no permission to write \"", shown, "\""});
            if (systemError == EISDIR) return notATargetReason(kind, shown);
            // ENXIO is what a non-blocking open for writing gives on a named pipe that has no
            // reader.
            if (systemError == ENXIO) return concatenated({"nothing reads the pipe \"", shown, "\""});
            break;
        case TargetKind::command:
            return concatenated({"cannot start ", named(kind, shown), ": ", systemWords(systemError)});
    }
    // Device, file and pipe errors with no wording of their own leave the switch and end here with
    // the system's words.
    return concatenated({"cannot open \"", shown, "\": ", systemWords(systemError)});
}

std::string foreignLinkReason(std::string_view shown) {
    return concatenated({"\"", shown, "\" leads through another user's link in a shared folder"});
}

std::string notATargetReason(TargetKind kind, std::string_view shown) {
    if (kind == TargetKind::command) return "no command after \"|\"";
    return concatenated({"\"", shown, "\" is a folder"});
}

std::string writeRefusalReason(TargetKind kind, std::string_view shown, int code, int systemError,
                               std::chrono::milliseconds stallLimit) {
    // Most reasons are the target's name between a lead and a tail.
    std::string_view lead;
    // These are views, so text built at run time has to stay in `words`, which lives until the
    // return; changing `words` after `tail` points at it could leave `tail` dangling.
    std::string_view tail;
    std::string words;
    switch (code) {
        case error::kDeviceTimeout:
            if (systemError == ECANCELED) {
                lead = "the wait for ";
                tail = " was given up (Esc)";
            } else if (systemError == 0 || systemError == EAGAIN || systemError == EWOULDBLOCK) {
                // With a stall limit of 30000 ms this reads "the printer at /dev/lp0 took nothing
                // for 30 s".
                words = concatenated({" took nothing for ", durationText(stallLimit)});
                tail = words;
            } else {
                // Any other errno value is a timeout the system itself reported, so the stall
                // limit is not mentioned.
                tail = " timed out";
            }
            break;
        case error::kOutOfPaper:
            tail = " is out of paper";
            break;
        case error::kDeviceFault:
            tail = " reports a fault";
            break;
        case error::kDiskFull:
            // Both disk reasons return at once because the target is not their subject, so they do
            // not fit the lead, name and tail pattern.
            if (systemError == EFBIG) return concatenated({"\"", shown, "\" may grow no larger"});
            return concatenated({"the disk is full (\"", shown, "\")"});
        default:
            // The command has to be tested before the general EPIPE case, which would otherwise
            // take it and speak of a missing reader.
            if (systemError == EPIPE && kind == TargetKind::command) {
                tail = " stopped reading";
            } else if (systemError == EPIPE) {
                lead = "nothing reads ";
                tail = " any more";
            } else if (systemError == 0) {
                // Zero is handled apart because the system's words for it describe success.
                tail = " took nothing";
            } else {
                lead = "cannot write to ";
                words = concatenated({": ", systemWords(systemError)});
                tail = words;
            }
            break;
    }
    return concatenated({lead, named(kind, shown), tail});
}

std::string commandEndReason(std::string_view command, std::optional<int> waitStatus) {
    // This wording stays for a status that is neither an exit nor a signal.
    std::string_view what = " failed";
    std::string number;
    std::string_view after;
    if (!waitStatus) {
        what = " could not be waited for";
    } else if (WIFEXITED(*waitStatus)) {
        const int exitCode = WEXITSTATUS(*waitStatus);
        // By shell convention 127 means the command was not found and 126 that it could not be
        // executed. Other numbers keep " failed", even 0, so success has to be ruled out before
        // the call.
        if (exitCode == 126 || exitCode == 127) what = " could not be run";
        number = concatenated({" (exit status ", std::to_string(exitCode)});
        after = ")";
    } else if (WIFSIGNALED(*waitStatus)) {
        what = " was ended by signal ";
        number = std::to_string(WTERMSIG(*waitStatus));
    }
    return concatenated({named(TargetKind::command, command), what, number, after});
}

}  // namespace kofferix
