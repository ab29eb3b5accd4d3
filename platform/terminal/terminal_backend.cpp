#include "platform/terminal_backend.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/format.h"
#include "platform/input_decoder.h"
#include "platform/signals.h"
#include "platform/text_stepper.h"
#include "terminal_caps.h"
#include "terminal_keys.h"
#include "terminal_writer.h"

namespace platform {

namespace {

// Modes the program switches itself, since the descriptions of tmux and screen enable neither
// SGR reports nor drag tracking, and screen has no BE/BD.
constexpr const char* mouseOn = "\x1b[?1002h\x1b[?1006h";  // button-event tracking, SGR reports
constexpr const char* mouseOff = "\x1b[?1006l\x1b[?1002l";
constexpr const char* pasteOnFallback = "\x1b[?2004h";  // bracketed paste
constexpr const char* pasteOffFallback = "\x1b[?2004l";
// Alt as ESC before the key rather than the eighth bit (xterm's default), with the user's own
// setting saved and put back (XTSAVE / XTRESTORE); terminals without the mode ignore both.
constexpr const char* metaEscapeOn = "\x1b[?1036s\x1b[?1036h";
constexpr const char* metaEscapeOff = "\x1b[?1036r";
// DECRQM for left and right margins (DECLRMM); the answer, if any, arrives with the input.
constexpr const char* askMargins = "\x1b[?69$p";
constexpr const char* marginsOff = "\x1b[?69l";
// The fatal-signal handler cannot ask terminfo: after the writer's own modes it sends these.
constexpr const char* cursorShapeDefault = "\x1b[0 q";  // DECSCUSR 0
constexpr const char* cursorShown = "\x1b[?25h";
constexpr const char* normalScreen = "\x1b[?1049l";
// Terminals that keep one saved cursor for both screens give back the rendition of the
// writer's last cursor save with the normal screen.
constexpr const char* renditionAgain = "\x1b[0m";

termios rawModes(const termios& saved) {
    termios t = saved;
    t.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL |
                                        IXON | IXOFF);
    t.c_oflag &= ~static_cast<tcflag_t>(OPOST);  // the writer's line feeds move down only
    t.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
    t.c_cflag |= CS8;
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
    return t;
}

int escapeDelayFromEnvironment() {
    const char* s = std::getenv("ESCDELAY");
    if (!s || !*s) return InputDecoder::defaultEscapeDelayMs;
    char* end = nullptr;
    long v = std::strtol(s, &end, 10);
    if (*end != '\0' || v < 0 || v > 10000) return InputDecoder::defaultEscapeDelayMs;
    return static_cast<int>(v);
}

std::string base64(std::string_view bytes) {
    static constexpr char digits[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::size_t n = std::min<std::size_t>(3, bytes.size() - i);
        std::uint32_t v = 0;
        for (std::size_t k = 0; k < 3; ++k)
            v = v << 8 | (k < n ? static_cast<unsigned char>(bytes[i + k]) : 0u);
        for (std::size_t k = 0; k < 4; ++k) out += k <= n ? digits[(v >> (18 - 6 * k)) & 63] : '=';
    }
    return out;
}

// The description's capabilities, as far as the terminal between holds to them: a program
// inside tmux or screen may run under its outer terminal's name, and they repeat (REP) only
// one-byte characters.
TerminalCaps capsOfTheTerminal(bool utf8) {
    TerminalCaps caps = terminalCaps(utf8, std::getenv("NO_COLOR") && *std::getenv("NO_COLOR"));
    const auto set = [](const char* name) { return std::getenv(name) && *std::getenv(name); };
    if (set("TMUX") || set("STY")) caps.repeatsAnyCharacter = false;
    return caps;
}

class TerminalBackend final : public Backend {
public:
    TerminalBackend(const TerminalOptions& o, const termios& saved)
        : opt_(o), saved_(saved), decoder_(escapeDelayFromEnvironment(), o.textKind),
          writer_(capsOfTheTerminal(o.textKind == TextKind::utf8)) {}
    ~TerminalBackend() override { shutdown(); }

