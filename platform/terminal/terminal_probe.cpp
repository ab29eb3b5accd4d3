#include "terminal_probe.h"

#include "curses_wide.h"
#include <term.h>

namespace platform {

bool terminalTypeKnown(const char* name, int fd) {
    TERMINAL* previous = cur_term;
    int err = 0;
    if (setupterm(name, fd, &err) != OK) return false;
    TERMINAL* probe = cur_term;
    set_curterm(previous);
    del_curterm(probe);
    return true;
}

}  // namespace platform
