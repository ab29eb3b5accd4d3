/*
 * Loads the named description beside the current one, checks it for cursor addressing, then puts
 * the current one back.
 */
#include "terminal_probe.h"

#include "curses_wide.h"
#include <term.h>

namespace platform {

namespace {

bool hasString(const char* name) {
    char* s = tigetstr(name);
    // tigetstr returns -1 for a name that is not a string capability.
    return s != nullptr && s != reinterpret_cast<char*>(-1) && *s != '\0';
}

}  // namespace

TerminalFit probeTerminalType(const char* name, int fd) {
    TERMINAL* previous = cur_term;
    int err = 0;
    if (setupterm(name, fd, &err) != OK) return err == 1 ? TerminalFit::cannotDraw : TerminalFit::unknown;  // 1: hard copy
    TERMINAL* probe = cur_term;
    const bool drawable = hasString("cup");
    // setupterm made the probe current, so the previous one is restored before the probe is freed.
    set_curterm(previous);
    del_curterm(probe);
    return drawable ? TerminalFit::usable : TerminalFit::cannotDraw;
}

}  // namespace platform
