#pragma once
// The backend for a real terminal: TerminalWriter turns each frame into the bytes that change
// the screen (one write per update), from the capabilities of the terminfo description, which
// also supplies the key strings; the input bytes are read from the terminal and decoded by
// InputDecoder. The terminal runs raw on the alternate screen with SGR mouse reporting
// (button-event tracking), bracketed paste and meta-sends-escape, switched on by the program
// itself and off again on suspend, stop and shutdown. Left and right margins are asked for
// (DECRQM) and used once the terminal says it has them. A clipboard text goes out through the
// description's Ms (OSC 52) at the head of the next update.
//
// Environment: TERM; ESCDELAY (the Escape/Alt delay in ms, 50 when unset); NO_COLOR (non-empty:
// monochrome); LORAPAD_INPUT_LOG=path (append the input bytes and decoded events, in printable
// form, to that file). SIGWINCH arrives as a resize event, a stop (Ctrl+Z from outside, SIGTSTP)
// is carried out with the modes off and ends in a redraw event, and SIGHUP, SIGTERM, SIGINT and
// SIGQUIT arrive as signal events. The end of the terminal's input (a read that gives 0 or fails,
// as when the terminal is closed) arrives as SIGHUP too, once, whether or not the signal follows.
#include <memory>
#include <string>

#include "platform/backend.h"
#include "platform/text_stepper.h"

namespace platform {

struct TerminalOptions {
    int inputFd = 0;
    int outputFd = 1;
    const char* termName = nullptr;  // null: $TERM
    bool handleSignals = true;       // install the program's signal handlers
    // The locale's kind of text (takeLocaleFromEnvironment): what typed characters are read as
    // and whether the screen is sent as UTF-8 or as ASCII look-alikes.
    TextKind textKind = TextKind::bytes;
};

// What the fatal-signal handler writes to the terminal: fixed bytes that undo every mode the
// backend and its writer may have set, whatever state the terminal is in.
std::string terminalFatalReset();

// Null (with the reason on standard error) when the terminal cannot be used: no terminal on the
// descriptors, an unknown TERM, or one without cursor addressing.
std::unique_ptr<Backend> createTerminalBackend();
std::unique_ptr<Backend> createTerminalBackend(const TerminalOptions& options);

// Makes standard input and output the terminal where either is not one (input from a pipe,
// output to a file): each such one becomes the controlling terminal, /dev/tty, so that the
// screen, the keys and the shell escape all reach the user. False, with nothing changed, when
// the process has no controlling terminal.
bool useControllingTerminal();

}  // namespace platform
