#include "platform/terminal_backend.h"

#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "curses_wide.h"
#include "platform/input_decoder.h"
#include "platform/signals.h"
#include "terminal_cells.h"
#include "terminal_keys.h"
#include "terminal_probe.h"

namespace platform {

namespace {

// Modes the program switches itself, since the descriptions of tmux and screen enable neither
// SGR reports nor drag tracking, and screen has no BE/BD.
constexpr const char* mouseOn = "\x1b[?1002h\x1b[?1006h";   // button-event tracking, SGR reports
constexpr const char* mouseOff = "\x1b[?1006l\x1b[?1002l";
constexpr const char* pasteOnFallback = "\x1b[?2004h";      // bracketed paste
constexpr const char* pasteOffFallback = "\x1b[?2004l";
// Alt as ESC before the key rather than the eighth bit (xterm's default), with the user's own
// setting saved and put back (XTSAVE / XTRESTORE); terminals without the mode ignore both.
constexpr const char* metaEscapeOn = "\x1b[?1036s\x1b[?1036h";
constexpr const char* metaEscapeOff = "\x1b[?1036r";

const char* stringCap(const char* name) {
    char* s = tigetstr(name);
    return (s == nullptr || s == reinterpret_cast<char*>(-1)) ? nullptr : s;
}

int escapeDelayFromEnvironment() {
    const char* s = std::getenv("ESCDELAY");
    if (!s || !*s) return InputDecoder::defaultEscapeDelayMs;
    char* end = nullptr;
    long v = std::strtol(s, &end, 10);
    if (*end != '\0' || v < 0 || v > 10000) return InputDecoder::defaultEscapeDelayMs;
    return static_cast<int>(v);
}

bool localeIsUtf8() {
    const char* cs = nl_langinfo(CODESET);
    return cs && (std::strcmp(cs, "UTF-8") == 0 || std::strcmp(cs, "utf8") == 0);
}

class TerminalBackend final : public Backend {
public:
    TerminalBackend(const TerminalOptions& o, SCREEN* screen, FILE* out, FILE* in, const termios& saved, bool utf8)
        : opt_(o), screen_(screen), out_(out), in_(in), saved_(saved), utf8_(utf8),
          decoder_(escapeDelayFromEnvironment(), utf8) {}
    ~TerminalBackend() override { shutdown(); }

    void start();
    Point size() const override { return size_; }
    void flush(const ScreenBuffer& screen, const CursorState& cursor) override;
    WaitResult wait(int timeoutMs, std::vector<InputEvent>& out) override;
    std::uint64_t nowMs() override {
        using namespace std::chrono;
        return static_cast<std::uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
    }
    void suspend() override;
    void resume() override;
    void shutdown() override;

private:
    void modesOn();
    void modesOff();
    void send(const char* s);
    void sendPendingModes();
    void readSize();
    void invalidate();
    void handleSignal(int sig, std::vector<InputEvent>& out);
    void stopProcess(std::vector<InputEvent>& out);
    bool decodePending(std::vector<InputEvent>& out);
    void log(const char* what, const std::string& text);

