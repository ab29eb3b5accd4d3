#pragma once
// The backend for a real terminal: ncursesw sends the cells (only those that changed, in the
// terminal's colours) and supplies the description's key strings; the input bytes are read from
// the terminal and decoded by InputDecoder. The terminal runs raw on the alternate screen with
// SGR mouse reporting (button-event tracking) and bracketed paste, switched on by the program
// itself and off again on suspend, stop and shutdown.
//
// Environment: TERM; ESCDELAY (the Escape/Alt delay in ms, 50 when unset); NO_COLOR (non-empty:
// monochrome); LORAPAD_INPUT_LOG=path (append the input bytes and decoded events, in printable
// form, to that file). SIGWINCH arrives as a resize event, a stop (Ctrl+Z from outside, SIGTSTP)
// is carried out with the modes off and ends in a redraw event, and SIGHUP, SIGTERM, SIGINT and
// SIGQUIT arrive as signal events.
#include <memory>

#include "platform/backend.h"

namespace platform {

struct TerminalOptions {
    int inputFd = 0;
    int outputFd = 1;
    const char* termName = nullptr;  // null: $TERM
    bool handleSignals = true;       // install the program's signal handlers
};

// Null (with the reason on standard error) when the terminal cannot be used: no terminal on the
// descriptors or an unknown TERM.
std::unique_ptr<Backend> createTerminalBackend();
std::unique_ptr<Backend> createTerminalBackend(const TerminalOptions& options);

}  // namespace platform
