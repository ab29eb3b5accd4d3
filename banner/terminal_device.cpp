/*
 * Switches the terminal to key-by-key input, paints screens on it and puts it back as it was, also
 * when a caught signal stops or ends the process. start() stores descriptors and modes in globals
 * before it installs the handlers, because the handlers can reach nothing else. show() then passes
 * the painter's bytes to send(), and restore() undoes what start() did. The handlers talk to the
 * normal code through two flags, one read by breakPending() and one by show().
 */
#include "terminal_device.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <ctime>

namespace banner {

namespace {

// Shared with the signal handlers, hence plain globals.
volatile std::sig_atomic_t breakCaught = 0;
volatile std::sig_atomic_t repaintNeeded = 0;
termios savedModes{};
termios bannerModes{};
bool haveModes = false;
int modesFd = -1;
int signalOutputFd = -1;

// start() and restore() both walk this list, so a signal added here is caught and released alike.
constexpr int endingSignals[] = {SIGTERM, SIGHUP, SIGQUIT, SIGSEGV, SIGBUS, SIGABRT, SIGFPE};

// Uses nothing but write(), which may be called from a signal handler. A short write goes on from
// where it stopped, and an error ends it, since a handler has nobody to tell.
void writeFromHandler(std::string_view sequence) {
    const char* bytes = sequence.data();
    std::size_t count = sequence.size();
    while (count > 0) {
        const ssize_t written = ::write(signalOutputFd, bytes, count);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return;
        bytes += written;
        count -= static_cast<std::size_t>(written);
    }
}

void onBreak(int) { breakCaught = 1; }

void onEndingSignal(int signal) {
    const int savedErrno = errno;
    writeFromHandler(vt::restoreLook);
    if (haveModes) ::tcsetattr(modesFd, TCSANOW, &savedModes);
    // The signal is blocked while its handler runs, so the raise stays pending and takes the
    // default action once the handler returns; the parent then sees the real signal as the cause.
    std::signal(signal, SIG_DFL);
    std::raise(signal);
    errno = savedErrno;
}

void onStop(int) {
    const int savedErrno = errno;
    writeFromHandler(vt::restoreLook);
    if (haveModes) ::tcsetattr(modesFd, TCSANOW, &savedModes);
    std::signal(SIGTSTP, SIG_DFL);
    sigset_t stop;
    sigemptyset(&stop);
    // SIGTSTP is blocked inside its own handler; without unblocking it, the raise below would not
    // stop the process here and the lines after it would run too early.
    sigaddset(&stop, SIGTSTP);
    ::sigprocmask(SIG_UNBLOCK, &stop, nullptr);
    std::raise(SIGTSTP);
    // Continued: take the terminal back, and repaint what another program may have
    // drawn over.
    std::signal(SIGTSTP, onStop);
    if (haveModes) ::tcsetattr(modesFd, TCSANOW, &bannerModes);
    writeFromHandler(vt::hideCursor);
    repaintNeeded = 1;
    errno = savedErrno;
}

void install(int signal, void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(signal, &action, nullptr);
}

}  // namespace

TerminalDevice::TerminalDevice(int inputFd, int outputFd, bool utf8Glyphs)
    : input(inputFd), output(outputFd), painter(utf8Glyphs) {}

TerminalDevice::~TerminalDevice() { restore(); }

void TerminalDevice::start() {
    if (started) return;
    started = true;
    breakCaught = 0;
    signalOutputFd = output;
    modesFd = input;
    haveModes = ::tcgetattr(input, &savedModes) == 0;
    if (haveModes) {
        bannerModes = savedModes;
        bannerModes.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
        bannerModes.c_lflag |= ISIG;
        bannerModes.c_cc[VMIN] = 1;
        bannerModes.c_cc[VTIME] = 0;
        ::tcsetattr(input, TCSANOW, &bannerModes);
    }
    install(SIGINT, onBreak);
    install(SIGTSTP, onStop);
    for (const int signal : endingSignals) install(signal, onEndingSignal);
    send(vt::hideCursor);
}

void TerminalDevice::restore() {
    if (!started) return;
    started = false;
    for (const int signal : endingSignals) std::signal(signal, SIG_DFL);
    std::signal(SIGTSTP, SIG_DFL);
    send(vt::restoreLook);
    if (haveModes) ::tcsetattr(input, TCSANOW, &savedModes);
    haveModes = false;
    // SIGINT is released last, so a Ctrl+C during the clean-up just sets the flag instead of
    // killing the process halfway.
    std::signal(SIGINT, SIG_DFL);
}

void TerminalDevice::show(const Screen& screen, int cursorRow, int cursorColumn) {
    if (repaintNeeded) {
        // Cleared before painting, so a stop that comes during the paint asks for another repaint
        // next time.
        repaintNeeded = 0;
        painter.invalidate();
    }
    send(painter.paint(screen, size(), cursorRow, cursorColumn));
}

void TerminalDevice::sleep(int milliseconds) {
    // An absolute deadline keeps signals from lengthening the sleep. For 1500 ms started at .7 s
    // the nanoseconds reach 1,200,000,000 and carry: two seconds more, 200,000,000 left.
    timespec until{};
    ::clock_gettime(CLOCK_MONOTONIC, &until);
    until.tv_sec += milliseconds / 1000;
    until.tv_nsec += static_cast<long>(milliseconds % 1000) * 1'000'000L;
    if (until.tv_nsec >= 1'000'000'000L) {
        until.tv_sec += 1;
        until.tv_nsec -= 1'000'000'000L;
    }
    while (::clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {}
}

bool TerminalDevice::inputPending() {
    pollfd watched{input, POLLIN, 0};
    int ready;
    do {
        ready = ::poll(&watched, 1, 0);
    } while (ready < 0 && errno == EINTR);
    // End of input, a hang-up or a closed descriptor end the animation as a key would:
    // no key can come any more.
    return ready > 0 && watched.revents != 0;
}

bool TerminalDevice::breakPending() { return breakCaught != 0; }

void TerminalDevice::discardInput() { ::tcflush(input, TCIFLUSH); }

TerminalSize TerminalDevice::size() const {
    winsize window{};
    if (::ioctl(output, TIOCGWINSZ, &window) == 0 && window.ws_row > 0 && window.ws_col > 0) {
        return {window.ws_row, window.ws_col};
    }
    return {screenRows, screenColumns};
}

void TerminalDevice::send(std::string_view bytes) const {
    while (!bytes.empty()) {
        const ssize_t written = ::write(output, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

}  // namespace banner