    TerminalOptions opt_;
    SCREEN* screen_;
    FILE* out_;
    FILE* in_;
    termios saved_;
    bool utf8_;
    InputDecoder decoder_;
    CellStyles styles_;
    Point size_;
    std::vector<Cell> shown_;  // what the terminal shows; `valid_` false after a resize or redraw
    bool valid_ = false;
    CursorState cursorShown_;
    bool cursorKnown_ = false;
    const char* cursorShape_ = nullptr;  // Ss
    const char* cursorReset_ = nullptr;  // Se
    const char* pasteOn_ = pasteOnFallback;
    const char* pasteOff_ = pasteOffFallback;
    std::string pending_;
    std::uint64_t lastByteMs_ = 0;
    std::vector<InputEvent> queued_;  // events made outside wait (a resize seen on resume)
    FILE* log_ = nullptr;
    bool suspended_ = false;
    bool modesPending_ = false;  // switched on with the next output, after ncurses' own
    bool down_ = false;
    bool eof_ = false;
};

void TerminalBackend::start() {
    set_term(screen_);
    raw();
    noecho();
    nonl();
    intrflush(stdscr, FALSE);
    keypad(stdscr, TRUE);  // application cursor keys, as the description's key strings assume
    leaveok(stdscr, FALSE);
    scrollok(stdscr, FALSE);
    idlok(stdscr, FALSE);
    // The program reads its input itself: ncurses must not poll it before every changed line.
    typeahead(-1);
    styles_.init(std::getenv("NO_COLOR"), utf8_);
    cursorShape_ = stringCap("Ss");
    cursorReset_ = stringCap("Se");
    if (const char* be = stringCap("BE")) pasteOn_ = be;
    if (const char* bd = stringCap("BD")) pasteOff_ = bd;
    loadDescriptionKeys(decoder_);
    if (const char* path = std::getenv("LORAPAD_INPUT_LOG"); path && *path) {
        log_ = std::fopen(path, "ae");
        if (log_) {
            setvbuf(log_, nullptr, _IOLBF, 0);
            const char* term = opt_.termName ? opt_.termName : std::getenv("TERM");
            std::fprintf(log_, "start TERM=%s escdelay=%d utf8=%d colors=%d\n", term ? term : "?",
                         decoder_.escapeDelayMs(), utf8_ ? 1 : 0, styles_.colors());
        }
    }
    if (opt_.handleSignals) {
        installSignalHandlers();
        setTerminalToRestore(opt_.inputFd, opt_.outputFd, &saved_);
    }
    readSize();
    // Until its screen has once been left and entered again, ncurses writes every cursor move
    // out by itself; after it, an update goes out in one write.
    endwin();
    refresh();
    modesOn();
}

// Strings from outside ncurses' screen handling go straight to the terminal, only at points
// where ncurses has flushed its own output, so the two never interleave. Terminfo padding
// ("$<5>") is dropped: no terminal these strings are for needs it.
void TerminalBackend::send(const char* s) {
    if (!s) return;
    std::string bytes;
    for (const char* p = s; *p; ++p) {
        if (p[0] == '$' && p[1] == '<') {
            const char* end = std::strchr(p, '>');
            if (end) {
                p = end;
                continue;
            }
        }
        bytes += *p;
    }
    std::string_view rest = bytes;
    while (!rest.empty()) {
        ssize_t n = write(opt_.outputFd, rest.data(), rest.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        rest.remove_prefix(static_cast<std::size_t>(n));
    }
}

void TerminalBackend::modesOn() {
    modesPending_ = true;
    cursorKnown_ = false;
    invalidate();
}

void TerminalBackend::sendPendingModes() {
    if (!modesPending_) return;
    modesPending_ = false;
    send(mouseOn);
    send(pasteOn_);
    send(metaEscapeOn);
}

void TerminalBackend::modesOff() {
    if (modesPending_) {
        modesPending_ = false;
    } else {
        send(metaEscapeOff);
        send(mouseOff);
        send(pasteOff_);
    }
    if (cursorReset_)
        send(cursorReset_);
    else if (cursorShape_)
        send(std::string(tiparm(cursorShape_, 0)).c_str());
    curs_set(1);
}

void TerminalBackend::readSize() {
    winsize ws{};
    if (ioctl(opt_.outputFd, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) {
        if (ws.ws_row != LINES || ws.ws_col != COLS) resizeterm(ws.ws_row, ws.ws_col);
    }
    Point s{COLS, LINES};
    if (s.x < 1) s.x = 1;
    if (s.y < 1) s.y = 1;
    if (!(s == size_)) {
        size_ = s;
        invalidate();
    }
}

void TerminalBackend::invalidate() {
    valid_ = false;
    shown_.assign(static_cast<std::size_t>(size_.x) * size_.y, Cell{});
}

void TerminalBackend::flush(const ScreenBuffer& screen, const CursorState& cursor) {
    if (down_ || suspended_) return;
    set_term(screen_);
    if (!valid_) clearok(curscr, TRUE);  // the terminal's contents are unknown: repaint all
    const int w = std::min(size_.x, screen.size().x);
    const int h = std::min(size_.y, screen.size().y);
    for (int y = 0; y < h; ++y) {
        bool wroteLast = false;
        for (int x = 0; x < w; ++x) {
            const Cell& c = screen.at(x, y);
            Cell& shown = shown_[static_cast<std::size_t>(y) * size_.x + x];
            if (valid_ && c == shown) {
                wroteLast = false;
                continue;
            }
            shown = c;
            // A wide character is drawn whole or not at all: a half that a view in front cut
            // off shows as a blank.
            const bool tailNext = x + 1 < w && screen.at(x + 1, y).ch == wideTail;
            const bool leadBefore = x > 0 && screen.at(x - 1, y).ch != wideTail &&
                                    wcwidth(static_cast<wchar_t>(screen.at(x - 1, y).ch)) == 2;
            if (c.ch == wideTail && leadBefore) {
                if (!wroteLast) {
                    cchar_t lead = styles_.cell(screen.at(x - 1, y));
                    mvwadd_wch(stdscr, y, x - 1, &lead);
                }
                wroteLast = true;
                continue;
            }
            Cell drawn = c;
            if (c.ch == wideTail || (!tailNext && wcwidth(static_cast<wchar_t>(c.ch)) == 2)) drawn.ch = U' ';
            cchar_t cc = styles_.cell(drawn);
            mvwadd_wch(stdscr, y, x, &cc);  // ERR at the bottom-right corner, but the cell is set
            wroteLast = true;
        }
    }
    valid_ = true;
    bool inside = cursor.visible && cursor.pos.x >= 0 && cursor.pos.y >= 0 && cursor.pos.x < size_.x &&
                  cursor.pos.y < size_.y;
    std::string shape;  // tiparm's buffer does not survive the refresh
    if (!cursorKnown_ || inside != (cursorShown_.visible) || cursor.block != cursorShown_.block) {
        if (inside) {
            if (cursorShape_) shape = tiparm(cursorShape_, cursor.block ? 2 : 4);  // steady block / underline
            curs_set(cursorShape_ ? 1 : (cursor.block ? 2 : 1));
        } else {
            curs_set(0);
        }
    }
    cursorShown_ = cursor;
    cursorShown_.visible = inside;
    cursorKnown_ = true;
    leaveok(stdscr, inside ? FALSE : TRUE);  // a hidden cursor stays wherever output left it
    if (inside) wmove(stdscr, cursor.pos.y, cursor.pos.x);
    wrefresh(stdscr);
    sendPendingModes();
    if (!shape.empty()) send(shape.c_str());
}

void TerminalBackend::log(const char* what, const std::string& text) {
    if (log_) std::fprintf(log_, "%s %s\n", what, text.c_str());
}

bool TerminalBackend::decodePending(std::vector<InputEvent>& out) {
    bool any = false;
    while (!pending_.empty()) {
        int idle = static_cast<int>(std::min<std::uint64_t>(nowMs() - lastByteMs_, 1u << 30));
        DecodeResult r = decoder_.decode(pending_, idle);
        if (r.status == DecodeResult::needMore) break;
        if (r.status == DecodeResult::event) {
            if (log_) log("event", describeEvent(r.ev));
            out.push_back(std::move(r.ev));
            any = true;
        } else {
            if (log_) log("ignored", printableBytes(std::string_view(pending_).substr(0, r.consumed)));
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
    sendPendingModes();
    const std::uint64_t start = nowMs();
    for (bool first = true;; first = false) {
        const std::size_t beforeSignals = out.size();
        for (int sig : takePendingSignals()) handleSignal(sig, out);
        if (log_)
            for (std::size_t i = beforeSignals; i < out.size(); ++i) log("event", describeEvent(out[i]));
        decodePending(out);
        if (out.size() > before) return WaitResult::input;
        if (eof_) {
            if (!pending_.empty()) {  // nothing more will come: settle what is left
                lastByteMs_ = 0;
                decodePending(out);
                pending_.clear();
                if (out.size() > before) return WaitResult::input;
            }
            return WaitResult::end;
        }
        const std::uint64_t now = nowMs();
        int waitMs = -1;
        if (timeoutMs >= 0) {
            std::int64_t left = timeoutMs - static_cast<std::int64_t>(now - start);
            if (left <= 0 && !first) return WaitResult::timeout;
            waitMs = static_cast<int>(std::max<std::int64_t>(left, 0));
        }
        if (!pending_.empty()) {  // wake when the pending bytes settle
            std::int64_t left = decoder_.settleAfterMs(pending_) - static_cast<std::int64_t>(now - lastByteMs_);
            int settle = static_cast<int>(std::max<std::int64_t>(left, 0));
            waitMs = waitMs < 0 ? settle : std::min(waitMs, settle);
        }
        pollfd fds[2] = {{opt_.inputFd, POLLIN, 0}, {signalPipeFd(), POLLIN, 0}};
        int n = poll(fds, signalPipeFd() >= 0 ? 2 : 1, waitMs);
        if (n < 0) {
            if (errno == EINTR) continue;
            return WaitResult::end;
        }
        if (n > 0 && (fds[0].revents & (POLLIN | POLLHUP | POLLERR))) {
            char buf[4096];
            ssize_t got = read(opt_.inputFd, buf, sizeof buf);
            if (got > 0) {
                pending_.append(buf, static_cast<std::size_t>(got));
                lastByteMs_ = nowMs();
                if (log_) log("bytes", printableBytes(std::string_view(buf, static_cast<std::size_t>(got))));
            } else if (got == 0 || (errno != EINTR && errno != EAGAIN)) {
                eof_ = true;
            }
        }
    }
}

void TerminalBackend::handleSignal(int sig, std::vector<InputEvent>& out) {
    InputEvent e;
    switch (sig) {
    case SIGWINCH:
        readSize();
        clearok(curscr, TRUE);
        invalidate();
        e.kind = InputEvent::resize;
        log("signal", "SIGWINCH " + std::to_string(size_.x) + "x" + std::to_string(size_.y));
        out.push_back(e);
        break;
    case SIGTSTP:
        stopProcess(out);
        break;
    case SIGCONT:  // continued after a stop we did not make: the shell may have reset the modes
        if (suspended_) break;
        reset_prog_mode();
        modesOn();
        clearok(curscr, TRUE);
        readSize();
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
    struct sigaction dfl {}, mine {};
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
    set_term(screen_);
    modesOff();
    def_prog_mode();
    endwin();
    tcsetattr(opt_.inputFd, TCSADRAIN, &saved_);
    suspended_ = true;
}

void TerminalBackend::resume() {
    if (down_ || !suspended_) return;
    set_term(screen_);
    suspended_ = false;
    reset_prog_mode();
    Point old = size_;
    readSize();
    clearok(curscr, TRUE);
    modesOn();
    if (!(size_ == old)) {
        InputEvent e;
        e.kind = InputEvent::resize;
        queued_.push_back(e);
    }
}

void TerminalBackend::shutdown() {
    if (down_) return;
    down_ = true;
    set_term(screen_);
    if (!suspended_) {
        modesOff();
        endwin();
    }
    tcsetattr(opt_.inputFd, TCSADRAIN, &saved_);
    if (opt_.handleSignals) setTerminalToRestore(-1, -1, nullptr);
    delscreen(screen_);
    screen_ = nullptr;
    if (out_ != stdout) std::fclose(out_);
    if (in_ != stdin) std::fclose(in_);
    if (log_) std::fclose(log_);
    log_ = nullptr;
}

}  // namespace

std::unique_ptr<Backend> createTerminalBackend() { return createTerminalBackend(TerminalOptions{}); }

std::unique_ptr<Backend> createTerminalBackend(const TerminalOptions& options) {
    std::setlocale(LC_CTYPE, "");
    termios saved{};
    if (!isatty(options.inputFd) || tcgetattr(options.inputFd, &saved) != 0) {
        std::fputs("lorapad: standard input is not a terminal\n", stderr);
        return nullptr;
    }
    FILE* out = options.outputFd == 1 ? stdout : fdopen(dup(options.outputFd), "w");
    FILE* in = options.inputFd == 0 ? stdin : fdopen(dup(options.inputFd), "r");
    if (!out || !in) {
        if (out && out != stdout) std::fclose(out);
        if (in && in != stdin) std::fclose(in);
        return nullptr;
    }
    // With SIGTSTP already taken, ncurses leaves it alone instead of blocking and unblocking it
    // around every update; the program's own handler replaces this in start().
    if (options.handleSignals) std::signal(SIGTSTP, SIG_IGN);
    const TerminalFit fit = probeTerminalType(options.termName, options.outputFd);
    SCREEN* screen = fit == TerminalFit::usable ? newterm(options.termName, out, in) : nullptr;
    if (!screen) {
        const char* term = options.termName ? options.termName : std::getenv("TERM");
        if (fit == TerminalFit::cannotDraw)
            std::fprintf(stderr, "lorapad: terminal type \"%s\" cannot show a full screen (no cursor addressing)\n",
                         term ? term : "");
        else
            std::fprintf(stderr, "lorapad: unknown terminal type \"%s\"\n", term ? term : "");
        if (out != stdout) std::fclose(out);
        if (in != stdin) std::fclose(in);
        return nullptr;
    }
    auto backend = std::make_unique<TerminalBackend>(options, screen, out, in, saved, localeIsUtf8());
    backend->start();
    return backend;
}

}  // namespace platform
