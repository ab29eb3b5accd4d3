#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#if __has_include(<linux/close_range.h>)
#include <linux/close_range.h>
#include <sys/syscall.h>
#endif

#include "platform/format.h"
#include "platform/program.h"
#include "platform/signals.h"
#include "platform/text_stepper.h"

namespace platform {
namespace {

void writeAll(int fd, std::string_view s) {
    while (!s.empty()) {
        ssize_t n = ::write(fd, s.data(), s.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return;
        }
        s.remove_prefix(static_cast<size_t>(n));
    }
}

const char* shellPath() {
    for (const char* name : {"COMSPEC", "SHELL"}) {
        const char* v = std::getenv(name);
        if (v && *v) return v;
    }
    return "/bin/sh";
}

// Every descriptor above 2 closes when the shell starts, so it inherits none of ours.
void closeOnExecAbove2() {
#if defined(SYS_close_range) && defined(CLOSE_RANGE_CLOEXEC)
    if (::syscall(SYS_close_range, 3U, ~0U, CLOSE_RANGE_CLOEXEC) == 0) return;
#endif
    long max = ::sysconf(_SC_OPEN_MAX);
    if (max < 0 || max > 65536) max = 65536;
    for (int fd = 3; fd < max; ++fd) {
        int flags = ::fcntl(fd, F_GETFD);
        if (flags >= 0) ::fcntl(fd, F_SETFD, flags | FD_CLOEXEC);
    }
}

[[noreturn]] void runShellChild(const char* path) {
    resetSignalsForChild();
    closeOnExecAbove2();
    ::execl(path, path, static_cast<char*>(nullptr));
    int err = errno;
    std::string msg = "lorapad: cannot run ";
    msg += escapeControls(path, localeKind());
    msg += ": ";
    msg += std::strerror(err);
    msg += "\n";
    writeAll(2, msg);
    ::_exit(127);
}

// The shell may have made its own process group the terminal's foreground; take it back.
// SIGTTOU is blocked since a background process that calls tcsetpgrp would be stopped.
void reclaimForeground() {
    int fd = ::isatty(STDIN_FILENO) ? STDIN_FILENO : -1;
    if (fd < 0) return;
    sigset_t ttou, old;
    sigemptyset(&ttou);
    sigaddset(&ttou, SIGTTOU);
    ::sigprocmask(SIG_BLOCK, &ttou, &old);
    ::tcsetpgrp(fd, ::getpgrp());
    ::sigprocmask(SIG_SETMASK, &old, nullptr);
}

}  // namespace

void Program::dosShell() {
    backend().suspend();
    writeAll(STDOUT_FILENO, "Type EXIT to return...\n");
    const char* path = shellPath();

    // The shell's own Ctrl+C and Ctrl+\ must not end lorapad while it waits.
    ignoreInteractiveSignals();

    pid_t pid = ::fork();
    if (pid == 0) runShellChild(path);
    if (pid < 0) {
        std::string msg = "lorapad: cannot start a shell: ";
        msg += std::strerror(errno);
        msg += "\n";
        writeAll(STDERR_FILENO, msg);
    } else {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    }
    restoreInteractiveSignals();
    reclaimForeground();

    backend().resume();
    applyResize(backend().size());
    redrawScreen();
}

}  // namespace platform