    void start();
    Point size() const override { return size_; }
    void flush(const ScreenBuffer& screen, const CursorState& cursor) override;
    void setClipboard(std::string text) override;
    WaitResult wait(int timeoutMs, std::vector<InputEvent>& out) override;
    bool inputWaiting() const override { return !pending_.empty(); }
    std::uint64_t nowMs() override {
        using namespace std::chrono;
        return static_cast<std::uint64_t>(
            duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
    }
    void suspend() override;
    void resume() override;
    void shutdown() override;

private:
    void takeTerminal();
    void releaseTerminal();
    void send(std::string_view bytes);
    void readSize();
    void handleSignal(int sig, std::vector<InputEvent>& out);
    void stopProcess(std::vector<InputEvent>& out);
    // Decodes the pending bytes as of `now`, the clock's time when last looked at.
    bool decodePending(std::vector<InputEvent>& out, std::uint64_t now);
    void openWakeDescriptor();
    void closeWakeDescriptor();
    void armWakeTimer(int waitMs, std::uint64_t now);
    // How many bytes a read of the terminal gave: the wait of one system call a key where the
    // program's handlers can wake it, a poll of the terminal and the signal pipe otherwise.
    ssize_t readInput(char* buf, std::size_t size, int waitMs, std::uint64_t now);
    void log(const char* what, const std::string& text);

    TerminalOptions opt_;
    termios saved_;
    InputDecoder decoder_;
    TerminalWriter writer_;
    Point size_;
    std::string enter_, leave_;  // smcup and smkx; rmkx and rmcup
    std::string cursorReset_, pasteOn_ = pasteOnFallback, pasteOff_ = pasteOffFallback;
    std::string clipboardCap_;  // Ms
    std::string clipboard_;     // its bytes for the next flush
    std::string pending_;
    std::uint64_t lastByteMs_ = 0;
    std::vector<InputEvent> queued_;  // events made outside wait (a resize seen on resume)
    FILE* log_ = nullptr;
    bool suspended_ = false;
    bool down_ = false;
    bool eof_ = false;     // the terminal's input has ended (read gave 0 or failed)
    bool hungUp_ = false;  // and that was handed on as SIGHUP
    int wakeFd_ = -1;      // the terminal opened again, for the blocking read
    bool timerArmed_ = false;
    std::uint64_t timerDueMs_ = 0;
};

void TerminalBackend::start() {
    // The alternate screen, and application cursor keys as the description's key strings assume.
    enter_ = terminfoString("smcup") + terminfoString("smkx");
    leave_ = terminfoString("rmkx") + terminfoString("rmcup");
    cursorReset_ = terminfoString("Se");
    if (cursorReset_.empty() && writer_.caps().has(Cap::cursorShape))
        cursorReset_ = writer_.caps().param(writer_.caps()[Cap::cursorShape], 0, 0);
    if (std::string be = terminfoString("BE"); !be.empty()) pasteOn_ = be;
    if (std::string bd = terminfoString("BD"); !bd.empty()) pasteOff_ = bd;
    clipboardCap_ = terminfoString("Ms");
    loadDescriptionKeys(decoder_);
    if (const char* path = std::getenv("LORAPAD_INPUT_LOG"); path && *path) {
        log_ = std::fopen(path, "ae");
        if (log_) {
            setvbuf(log_, nullptr, _IOLBF, 0);
            const char* term = opt_.termName ? opt_.termName : std::getenv("TERM");
            // The log is read with cat and less: the TERM value shows, it does not act.
            const std::string shown = escapeControls(term ? term : "?", opt_.textKind);
            std::fprintf(log_, "start TERM=%s escdelay=%d utf8=%d colors=%d\n", shown.c_str(),
                         decoder_.escapeDelayMs(), opt_.textKind == TextKind::utf8 ? 1 : 0,
                         writer_.caps().colors);
        }
    }
    if (opt_.handleSignals) {
        installSignalHandlers();
        setTerminalToRestore(opt_.inputFd, opt_.outputFd, &saved_, terminalFatalReset());
        openWakeDescriptor();
    }
    takeTerminal();
    send(askMargins);  // never waited for: margins are used once a positive answer comes
}

// A description of the terminal of our own: making it non-blocking must not touch the one the
// shell shares with our output.
void TerminalBackend::openWakeDescriptor() {
    if (!isatty(opt_.inputFd)) return;
    const char* name = ttyname(opt_.inputFd);
    if (!name) return;
    const int fd = open(name, O_RDONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return;
    if (setWakeDescriptor(fd))
        wakeFd_ = fd;
    else
        close(fd);
}

void TerminalBackend::closeWakeDescriptor() {
    if (wakeFd_ < 0) return;
    setWakeDescriptor(-1);
    close(wakeFd_);
    wakeFd_ = -1;
    timerArmed_ = false;
}

// The timer is set again only when the wait must end sooner than it would fire: while keys
// come, a due time that moves later costs one early wake, not a system call a key.
void TerminalBackend::armWakeTimer(int waitMs, std::uint64_t now) {
    if (timerArmed_ && now >= timerDueMs_) timerArmed_ = false;  // it has fired
    if (waitMs < 0) {
        if (timerArmed_) setWakeTimer(-1);  // an idle wait is woken by nothing
        timerArmed_ = false;
        return;
    }
    const std::uint64_t due = now + static_cast<std::uint64_t>(waitMs);
    if (timerArmed_ && timerDueMs_ <= due) return;
    setWakeTimer(waitMs);
    timerArmed_ = true;
    timerDueMs_ = due;
}

ssize_t TerminalBackend::readInput(char* buf, std::size_t size, int waitMs, std::uint64_t now) {
    if (wakeFd_ >= 0 && waitMs != 0) {
        if (takeWake()) {  // something came: look at the signals and the time first
            errno = EINTR;
            return -1;
        }
        armWakeTimer(waitMs, now);
        ssize_t got = read(wakeFd_, buf, size);
        if (got < 0 && errno == EAGAIN) errno = EINTR;
        return got;
    }
    pollfd fds[2] = {{opt_.inputFd, POLLIN, 0}, {signalPipeFd(), POLLIN, 0}};
    int n = poll(fds, signalPipeFd() >= 0 ? 2 : 1, waitMs);
    if (n < 0) return errno == EINTR ? -1 : 0;  // a terminal that cannot be waited on has ended
    if (n == 0 || !(fds[0].revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL))) {
        errno = EINTR;
        return -1;
    }
    return read(opt_.inputFd, buf, size);
}

void TerminalBackend::send(std::string_view rest) {
    while (!rest.empty()) {
        ssize_t n = write(opt_.outputFd, rest.data(), rest.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        rest.remove_prefix(static_cast<std::size_t>(n));
    }
}

void TerminalBackend::takeTerminal() {
    const termios raw = rawModes(saved_);
    tcsetattr(opt_.inputFd, TCSADRAIN, &raw);
    send(enter_ + mouseOn + pasteOn_ + metaEscapeOn);
    readSize();
    writer_.invalidate();
}

// Every mode set is undone, in reverse order, and the terminal's own line modes come back.
void TerminalBackend::releaseTerminal() {
    std::string bytes = writer_.release();
    bytes += metaEscapeOff;
    bytes += mouseOff;
    bytes += pasteOff_;
    if (writer_.marginsAllowed()) bytes += marginsOff;
    bytes += cursorReset_;
    bytes += writer_.caps()[Cap::cnorm];
    bytes += leave_;
    send(bytes);
    tcsetattr(opt_.inputFd, TCSADRAIN, &saved_);
}

void TerminalBackend::readSize() {
    winsize ws{};
    Point s{terminfoNumber("cols"), terminfoNumber("lines")};
    if (ioctl(opt_.outputFd, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0)
        s = {ws.ws_col, ws.ws_row};
    if (s.x < 1) s.x = 80;
    if (s.y < 1) s.y = 24;
    if (!(s == size_)) {
        size_ = s;
        writer_.resize(size_);
    }
}

void TerminalBackend::flush(const ScreenBuffer& screen, const CursorState& cursor) {
    if (down_ || suspended_) return;
    if (clipboard_.empty()) {
        send(writer_.update(screen, cursor));  // one write per update
        return;
    }
    clipboard_ += writer_.update(screen, cursor);
    send(clipboard_);
    clipboard_.clear();
}

// Selection c, the clipboard, with the text in base64 (OSC 52 where the description has it).
void TerminalBackend::setClipboard(std::string text) {
    clipboard_ = terminfoWithStrings(clipboardCap_, "c", base64(text));
}

void TerminalBackend::log(const char* what, const std::string& text) {
    if (log_) std::fprintf(log_, "%s %s\n", what, text.c_str());
}

bool TerminalBackend::decodePending(std::vector<InputEvent>& out, std::uint64_t now) {
    bool any = false;
    const int idle = static_cast<int>(std::min<std::uint64_t>(now - lastByteMs_, 1u << 30));
    while (!pending_.empty()) {
        DecodeResult r = decoder_.decode(pending_, idle);
        if (r.status == DecodeResult::needMore) break;
        if (r.status == DecodeResult::report) {
            // Ps 1 (set) and 2 (reset) both say the terminal has the mode.
            if (r.mode == 69 && (r.modeValue == 1 || r.modeValue == 2)) writer_.allowMargins(true);
            if (log_)
                log("report", "mode " + std::to_string(r.mode) + " " + std::to_string(r.modeValue));
        } else if (r.status == DecodeResult::event) {
            if (log_) log("event", describeEvent(r.ev));
            out.push_back(std::move(r.ev));
            any = true;
        } else {
            if (log_)
                log("ignored", printableBytes(std::string_view(pending_).substr(0, r.consumed)));
        }
        pending_.erase(0, r.consumed);
    }
    return any;
}

WaitResult TerminalBackend::wait(int timeoutMs, std::vector<InputEvent>& out) {
    if (down_) return WaitResult::end;
    const std::size_t before = out.size();
    for (auto& e : queued_) out.push_back(std::move(e));
    queued_.clear();
    // The clock is read once before the first look and once after each read (or a signal, which
    // may have stopped the process): a key costs two reads of it.
    const std::uint64_t start = nowMs();
    std::uint64_t now = start;
    for (bool first = true;; first = false) {
        const std::size_t beforeSignals = out.size();
        const std::vector<int> signals = takePendingSignals();
        for (int sig : signals) handleSignal(sig, out);
        if (!signals.empty()) now = nowMs();
        if (log_)
            for (std::size_t i = beforeSignals; i < out.size(); ++i)
                log("event", describeEvent(out[i]));
        decodePending(out, now);
        if (out.size() > before) return WaitResult::input;
        if (eof_) {
            if (!pending_.empty()) {  // nothing more will come: settle what is left
                lastByteMs_ = 0;
                decodePending(out, now);
                pending_.clear();
                if (out.size() > before) return WaitResult::input;
            }
            if (hungUp_) return WaitResult::end;
            // A closed terminal may end the input before its SIGHUP arrives, or without one:
            // either way it is a hangup, never a quit.
            hungUp_ = true;
            InputEvent e;
            e.kind = InputEvent::signal;
            e.number = SIGHUP;
            log("signal", "SIGHUP (end of input)");
            out.push_back(e);
            return WaitResult::input;
        }
        int waitMs = -1;
        if (timeoutMs >= 0) {
            std::int64_t left = timeoutMs - static_cast<std::int64_t>(now - start);
            if (left <= 0 && !first) return WaitResult::timeout;
            waitMs = static_cast<int>(std::max<std::int64_t>(left, 0));
        }
        if (!pending_.empty()) {  // wake when the pending bytes settle
            std::int64_t left =
                decoder_.settleAfterMs(pending_) - static_cast<std::int64_t>(now - lastByteMs_);
            int settle = static_cast<int>(std::max<std::int64_t>(left, 0));
            waitMs = waitMs < 0 ? settle : std::min(waitMs, settle);
        }
        char buf[4096];
        ssize_t got = readInput(buf, sizeof buf, waitMs, now);
        const int readError = errno;  // before the clock is read: a failed read's reason decides
        now = nowMs();
        if (got > 0) {
            pending_.append(buf, static_cast<std::size_t>(got));
            lastByteMs_ = now;
            if (log_)
                log("bytes", printableBytes(std::string_view(buf, static_cast<std::size_t>(got))));
        } else if (got == 0 || (readError != EINTR && readError != EAGAIN)) {
            eof_ = true;
        }
    }
}

void TerminalBackend::handleSignal(int sig, std::vector<InputEvent>& out) {
    InputEvent e;
    switch (sig) {
        case SIGWINCH:
            readSize();
            writer_.invalidate();
            e.kind = InputEvent::resize;
            log("signal", "SIGWINCH " + std::to_string(size_.x) + "x" + std::to_string(size_.y));
            out.push_back(e);
            break;
        case SIGTSTP: stopProcess(out); break;
        case SIGCONT:  // continued after a stop we did not make: the shell may have reset the modes
            if (suspended_) break;
            takeTerminal();
            e.kind = InputEvent::redraw;
            out.push_back(e);
            break;
        default:
            e.kind = InputEvent::signal;
            e.number = sig;
            out.push_back(e);
            break;
    }
}

void TerminalBackend::stopProcess(std::vector<InputEvent>& out) {
    log("signal", "SIGTSTP");
    const Point old = size_;
    const bool wasSuspended = suspended_;  // a shell escape keeps the terminal after the stop
    suspend();
    struct sigaction dfl {
    }, mine{};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    sigaction(SIGTSTP, &dfl, &mine);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTSTP);
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
    raise(SIGTSTP);  // stops here until SIGCONT
    sigaction(SIGTSTP, &mine, nullptr);
    log("signal", "continued");
    if (wasSuspended) return;
    resume();
    for (auto& e : queued_) out.push_back(std::move(e));
    queued_.clear();
    for (int sig : takePendingSignals())  // our own SIGCONT needs no second redraw
        if (sig != SIGCONT && sig != SIGTSTP) handleSignal(sig, out);
    InputEvent e;
    e.kind = size_ == old ? InputEvent::redraw : InputEvent::resize;
    out.push_back(e);
}

void TerminalBackend::suspend() {
    if (down_ || suspended_) return;
    releaseTerminal();
    suspended_ = true;
}

void TerminalBackend::resume() {
    if (down_ || !suspended_) return;
    suspended_ = false;
    Point old = size_;
    takeTerminal();
    if (!(size_ == old)) {
        InputEvent e;
        e.kind = InputEvent::resize;
        queued_.push_back(e);
    }
}

void TerminalBackend::shutdown() {
    if (down_) return;
    down_ = true;
    if (!suspended_) releaseTerminal();
    if (opt_.handleSignals) setTerminalToRestore(-1, -1, nullptr);
    closeWakeDescriptor();
    releaseTerminalDescription();
    if (log_) std::fclose(log_);
    log_ = nullptr;
}

}  // namespace

std::string terminalFatalReset() {
    return TerminalWriter::blindReset() + metaEscapeOff + mouseOff + pasteOffFallback +
           cursorShapeDefault + cursorShown + normalScreen + renditionAgain;
}

std::unique_ptr<Backend> createTerminalBackend() {
    return createTerminalBackend(TerminalOptions{});
}

std::unique_ptr<Backend> createTerminalBackend(const TerminalOptions& options) {
    termios saved{};
    if (!isatty(options.inputFd) || tcgetattr(options.inputFd, &saved) != 0) {
        std::fputs("lorapad: standard input is not a terminal\n", stderr);
        return nullptr;
    }
    const TerminalFit fit = loadTerminalDescription(options.termName, options.outputFd);
    if (fit != TerminalFit::usable) {
        const char* term = options.termName ? options.termName : std::getenv("TERM");
        const std::string shown = escapeControls(term ? term : "", options.textKind);
        if (fit == TerminalFit::cannotDraw)
            std::fprintf(
                stderr,
                "lorapad: terminal type \"%s\" cannot show a full screen (no cursor addressing)\n",
                shown.c_str());
        else
            std::fprintf(stderr, "lorapad: unknown terminal type \"%s\"\n", shown.c_str());
        return nullptr;
    }
    auto backend = std::make_unique<TerminalBackend>(options, saved);
    backend->start();
    return backend;
}

bool useControllingTerminal() {
    if (isatty(STDIN_FILENO) && isatty(STDOUT_FILENO)) return true;
    const int tty = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (tty < 0) return false;
    for (int fd : {STDIN_FILENO, STDOUT_FILENO})
        if (fd != tty && !isatty(fd)) dup2(tty, fd);
    if (tty > STDERR_FILENO)
        close(tty);
    else  // it took a standard descriptor that was closed, and stays as that one
        fcntl(tty, F_SETFD, 0);
    return true;
}

}  // namespace platform
