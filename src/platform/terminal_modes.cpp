// SPDX-License-Identifier: MIT
#include "platform/terminal_modes.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>

namespace kofferix {
namespace {

// The most keys typed before the set-up that are kept.
constexpr std::size_t kTypedAheadLimit = 128;

}  // namespace

termios programModes(termios modes) {
    modes.c_lflag &= ~static_cast<tcflag_t>(ICANON | ISIG | IEXTEN | ECHO | ECHONL);
    // Without ICRNL, Enter arrives as a carriage return and stays distinct from Ctrl-J; without
    // IXON, Ctrl-S and Ctrl-Q arrive as keys.
    modes.c_iflag &= ~static_cast<tcflag_t>(IXON | BRKINT | PARMRK | ICRNL | INLCR | IGNCR);
    modes.c_oflag &= ~static_cast<tcflag_t>(ONLCR);
    modes.c_cc[VMIN] = 1;
    modes.c_cc[VTIME] = 0;
    return modes;
}

std::string takeTypedAhead(int inputFd) {
    int queued = 0;
    // With nothing queued, a read could block until a key is typed.
    if (ioctl(inputFd, FIONREAD, &queued) != 0 || queued <= 0) return {};
    // With 300 bytes queued, 128 are read here and the other 172 stay with the terminal.
    std::string keys(std::min(static_cast<std::size_t>(queued), kTypedAheadLimit), '\0');
    const ssize_t got = read(inputFd, keys.data(), keys.size());
    keys.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    std::replace(keys.begin(), keys.end(), '\n', '\r');
    return keys;
}

}  // namespace kofferix
