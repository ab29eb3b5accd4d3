#include "terminal_cells.h"

#include "platform/cp437.h"

namespace platform {

int CellStyles::ansiColor(int pc) {
    static constexpr int bgrToRgb[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    return bgrToRgb[pc & 7] + (pc & 8);
}

void CellStyles::init(const char* noColor, bool utf8) {
    utf8_ = utf8;

    enum { mono, eight, sixteen } mode = mono;
    if (!(noColor && *noColor) && has_colors() && start_color() == OK) {
        if (COLORS >= 16 && COLOR_PAIRS > 128)
            mode = sixteen;
        else if (COLORS >= 8 && COLOR_PAIRS >= 64)
            mode = eight;
    }
    colors_ = mode == sixteen ? 16 : mode == eight ? 8 : 0;
    // With 16 colours pairs 1-128 hold every combination and pair 0 stays the terminal's
    // default, which ncurses returns to after each update cheaply. The Linux console has only
    // 64 pairs, so there pair 0 must stand for black on black.
    const int fgCount = mode == sixteen ? 16 : 8;
    const int firstPair = mode == sixteen ? 1 : 0;
    if (mode == eight) assume_default_colors(COLOR_BLACK, COLOR_BLACK);
    // Pair 0 is never drawn with 16 colours; as the terminal's own colours it makes the return
    // to normal after each update a few bytes shorter.
    if (mode == sixteen) use_default_colors();
    if (mode != mono) {
        for (int bg = 0; bg < 8; ++bg)
            for (int fg = 0; fg < fgCount; ++fg)
                if (int pair = firstPair + bg * fgCount + fg; pair != 0)
                    init_pair(static_cast<short>(pair), static_cast<short>(ansiColor(fg)), static_cast<short>(ansiColor(bg)));
    }
    for (int a = 0; a < 256; ++a) {
        const int fg = a & 0x0F, bg = (a >> 4) & 7;
        attr_t at = (a & 0x80) ? A_BLINK : A_NORMAL;
        short pair = 0;
        if (mode == sixteen) {
            pair = static_cast<short>(firstPair + bg * 16 + fg);
        } else if (mode == eight) {
            pair = static_cast<short>(bg * 8 + (fg & 7));
            if (fg & 8) at |= A_BOLD;
        } else {
            // Light grey backgrounds (menus, dialogs, the desktop, selections) show reversed;
            // bright foregrounds bold, dark grey dim.
            if (bg == 7) at |= A_REVERSE;
            if (fg == 8) at |= A_DIM;
            else if (fg & 8) at |= A_BOLD;
        }
        attrs_[a] = at;
        pairs_[a] = pair;
    }
}

cchar_t CellStyles::cell(Cell c) const {
    cchar_t cc{};
    wchar_t text[4] = {L' ', L'\0', L'\0', L'\0'};
    if (!utf8_) {
        text[0] = c.ch == wideTail ? L' ' : static_cast<wchar_t>(unicodeToAscii(c.ch));
    } else if (c.ch != 0 && c.ch != wideTail) {
        text[0] = static_cast<wchar_t>(c.ch);
        text[1] = static_cast<wchar_t>(c.marks[0]);
        if (c.marks[0]) text[2] = static_cast<wchar_t>(c.marks[1]);
    }
    setcchar(&cc, text, attrs_[c.attr], pairs_[c.attr], nullptr);
    return cc;
}

}  // namespace platform
