// SPDX-License-Identifier: MIT
#pragma once

// The wide-character curses library, without its function-like macros: they would clash with C++
// names such as move and clear. Every platform file that uses curses includes it through here.
#ifndef NCURSES_WIDECHAR
#define NCURSES_WIDECHAR 1
#endif
#ifndef NCURSES_NOMACROS
#define NCURSES_NOMACROS 1
#endif
#include <curses.h>
