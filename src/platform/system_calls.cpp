// SPDX-License-Identifier: MIT
#include "platform/system_calls.h"

#include <acl/libacl.h>
#include <fcntl.h>
#include <sys/acl.h>
#include <sys/file.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace kofferix {

// Builds a table of plain function pointers that lead straight to the operating system, so a
// caller makes its file and printer calls through whatever table it holds. The lambdas capture
// nothing, which is what lets them convert to such pointers, and they hand arguments, result and
// errno through untouched. Only copyAccessAcl has logic of its own: it joins several libacl calls
// into one that reports like a system call, with 0 or -1 and errno.
SystemCalls SystemCalls::real() {
    // The braces set every pointer to null, so an entry left unassigned would be null rather than
    // garbage.
    SystemCalls calls{};
    // The C function takes its mode as an optional argument; here it is always passed, and counts
    // only when the flags can create a file.
    calls.open = [](const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); };
    calls.read = [](int fd, void* buffer, std::size_t count) { return ::read(fd, buffer, count); };
    calls.pread = [](int fd, void* buffer, std::size_t count, off_t offset) {
        return ::pread(fd, buffer, count, offset);
    };
    calls.write = [](int fd, const void* buffer, std::size_t count) { return ::write(fd, buffer, count); };
    calls.fsync = [](int fd) { return ::fsync(fd); };
    calls.close = [](int fd) { return ::close(fd); };
    calls.rename = [](const char* from, const char* to) { return ::rename(from, to); };
    calls.link = [](const char* from, const char* to) { return ::link(from, to); };
    calls.unlink = [](const char* path) { return ::unlink(path); };
    calls.stat = [](const char* path, struct stat* info) { return ::stat(path, info); };
    calls.lstat = [](const char* path, struct stat* info) { return ::lstat(path, info); };
    calls.fstat = [](int fd, struct stat* info) { return ::fstat(fd, info); };
    calls.fchmod = [](int fd, mode_t mode) { return ::fchmod(fd, mode); };
    calls.fchown = [](int fd, uid_t owner, gid_t group) { return ::fchown(fd, owner, group); };
    calls.ftruncate = [](int fd, off_t length) { return ::ftruncate(fd, length); };
    calls.access = [](const char* path, int mode) { return ::access(path, mode); };
    calls.readlink = [](const char* path, char* buffer, std::size_t size) {
        return ::readlink(path, buffer, size);
    };
    calls.opendir = [](const char* path) { return ::opendir(path); };
    calls.readdir = [](DIR* directory) { return ::readdir(directory); };
    calls.closedir = [](DIR* directory) { return ::closedir(directory); };
    // Fits only commands whose argument is an int or that take none; one that needs a pointer,
    // such as a record lock, cannot go through this entry.
    calls.fcntl = [](int fd, int command, int argument) { return ::fcntl(fd, command, argument); };
    calls.flock = [](int fd, int operation) { return ::flock(fd, operation); };
    calls.pipe2 = [](int ends[2], int flags) { return ::pipe2(ends, flags); };
    calls.flistxattr = [](int fd, char* list, std::size_t size) { return ::flistxattr(fd, list, size); };
    calls.fgetxattr = [](int fd, const char* name, void* value, std::size_t size) {
        return ::fgetxattr(fd, name, value, size);
    };
    calls.fsetxattr = [](int fd, const char* name, const void* value, std::size_t size, int flags) {
        return ::fsetxattr(fd, name, value, size, flags);
    };
    calls.copyAccessAcl = [](int from, int to) {
        // The ACL is a copy in memory that belongs to this function until acl_free.
        acl_t acl = acl_get_fd(from);
        // A file system or kernel without ACLs has nothing to copy, which counts as success; any
        // other failure goes out with errno as acl_get_fd set it.
        if (acl == nullptr) return errno == ENOTSUP || errno == ENOSYS ? 0 : -1;
        // An ACL that says no more than the mode bits is left to the mode, which is copied anyway.
        const int result = acl_equiv_mode(acl, nullptr) == 0 ? 0 : acl_set_fd(to, acl);
        // acl_free may change errno, and a caller that gets -1 must still find the reason
        // acl_set_fd gave.
        const int cause = errno;
        acl_free(acl);
        errno = cause;
        return result;
    };
    return calls;
}

}  // namespace kofferix
