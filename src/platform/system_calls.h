#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>

namespace kofferix {

// The system calls the file layer makes, as replaceable function pointers: the real ones in the
// program, and in tests ones that fail on purpose (permission refusals, I/O errors) where a test
// running as root could not provoke the refusal for real. Each returns what the system call returns
// and sets errno as it does.
struct SystemCalls {
    int (*open)(const char* path, int flags, mode_t mode);
    ssize_t (*read)(int fd, void* buffer, std::size_t count);
    ssize_t (*write)(int fd, const void* buffer, std::size_t count);
    int (*fsync)(int fd);
    int (*close)(int fd);
    int (*rename)(const char* from, const char* to);
    int (*unlink)(const char* path);

    // The calls of the operating system.
    static SystemCalls real();
};

}  // namespace kofferix
