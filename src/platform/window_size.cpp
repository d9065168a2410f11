// SPDX-License-Identifier: MIT
#include "platform/window_size.h"

#include <sys/ioctl.h>

#include <charconv>
#include <cstring>

namespace kofferix {
namespace {

// `text` as a number of rows or columns: digits alone, above zero.
int sizeIn(const char* text) {
    if (text == nullptr) return 0;
    const char* end = text + std::strlen(text);
    int value = 0;
    // from_chars skips no leading spaces and reports overflow as an error; `rest == end` turns
    // away trailing text, so "80x" gives 0, while "-5" parses but fails the test above zero.
    const auto [rest, error] = std::from_chars(text, end, value);
    return error == std::errc{} && rest == end && value > 0 ? value : 0;
}

}  // namespace

void WindowSize::takeFrom(int fd) {
    winsize size{};
    // A zero in either field discards both, so rows and columns change here together or not at
    // all.
    if (ioctl(fd, TIOCGWINSZ, &size) != 0 || size.ws_row == 0 || size.ws_col == 0) return;
    rows = size.ws_row;
    columns = size.ws_col;
}

void WindowSize::takeFromVariables(const char* linesVariable, const char* columnsVariable) {
    if (const int value = sizeIn(linesVariable); value > 0) rows = value;
    if (const int value = sizeIn(columnsVariable); value > 0) columns = value;
}

}  // namespace kofferix
