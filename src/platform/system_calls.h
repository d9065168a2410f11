// SPDX-License-Identifier: MIT
#pragma once

#include <dirent.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>

namespace kofferix {

// The shape of the write and close calls, for the helpers that take only the one call they make.
using WriteCall = ssize_t (*)(int fd, const void* buffer, std::size_t count);
using CloseCall = int (*)(int fd);

// The system calls the file layer and the printer ports make, as replaceable function pointers: the
// real ones in the program, and in tests ones that fail on purpose (permission refusals, I/O errors,
// a full device) where a test running as root could not provoke the refusal for real. Each returns
// what the system call returns and sets errno as it does.
struct SystemCalls {
    int (*open)(const char* path, int flags, mode_t mode);
    ssize_t (*read)(int fd, void* buffer, std::size_t count);
    ssize_t (*pread)(int fd, void* buffer, std::size_t count, off_t offset);
    WriteCall write;
    int (*fsync)(int fd);
    CloseCall close;
    int (*rename)(const char* from, const char* to);
    int (*link)(const char* from, const char* to);
    int (*unlink)(const char* path);
    int (*stat)(const char* path, struct stat* info);
    int (*lstat)(const char* path, struct stat* info);
    int (*fstat)(int fd, struct stat* info);
    int (*fchmod)(int fd, mode_t mode);
    int (*fchown)(int fd, uid_t owner, gid_t group);
    int (*ftruncate)(int fd, off_t length);
    int (*access)(const char* path, int mode);
    ssize_t (*readlink)(const char* path, char* buffer, std::size_t size);
    DIR* (*opendir)(const char* path);
    struct dirent* (*readdir)(DIR* directory);
    int (*closedir)(DIR* directory);
    int (*fcntl)(int fd, int command, int argument);
    int (*flock)(int fd, int operation);
    int (*pipe2)(int ends[2], int flags);
    ssize_t (*flistxattr)(int fd, char* list, std::size_t size);
    ssize_t (*fgetxattr)(int fd, const char* name, void* value, std::size_t size);
    int (*fsetxattr)(int fd, const char* name, const void* value, std::size_t size, int flags);
    // Gives the file `to` the access ACL of the file `from` where that holds more than its mode
    // says (libacl); 0 also where the file system keeps no ACLs.
    int (*copyAccessAcl)(int from, int to);

    // The calls of the operating system.
    static SystemCalls real();
};

}  // namespace kofferix
