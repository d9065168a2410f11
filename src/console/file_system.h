// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>

// The files and printer ports behind the program's channels. Every refusal of the operating system
// arrives as the program's own error code (53 "File not found", 61 "Disk full" and so on), never as
// an errno value, so that the layers above only ever raise it.
namespace kofferix {

// The result of one read or write: how many bytes moved, and the error code that stopped it (0 = none).
struct TransferResult {
    std::size_t count = 0;
    int error = 0;
};

// The `error` of a transfer that stopped because the program must end: its terminal went away or it
// was told to end while a slow target kept the transfer waiting. It is no error code of the
// program: the channel ends the program on it.
inline constexpr int kTransferEnded = -1;

// What tells one state of a file from another: which file it is, its size and its last change. Two
// stamps of a file that nobody changed in between are equal; the stamp of a missing file is empty.
// A same-size rewrite that sets the time back has an equal stamp: a change check compares the bytes
// too (sameFileAndSize).
struct FileStamp {
    bool exists = false;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t size = 0;
    std::int64_t modifiedNs = 0;
    friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

// Whether two stamps are of the same file with the same size (or both of no file).
inline bool sameFileAndSize(const FileStamp& a, const FileStamp& b) {
    return a.exists == b.exists && a.device == b.device && a.inode == b.inode && a.size == b.size;
}

// A file opened for reading.
class InputFile {
public:
    virtual ~InputFile() = default;
    // Reads up to `buffer.size()` bytes; a count of 0 with no error is the end of the file.
    virtual TransferResult read(std::span<char> buffer) = 0;
    // The stamp of the file as it was opened; empty where the file has none (a file in memory).
    virtual FileStamp stamp() const { return {}; }
};

// Why a file was refused beside its error code, where the user is told more than the code says.
enum class FileRefusal {
    none,
    notRegularFile,  // a device, a pipe or a socket stands under the name: it holds no list
    noSafeWay,       // the file must be rewritten in place and no backup copy can be made first
    foreignLink,     // a link another user made in a shared folder: not followed (70)
};

// A byte target: a file opened for writing or appending, a printer port.
class OutputTarget {
public:
    virtual ~OutputTarget() = default;
    // Writes the bytes; when fewer than all are written, `error` says why.
    virtual TransferResult write(std::string_view bytes) = 0;
    // Says that nothing more will be written before `finish`: a command gets the end of its input
    // and can finish its work; a target that makes a document of the bytes makes it and sends it
    // now, and returns 0 or the error code that stopped it (its finish then returns 0). Other
    // targets need nothing and return 0.
    virtual int endInput() { return 0; }
    // Finishes the target: flushes, puts a replaced file in place, collects a command's status.
    // Returns 0 or the error code. Destroying a target that was not finished discards what a
    // replacing file held and leaves the old file as it was.
    virtual int finish() = 0;
    // After a `finish` that replaced a file: the error code that kept the replaced file from being
    // kept as its backup, or 0. It stopped nothing.
    virtual int backupError() const { return 0; }
    // After a `finish` that failed: why, where the error code alone does not say.
    virtual FileRefusal refusal() const { return FileRefusal::none; }
    // After a `finish` that made the backup as a copy: the error code that kept the copy from
    // getting the file's owner, permissions or attributes (it is then readable by its owner only),
    // or 0.
    virtual int backupAttributeError() const { return 0; }
    // After a write, endInput or finish that gave an error code: why, in a few words a user reads
    // ("the printer at /dev/lp0 is out of paper"); empty where the error code says all there is.
    virtual std::string failureReason() const { return {}; }
};

// What a replacement said when it was opened or finished, beside its error code.
struct ReplacementReport {
    FileRefusal refusal = FileRefusal::none;  // why it was refused, where the code does not say
    int backupError = 0;                      // what kept the replaced file from its backup
    int backupAttributeError = 0;             // what kept the backup copy from the file's attributes
};

// What an open returns: the opened object, or the error code that refused it (and why, where the
// code alone does not say).
template <class T>
struct Opened {
    std::unique_ptr<T> target;
    int error = 0;
    FileRefusal refusal = FileRefusal::none;
};

// What opening a printer port returns: the port, or the error code that refused it and why, in a
// few words a user reads ("print queue "office" unknown"; empty where the code says all there is).
struct OpenedPort {
    OpenedPort() = default;
    // NOLINTNEXTLINE(google-explicit-constructor): an open returns {port, error, reason} as it stands
    OpenedPort(std::unique_ptr<OutputTarget> opened, int code = 0, std::string why = {})
        : target(std::move(opened)), error(code), reason(std::move(why)) {}

    std::unique_ptr<OutputTarget> target;
    int error = 0;
    std::string reason;
};

// An advisory lock on a file, held until the object goes.
class FileLock {
public:
    virtual ~FileLock() = default;
};

// What an attempt to lock a file for an update found.
enum class LockState {
    locked,       // the lock is held
    inUse,        // another program holds it
    notLockable,  // the file is missing, is no regular file, or the system keeps no such locks
};

// The outcome of lockForUpdate.
struct LockAttempt {
    std::unique_ptr<FileLock> lock;  // set when locked
    LockState state = LockState::notLockable;
};

// The file system, with names matched without regard to the case of letters (an exact match wins).
class FileSystem {
public:
    virtual ~FileSystem() = default;
    // Opens an existing file for reading.
    virtual Opened<InputFile> openForReading(const std::string& name) = 0;
    // Opens a file to be replaced whole: the new bytes take its place only when `finish` succeeds,
    // and the file they replace is kept as its backup (the name with the extension "BAK"). Only a
    // regular file (or a missing one) is replaced.
    virtual Opened<OutputTarget> openForReplacing(const std::string& name) = 0;
    // Opens a file for appending, creating it when missing; a Ctrl-Z among its last 128 bytes is
    // written over from the first such byte on.
    virtual Opened<OutputTarget> openForAppending(const std::string& name) = 0;
    // The stamp of the file `name` now; empty when it does not exist or cannot be looked at.
    virtual FileStamp stampOf(const std::string& name) = 0;
    // Locks the existing file `name` against other programs that lock it for an update, without
    // waiting: the lock a program holds from loading a file to saving it over.
    virtual LockAttempt lockForUpdate(const std::string& name) = 0;
};

// What a printer port keeps the program waiting for, for the line that says so.
enum class PrinterWait {
    none,        // nothing (any more): the line goes
    report,      // the port takes no byte of the report
    commandEnd,  // a print command has its whole input and has not ended yet
};

// The two printer ports, "lpt1:" (port 1) and "lpt2:" (port 2).
class PrinterPorts {
public:
    virtual ~PrinterPorts() = default;
    // Opens a port for output; an error code of 68 when it cannot be reached, with the reason. A port
    // that makes a document of the report (a PDF file, a print job) gives it `documentTitle` (code
    // page 437).
    virtual OpenedPort open(int port, const std::string& documentTitle) = 0;
};

}  // namespace kofferix
