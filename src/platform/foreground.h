// SPDX-License-Identifier: MIT
#pragma once

// Whether the program's job owns its terminal, and the wait of a job started in the background
// (`kofferix &`) until the shell brings it to the foreground.
namespace kofferix {

// Whether the process's group is the foreground group of the terminal on `fd`, or the terminal is
// not the process's controlling terminal (then no job can own it).
bool inForeground(int fd);

// Waits, stopped, while the process is a background job of the terminal on `fd`, touching nothing
// on it: the terminal stops a background job that asks for it (SIGTTOU, whatever the process
// inherited for it), and the shell resumes the job when it brings it to the foreground. False when
// the job can never be resumed (its group is orphaned), and the terminal is not the program's.
bool waitForForeground(int fd);

}  // namespace kofferix
