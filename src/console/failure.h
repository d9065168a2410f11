// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

namespace kofferix {

// The numbered errors the program meets; each has a fixed message text.
namespace error {
inline constexpr int kIllegalFunctionCall = 5;
inline constexpr int kOverflow = 6;
inline constexpr int kSubscriptOutOfRange = 9;
inline constexpr int kDivisionByZero = 11;
inline constexpr int kTypeMismatch = 13;
inline constexpr int kOutOfStringSpace = 14;
inline constexpr int kDeviceTimeout = 24;
inline constexpr int kDeviceFault = 25;
inline constexpr int kOutOfPaper = 27;
inline constexpr int kBadFileNumber = 52;
inline constexpr int kFileNotFound = 53;
inline constexpr int kDeviceIoError = 57;
inline constexpr int kDiskFull = 61;
inline constexpr int kInputPastEnd = 62;
inline constexpr int kBadFileName = 64;
inline constexpr int kDeviceUnavailable = 68;
inline constexpr int kPermissionDenied = 70;
inline constexpr int kDiskNotReady = 71;
inline constexpr int kDiskMediaError = 72;
inline constexpr int kPathFileAccess = 75;
inline constexpr int kPathNotFound = 76;
}  // namespace error

// What a failing operation throws: its error code. The operation has changed nothing.
struct Failure {
    int code;
};

// Throws the failure of an operation with the given error code.
[[noreturn]] void raise(int code);

// The fixed message text of an error code ("Illegal function call" for 5), or "Unprintable error".
std::string_view errorMessage(int code);

// Ends the whole program: thrown by the break keys, by a failure inside the error trap and by a lost
// terminal; only main catches it, closes everything, restores the terminal and exits with `status`.
struct ProgramExit {
    int status;
    std::string diagnostic;  // printed on standard error when not empty
};

// The diagnostic of a program that ends because its terminal went away or it was told to end.
inline constexpr std::string_view kTerminalLostDiagnostic =
    "kofferix: the terminal went away or the program was told to end";

}  // namespace kofferix
