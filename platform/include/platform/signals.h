#pragma once
// The program's signal path. SIGWINCH, SIGTSTP, SIGCONT, SIGHUP, SIGTERM, SIGINT and SIGQUIT only
// set a flag, write one byte to a non-blocking, close-on-exec self-pipe and make the wake
// descriptor (below) non-blocking, so every wait, polling or reading, wakes up and handles them
// in place. The fatal signals (SIGSEGV, SIGBUS, SIGFPE,
// SIGILL, SIGABRT) write the reset bytes they were given with write(), restore the saved
// terminal modes, reset their disposition and raise the signal again. SIGXFSZ is ignored, so a
// write past a file-size limit fails as a write error.
#include <string_view>
#include <vector>

struct termios;

namespace platform {

// Installs the handlers and creates the pipe; later calls do nothing. False if the pipe could
// not be made (the handlers are installed all the same).
bool installSignalHandlers();
// The pipe's read end (-1 before installSignalHandlers): readable while signals are pending.
int signalPipeFd();
// A blocking read on a descriptor of the program's own, instead of polling the terminal and the
// pipe: one system call a key rather than two. Every flagged signal, and the wake timer, make
// `fd` non-blocking, so a read that begins after one of them returns at once (EAGAIN). False
// if the handlers are not installed or the timer cannot be made; -1 stops it.
bool setWakeDescriptor(int fd);
// The timer wakes the reader once, `ms` from now (-1: never); it replaces the last setting.
void setWakeTimer(int ms);
// True, and `fd` blocking again, when a signal or the timer has woken the reader since the last
// call. Look at the flags and the time after it and before the next read.
bool takeWake();
// The signals that arrived since the last call, each once, in a fixed order (SIGWINCH, SIGTSTP,
// SIGCONT, then the terminating ones); empties the pipe.
std::vector<int> takePendingSignals();

// What the fatal-signal handler restores: `reset` (up to 512 bytes, copied; fixed bytes that
// undo every mode the program may have set, whatever state the terminal is in) is written to
// `outFd` and `modes` are applied to `ttyFd`. Pass a null `modes` to stop touching the terminal
// (after shutdown).
void setTerminalToRestore(int ttyFd, int outFd, const struct termios* modes,
                          std::string_view reset = {});
// The reset bytes the handler would write now; empty while it leaves the terminal alone.
std::string_view terminalResetString();

// While a shell runs in the foreground, its own Ctrl+C and Ctrl+\ must not end the editor.
void ignoreInteractiveSignals();
void restoreInteractiveSignals();
// For a child process before exec: every signal back to its default and an empty mask.
void resetSignalsForChild();

}  // namespace platform
