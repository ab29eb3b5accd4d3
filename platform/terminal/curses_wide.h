#pragma once
// ncursesw with its wide-character interface. term.h is left out on purpose: its capability
// macros (tab, lines, columns ...) would clash with ordinary names.
#ifndef NCURSES_WIDECHAR
#define NCURSES_WIDECHAR 1
#endif
#include <curses.h>
