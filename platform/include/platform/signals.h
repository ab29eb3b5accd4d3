#pragma once
// The program's signal path. SIGWINCH, SIGTSTP, SIGCONT, SIGHUP, SIGTERM, SIGINT and SIGQUIT only
// set a flag and write one byte to a non-blocking, close-on-exec self-pipe, so every wait that
// polls the pipe wakes up and handles them in place. The fatal signals (SIGSEGV, SIGBUS, SIGFPE,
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
