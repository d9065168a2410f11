// SPDX-License-Identifier: MIT
#include "platform/system_calls.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdio>

namespace kofferix {

SystemCalls SystemCalls::real() {
    SystemCalls calls{};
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
    calls.fcntl = [](int fd, int command, int argument) { return ::fcntl(fd, command, argument); };
    calls.flock = [](int fd, int operation) { return ::flock(fd, operation); };
    calls.pipe2 = [](int ends[2], int flags) { return ::pipe2(ends, flags); };
    return calls;
}

}  // namespace kofferix
