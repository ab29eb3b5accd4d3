#include "platform/signals.h"

#include <fcntl.h>
#include <signal.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>

namespace platform {

namespace {

constexpr int flaggedSignals[] = {SIGWINCH, SIGTSTP, SIGCONT, SIGHUP, SIGTERM, SIGINT, SIGQUIT};
constexpr int fatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

volatile std::sig_atomic_t pending[std::size(flaggedSignals)];
int pipeFds[2] = {-1, -1};
bool installed = false;

// The terminal to restore on a fatal signal. The handler reads these while the main program
// may be changing them, so the modes and the reset are swapped in through an atomic index.
struct termios restoreModes[2];
constexpr std::size_t resetRoom = 512;
char restoreReset[2][resetRoom];
std::size_t restoreResetLength[2];
std::atomic<int> restoreIndex{-1};
std::atomic<int> restoreTty{-1};
std::atomic<int> restoreOut{-1};

struct sigaction savedInt, savedQuit;
bool interactiveIgnored = false;

// The descriptor a blocking read waits on: a signal or the timer makes it non-blocking, so the
// read returns at once even when the signal came just before the read began.
std::atomic<int> wakeFd{-1};
int wakeFdFlags = 0;
volatile std::sig_atomic_t woken = 0;
timer_t wakeTimer;
bool wakeTimerMade = false;

void wakeTheReader() {
    woken = 1;
    const int fd = wakeFd.load();
    if (fd >= 0) fcntl(fd, F_SETFL, wakeFdFlags | O_NONBLOCK);
}

extern "C" void onWakeTimer(int) {
    int saved = errno;
    wakeTheReader();
    errno = saved;
}

extern "C" void onFlaggedSignal(int sig) {
    int saved = errno;
    for (std::size_t i = 0; i < std::size(flaggedSignals); ++i)
        if (flaggedSignals[i] == sig) pending[i] = 1;
    wakeTheReader();
    if (pipeFds[1] >= 0) {
        char byte = static_cast<char>(sig);
        ssize_t ignored = write(pipeFds[1], &byte, 1);  // a full pipe already wakes the reader
        (void)ignored;
    }
    errno = saved;
}

extern "C" void onFatalSignal(int sig) {
    int index = restoreIndex.load();
    int out = restoreOut.load();
    if (index >= 0 && out >= 0) {
        ssize_t ignored = write(out, restoreReset[index], restoreResetLength[index]);
        (void)ignored;
        tcsetattr(restoreTty.load(), TCSANOW, &restoreModes[index]);
    }
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    sigaction(sig, &dfl, nullptr);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, sig);
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
    raise(sig);
}

void setHandler(int sig, void (*handler)(int), int flags) {
    struct sigaction sa {};
    sa.sa_handler = handler;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = flags;
    sigaction(sig, &sa, nullptr);
}

}  // namespace

bool installSignalHandlers() {
    if (installed) return pipeFds[0] >= 0;
    installed = true;
    bool ok = pipe2(pipeFds, O_NONBLOCK | O_CLOEXEC) == 0;
    if (!ok) pipeFds[0] = pipeFds[1] = -1;
    for (int sig : flaggedSignals) setHandler(sig, onFlaggedSignal, SA_RESTART);
    for (int sig : fatalSignals) setHandler(sig, onFatalSignal, 0);
    setHandler(SIGXFSZ, SIG_IGN, 0);
    return ok;
}

int signalPipeFd() { return pipeFds[0]; }

bool setWakeDescriptor(int fd) {
    if (fd < 0) {
        wakeFd.store(-1);
        if (wakeTimerMade) {
            struct itimerspec off {};
            timer_settime(wakeTimer, 0, &off, nullptr);
        }
        return true;
    }
    if (!installed) return false;
    if (!wakeTimerMade) {
        struct sigevent ev {};
        ev.sigev_notify = SIGEV_SIGNAL;
        ev.sigev_signo = SIGALRM;
        if (timer_create(CLOCK_MONOTONIC, &ev, &wakeTimer) != 0) return false;
        wakeTimerMade = true;
        setHandler(SIGALRM, onWakeTimer, SA_RESTART);
    }
    const int flags = fcntl(fd, F_GETFL);
    if (flags < 0) return false;
    wakeFdFlags = flags & ~O_NONBLOCK;
    woken = 0;
    if (fcntl(fd, F_SETFL, wakeFdFlags) != 0) return false;
    wakeFd.store(fd);
    return true;
}

void setWakeTimer(int ms) {
    if (!wakeTimerMade) return;
    struct itimerspec when {};
    if (ms >= 0) {  // zero would disarm it
        when.it_value.tv_sec = ms / 1000;
        when.it_value.tv_nsec = ms % 1000 * 1000000L + (ms == 0 ? 1 : 0);
    }
    timer_settime(wakeTimer, 0, &when, nullptr);
}

bool takeWake() {
    if (!woken) return false;
    woken = 0;  // first, so that a signal from here on makes the descriptor non-blocking again
    const int fd = wakeFd.load();
    if (fd >= 0) fcntl(fd, F_SETFL, wakeFdFlags);
    return true;
}

std::vector<int> takePendingSignals() {
    // The pipe only wakes the loop; its bytes need reading only once a flag is up (a signal
    // arriving after this look leaves its byte for the next poll).
    bool any = false;
    for (auto flag : pending) any = any || flag;
    if (!any) return {};
    if (pipeFds[0] >= 0) {
        char buf[64];
        while (read(pipeFds[0], buf, sizeof buf) > 0) {}
    }
    std::vector<int> out;
    for (std::size_t i = 0; i < std::size(flaggedSignals); ++i) {
        if (pending[i]) {
            pending[i] = 0;
            out.push_back(flaggedSignals[i]);
        }
    }
    return out;
}

void setTerminalToRestore(int ttyFd, int outFd, const struct termios* modes,
                          std::string_view reset) {
    if (!modes) {
        restoreIndex.store(-1);
        return;
    }
    int next = restoreIndex.load() == 0 ? 1 : 0;
    restoreModes[next] = *modes;
    restoreResetLength[next] = std::min(reset.size(), resetRoom);
    if (restoreResetLength[next] > 0)
        std::memcpy(restoreReset[next], reset.data(), restoreResetLength[next]);
    restoreTty.store(ttyFd);
    restoreOut.store(outFd);
    restoreIndex.store(next);
}

std::string_view terminalResetString() {
    const int index = restoreIndex.load();
    if (index < 0) return {};
    return {restoreReset[index], restoreResetLength[index]};
}

void ignoreInteractiveSignals() {
    if (interactiveIgnored) return;
    struct sigaction ign {};
    ign.sa_handler = SIG_IGN;
    sigemptyset(&ign.sa_mask);
    sigaction(SIGINT, &ign, &savedInt);
    sigaction(SIGQUIT, &ign, &savedQuit);
    interactiveIgnored = true;
}

void restoreInteractiveSignals() {
    if (!interactiveIgnored) return;
    sigaction(SIGINT, &savedInt, nullptr);
    sigaction(SIGQUIT, &savedQuit, nullptr);
    interactiveIgnored = false;
}

void resetSignalsForChild() {
    for (int sig = 1; sig < NSIG; ++sig) {
        if (sig == SIGKILL || sig == SIGSTOP) continue;
        signal(sig, SIG_DFL);
    }
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
}

}  // namespace platform
