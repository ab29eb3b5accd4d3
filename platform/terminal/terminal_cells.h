#pragma once
// Screen cells to ncurses cells: Unicode characters as they are (ASCII look-alikes outside
// UTF-8) and attribute bytes to colour pairs and video attributes. Needs a current ncurses screen.
#include "curses_wide.h"

#include "platform/screen.h"

namespace platform {

class CellStyles {
public:
    // Sets up colours for the current screen: 16 colours where the terminal has them, 8 with
    // bold for bright foregrounds, or monochrome when it has none or `noColor` is non-empty.
    void init(const char* noColor, bool utf8);
    cchar_t cell(Cell c) const;
    int colors() const { return colors_; }

    // The terminal colour (ANSI order) of a PC colour number (BGR order), 0-15.
    static int ansiColor(int pc);

private:
    attr_t attrs_[256] = {};
    short pairs_[256] = {};
    bool utf8_ = false;
    int colors_ = 0;
};

}  // namespace platform
