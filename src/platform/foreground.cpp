// SPDX-License-Identifier: MIT
#include "platform/foreground.h"

#include <errno.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

namespace kofferix {

bool inForeground(int fd) {
    const pid_t owner = tcgetpgrp(fd);
    return owner < 0 || owner == getpgrp();
}

bool waitForForeground(int fd) {
    if (inForeground(fd)) return true;
    // SIGTTOU at its default action and let through, for the wait alone.
    struct sigaction stop {};
    stop.sa_handler = SIG_DFL;
    sigemptyset(&stop.sa_mask);
    struct sigaction inherited {};
    sigaction(SIGTTOU, &stop, &inherited);
    sigset_t ttou;
    sigemptyset(&ttou);
    sigaddset(&ttou, SIGTTOU);
    sigset_t mask;
    sigprocmask(SIG_UNBLOCK, &ttou, &mask);
    // Waiting for the output to drain is a request the terminal checks like a change of its
    // settings: in the background it stops the job, and it goes on, once resumed, only in the
    // foreground. It changes nothing: nothing has been written.
    int drained = 0;
    do {
        drained = tcdrain(fd);
    } while (drained != 0 && errno == EINTR);
    sigprocmask(SIG_SETMASK, &mask, nullptr);
    sigaction(SIGTTOU, &inherited, nullptr);
    return drained == 0 || inForeground(fd);
}

}  // namespace kofferix
