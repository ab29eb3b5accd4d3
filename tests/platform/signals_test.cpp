/*
 * Checks signal handling by raising real signals in forked child processes and judging the result
 * from outside. Checks that need no terminal return a number through inChild, which becomes the
 * child's exit status. The fatal-signal test gives its children a pseudo-terminal and a pipe, and
 * the parent then compares the bytes written, the terminal modes and the cause of death. Each
 * child installs the handlers first, since the other calls are tried against that state.
 */
#include "platform/signals.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
namespace {

// Runs `body` in a child process, so handlers never leak into the test program; the child's
// exit status is the number of the first failed check (0 when all held).
int inChild(const std::function<int()>& body) {
    pid_t pid = fork();
    // _exit skips the exit handlers and the stdio buffers copied from the parent, so the child
    // neither repeats test output nor goes on to run further tests.
    if (pid == 0) _exit(body());
    int status = 0;
    waitpid(pid, &status, 0);
    // A child killed by a signal gives 100 plus its number, so death by SIGTERM (15) reads as 115
    // and stays apart from the small check numbers.
    return WIFEXITED(status) ? WEXITSTATUS(status)
                             : 100 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}

bool pipeReadable() {
    // The zero timeout returns at once and nothing is read, so the wake-up stays in the pipe for
    // takePendingSignals() to clear.
    pollfd p{signalPipeFd(), POLLIN, 0};
    return poll(&p, 1, 0) == 1;
}

TEST(Signals, HandlersFlagAndWakeThePipe) {
    EXPECT_EQ(inChild([] {
                  if (!installSignalHandlers()) return 1;
                  int fd = signalPipeFd();
                  if (fd < 0) return 2;
                  if (!(fcntl(fd, F_GETFL) & O_NONBLOCK)) return 3;
                  if (!(fcntl(fd, F_GETFD) & FD_CLOEXEC)) return 4;
                  if (pipeReadable()) return 5;
                  raise(SIGINT);
                  raise(SIGWINCH);
                  raise(SIGTERM);
                  raise(SIGWINCH);  // twice, still once
                  raise(SIGHUP);
                  raise(SIGQUIT);
                  if (!pipeReadable()) return 6;
                  // The list does not follow the order of arrival: SIGINT was raised first but is
                  // expected fourth.
                  std::vector<int> want = {SIGWINCH, SIGHUP, SIGTERM, SIGINT, SIGQUIT};
                  if (takePendingSignals() != want) return 7;
                  if (pipeReadable() || !takePendingSignals().empty()) return 8;
                  if (!installSignalHandlers() || signalPipeFd() != fd)
                      return 9;  // a second call changes nothing
                  return 0;
              }),
              0);
}

TEST(Signals, InteractiveSignalsCanBeIgnoredForAWhile) {
    EXPECT_EQ(inChild([] {
                  installSignalHandlers();
                  ignoreInteractiveSignals();
                  raise(SIGINT);
                  raise(SIGQUIT);
                  if (!takePendingSignals().empty()) return 1;
                  // Signals raised while ignored are discarded, not held back, so after this call
                  // just the new SIGQUIT may turn up.
                  restoreInteractiveSignals();
                  raise(SIGQUIT);
                  if (takePendingSignals() != std::vector<int>{SIGQUIT}) return 2;
                  return 0;
              }),
              0);
}

TEST(Signals, FileSizeLimitIsNoSignalAndChildrenGetDefaults) {
    EXPECT_EQ(inChild([] {
                  installSignalHandlers();
                  raise(SIGXFSZ);  // would end the process if not ignored
                  // An ignored signal stays ignored across exec, whereas a handler falls back to
                  // the default by itself, so SIGXFSZ needs an explicit reset.
                  resetSignalsForChild();
                  struct sigaction sa {};
                  for (int sig : {SIGTERM, SIGWINCH, SIGXFSZ, SIGSEGV, SIGINT}) {
                      sigaction(sig, nullptr, &sa);
                      if (sa.sa_handler != SIG_DFL) return sig;
                  }
                  return 0;
              }),
              0);
}

// A fatal signal writes the reset bytes it was given, restores the saved modes of the
// terminal, and still ends the process by that signal.
TEST(Signals, FatalSignalRestoresTheTerminalAndDiesOfIt) {
    const std::string_view reset = "\x1b[0m\x1b[r\x1b[?1049l";
    int master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    int tty = open(ptsname(master), O_RDWR | O_NOCTTY);
    ASSERT_GE(tty, 0);
    termios saved{};
    ASSERT_EQ(tcgetattr(tty, &saved), 0);
    int out[2];
    ASSERT_EQ(pipe(out), 0);

    for (int sig : {SIGSEGV, SIGABRT, SIGFPE}) {
        SCOPED_TRACE(sig);
        pid_t pid = fork();
        if (pid == 0) {
            installSignalHandlers();
            setTerminalToRestore(tty, out[1], &saved, reset);
            termios raw = saved;
            cfmakeraw(&raw);
            tcsetattr(tty, TCSANOW, &raw);
            raise(sig);
            _exit(0);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status));
        EXPECT_EQ(WTERMSIG(status), sig);
        const std::string want(reset);
        std::string got(want.size(), '\0');
        ASSERT_EQ(read(out[0], got.data(), got.size()), static_cast<ssize_t>(got.size()));
        EXPECT_EQ(got, want);
        termios now{};
        // Modes belong to the terminal, not to a process, so the parent sees here what the child
        // changed and the handler put back.
        ASSERT_EQ(tcgetattr(tty, &now), 0);
        EXPECT_EQ(now.c_lflag, saved.c_lflag);
        EXPECT_EQ(now.c_iflag, saved.c_iflag);
        EXPECT_EQ(now.c_oflag, saved.c_oflag);
        EXPECT_EQ(now.c_cflag, saved.c_cflag);
    }
    // After shutdown (no modes to restore) the handler leaves the terminal alone.
    pid_t pid = fork();
    if (pid == 0) {
        installSignalHandlers();
        setTerminalToRestore(tty, out[1], &saved);
        setTerminalToRestore(-1, -1, nullptr);
        close(out[1]);
        raise(SIGABRT);
        _exit(0);
    }
    // A pipe reports end of file once every write end is closed, so the parent gives up its own
    // copy before reading. The read below then returns 0 if nothing was written, where a stray
    // byte would make it 1.
    close(out[1]);
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGABRT) << status;
    char c;
    EXPECT_EQ(read(out[0], &c, 1), 0);
    close(out[0]);
    close(tty);
    close(master);
}

}  // namespace
}  // namespace platform
