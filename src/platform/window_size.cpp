// SPDX-License-Identifier: MIT
#include "platform/window_size.h"

#include <sys/ioctl.h>

namespace kofferix {

void WindowSize::takeFrom(int fd) {
    winsize size{};
    if (ioctl(fd, TIOCGWINSZ, &size) != 0 || size.ws_row == 0 || size.ws_col == 0) return;
    rows = size.ws_row;
    columns = size.ws_col;
}

}  // namespace kofferix
