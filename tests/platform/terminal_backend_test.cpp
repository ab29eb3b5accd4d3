#include "platform/terminal_backend.h"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>

#include "platform/event.h"
#include "platform/keys.h"
#include "platform/screen.h"
#include "platform/signals.h"

#include "../support/temp_dir.h"

namespace platform {
namespace {

// The backend on the slave side of a pseudo-terminal; the test plays the terminal emulator
// on the master side.
class TerminalBackendTest : public ::testing::Test {
protected:
    void SetUp() override {
        unsetenv("NO_COLOR");
        unsetenv("ESCDELAY");
        unsetenv("LORAPAD_INPUT_LOG");
        unsetenv("TMUX");
        unsetenv("STY");
        master_ = posix_openpt(O_RDWR | O_NOCTTY);
        ASSERT_GE(master_, 0);
        ASSERT_EQ(grantpt(master_), 0);
        ASSERT_EQ(unlockpt(master_), 0);
        slave_ = open(ptsname(master_), O_RDWR | O_NOCTTY);
        ASSERT_GE(slave_, 0);
        winsize ws{};
        ws.ws_col = 40;
        ws.ws_row = 12;
        ioctl(master_, TIOCSWINSZ, &ws);
        ASSERT_EQ(tcgetattr(slave_, &before_), 0);
        std::setlocale(LC_ALL, "C.UTF-8");
    }
    void TearDown() override {
        backend_.reset();
        if (slave_ >= 0) close(slave_);
        if (master_ >= 0) close(master_);
    }
    void start(const char* term = "xterm-256color") {
        TerminalOptions o;
        o.inputFd = slave_;
        o.outputFd = slave_;
        o.termName = term;
        o.handleSignals = false;
        o.textKind = TextKind::utf8;
        backend_ = createTerminalBackend(o);
        ASSERT_TRUE(backend_);
    }
    // For a child process: the backend as the program makes it, with its signal handlers.
    std::unique_ptr<Backend> withTheProgramsHandlers() {
        TerminalOptions o;
        o.inputFd = slave_;
        o.outputFd = slave_;
        o.termName = "xterm-256color";
        o.handleSignals = true;
        o.textKind = TextKind::utf8;
        return createTerminalBackend(o);
    }
    // Everything the backend has written so far; the first `least` bytes are waited for.
    std::string output(std::size_t least = 0) {
        std::string out;
        char buf[8192];
        pollfd p{master_, POLLIN, 0};
        while (poll(&p, 1, out.size() < least ? 10000 : 20) == 1) {
            ssize_t n = read(master_, buf, sizeof buf);
            if (n <= 0) break;
            out.append(buf, static_cast<std::size_t>(n));
        }
        return out;
    }
    void type(std::string_view bytes) {
        ASSERT_EQ(write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    std::vector<InputEvent> waitFor(int ms) {
        std::vector<InputEvent> ev;
        backend_->wait(ms, ev);
        return ev;
    }
    bool sameModes(const termios& a, const termios& b) {
        return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
               a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
    }

    int master_ = -1, slave_ = -1;
    termios before_{};
    std::unique_ptr<Backend> backend_;
};

ScreenBuffer desktop(Point size) {
    ScreenBuffer s(size);
    for (int y = 0; y < size.y; ++y)
        for (int x = 0; x < size.x; ++x) s.at(x, y) = byteCell(0xB1, 0x71);
    return s;
}

TEST_F(TerminalBackendTest, SendsOnlyWhatChanged) {
    start();
    EXPECT_EQ(backend_->size(), (Point{40, 12}));
    ScreenBuffer s = desktop(backend_->size());
    CursorState cursor;
    backend_->flush(s, cursor);
    std::string full = output();
    EXPECT_NE(full.find("\xe2\x96\x92"), std::string::npos);  // 0xB1 as its Unicode glyph
    EXPECT_NE(full.find("\x1b[?1002h\x1b[?1006h"), std::string::npos);
    EXPECT_NE(full.find("\x1b[?2004h"), std::string::npos);

    backend_->flush(s, cursor);
    EXPECT_EQ(output(), "");  // nothing changed, nothing sent

    s.at(20, 5) = {'A', 0x1E};  // yellow on blue
    backend_->flush(s, cursor);
    std::string one = output();
    EXPECT_LT(one.size(), 48u) << one;
    EXPECT_NE(one.find('A'), std::string::npos);
    EXPECT_NE(one.find("93"), std::string::npos) << "bright yellow is colour 11";
    EXPECT_NE(one.find("44"), std::string::npos) << "PC blue is terminal colour 4";
}

TEST_F(TerminalBackendTest, CursorShapeFollowsTheInsertState) {
    start();
    ScreenBuffer s = desktop(backend_->size());
    CursorState c{{3, 4}, true, false};
    backend_->flush(s, c);
    EXPECT_NE(output().find("\x1b[4 q"), std::string::npos);  // underline
    c.block = true;
    backend_->flush(s, c);
    EXPECT_NE(output().find("\x1b[2 q"), std::string::npos);  // block
    c.visible = false;
    backend_->flush(s, c);
    EXPECT_NE(output().find("\x1b[?25l"), std::string::npos);
}

// A clipboard text goes out through the description's Ms (OSC 52: selection c, the text in
// base64) at the head of the next update, in the same write; without Ms nothing is sent.
TEST_F(TerminalBackendTest, ClipboardTextGoesOutThroughMsWithTheNextUpdate) {
    const struct {
        const char* term;
        bool hasMs;
    } terms[] = {{"xterm-256color", true},
                 {"tmux-256color", true},
                 {"screen-256color", false},
                 {"linux", false},
                 {"vt100", false}};
    const struct {
        std::string text, base64;
    } texts[] = {
        {"a", "YQ=="},
        {"ab", "YWI="},
        {"abc", "YWJj"},
        {"é 中\nx", "w6kg5LitCng="},
        // Whole, however long: 23333 times "xxx", then "x╔".
        {std::string(70000, 'x') + "╔",
         [] {
             std::string b;
             for (int i = 0; i < 23333; ++i) b += "eHh4";
             return b + "eOKVlA==";
         }()},
    };
    for (const auto& t : terms) {
        SCOPED_TRACE(t.term);
        start(t.term);
        ScreenBuffer s = desktop(backend_->size());
        backend_->flush(s, {});
        output();
        for (const auto& x : texts) {
            const std::string want = t.hasMs ? "\x1b]52;c;" + x.base64 + "\a" : "";
            backend_->setClipboard(x.text);
            // More than the terminal's buffer holds: read while the backend writes.
            std::thread flushing([&] { backend_->flush(s, {}); });
            const std::string got = output(want.size());
            flushing.join();
            EXPECT_EQ(got + output(), want) << x.text.substr(0, 8);
        }
        backend_->setClipboard("text");
        s.at(5, 5) = {'Q', 0x1E};
        backend_->flush(s, {});
        const std::string both = output();
        EXPECT_EQ(both.rfind(t.hasMs ? "\x1b]52;c;dGV4dA==\a" : "", 0), 0u) << both;
        EXPECT_NE(both.find('Q'), std::string::npos);
        backend_->flush(s, {});
        EXPECT_EQ(output(), "") << "sent once";
        backend_.reset();
    }
}

TEST_F(TerminalBackendTest, DecodesInputAndSettlesEscape) {
    start();
    type("\x1b[1;5D\x1b[<0;3;4M");
    auto ev = waitFor(1000);
    ASSERT_EQ(ev.size(), 2u);
    EXPECT_EQ(keyName(ev[0].keyCode, ev[0].shift), "Ctrl+Left");
    EXPECT_EQ(ev[1].kind, InputEvent::mouseDown);
    EXPECT_EQ(ev[1].where, (Point{2, 3}));
    type("\x1b");
    ev = waitFor(2000);  // the Escape delay passes inside the wait
    ASSERT_EQ(ev.size(), 1u);
    EXPECT_EQ(ev[0].keyCode, keyEsc);
    EXPECT_EQ(backend_->wait(0, ev), WaitResult::timeout);
}

// The terminal's input ends, as when its window is closed before (or without) the SIGHUP: a
// descriptor that reads 0 and one that fails with EIO. What was typed before still arrives
// first; then one SIGHUP, and no quit.
TEST_F(TerminalBackendTest, EndOfInputIsAHangup) {
    struct Case {
        const char* what;
        int (*endedInput)();
    };
    const Case cases[] = {
        {"read gives 0", [] { return open("/dev/null", O_RDONLY | O_CLOEXEC); }},
        {"read fails with EIO",
         [] {
             // The master side of a pseudo-terminal whose other side is gone.
             int m = posix_openpt(O_RDWR | O_NOCTTY);
             if (m < 0 || grantpt(m) != 0 || unlockpt(m) != 0) return -1;
             close(open(ptsname(m), O_RDWR | O_NOCTTY));
             return m;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int input = dup(slave_);
        ASSERT_GE(input, 0);
        TerminalOptions o;
        o.inputFd = input;
        o.outputFd = slave_;
        o.termName = "xterm-256color";
        o.handleSignals = false;
        o.textKind = TextKind::utf8;
        backend_ = createTerminalBackend(o);
        ASSERT_TRUE(backend_);
        type("x\x1b[");  // a key, then a sequence cut short by the end
        std::vector<InputEvent> ev = waitFor(1000);
        ASSERT_EQ(ev.size(), 1u);
        EXPECT_EQ(ev[0].keyCode & 0xFF, 'x');
        const int ended = c.endedInput();
        ASSERT_GE(ended, 0);
        ASSERT_EQ(dup2(ended, input), input);
        close(ended);
        ev.clear();
        EXPECT_EQ(backend_->wait(-1, ev), WaitResult::input);
        ASSERT_FALSE(ev.empty());
        EXPECT_NE(ev.front().kind, InputEvent::signal) << "the cut sequence is settled first";
        if (ev.back().kind != InputEvent::signal) {
            ev.clear();
            EXPECT_EQ(backend_->wait(-1, ev), WaitResult::input);
            ASSERT_EQ(ev.size(), 1u);
        }
        EXPECT_EQ(ev.back().kind, InputEvent::signal);
        EXPECT_EQ(ev.back().number, SIGHUP);
        ev.clear();
        EXPECT_EQ(backend_->wait(-1, ev), WaitResult::end) << "one hangup, then nothing";
        EXPECT_TRUE(ev.empty());
        backend_.reset();
        close(input);
        output();
    }
}

// The start of a key's sequence is input that waits: the loop does no quiet work meanwhile.
TEST_F(TerminalBackendTest, TheStartOfASequenceIsInputWaiting) {
    setenv("ESCDELAY", "10000", 1);  // the Esc stays undecided for the length of the test
    start();
    EXPECT_FALSE(backend_->inputWaiting());
    type("\x1b");
    std::vector<InputEvent> ev;
    for (int i = 0; i < 100 && !backend_->inputWaiting(); ++i)
        EXPECT_EQ(backend_->wait(50, ev), WaitResult::timeout);
    EXPECT_TRUE(backend_->inputWaiting());
    type("x");
    ev = waitFor(1000);
    ASSERT_EQ(ev.size(), 1u);
    EXPECT_EQ(ev[0].keyCode, 0x2D00) << "Alt+X";
    EXPECT_FALSE(backend_->inputWaiting());
    unsetenv("ESCDELAY");
}

TEST_F(TerminalBackendTest, InputLogShowsBytesAndEvents) {
    char path[] = "/tmp/lorapad-input-log-XXXXXX";
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    setenv("LORAPAD_INPUT_LOG", path, 1);
    start("screen-256color");
    type("\x1b[1;2C\x7f");
    waitFor(1000);
    backend_->shutdown();
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    unlink(path);
    EXPECT_NE(text.str().find("start TERM=screen-256color"), std::string::npos) << text.str();
    EXPECT_NE(text.str().find("bytes \\e[1;2C^?"), std::string::npos) << text.str();
    EXPECT_NE(text.str().find("event key Shift+Right 0x4D00 shift=02"), std::string::npos)
        << text.str();
    EXPECT_NE(text.str().find("event key Backspace 0x0E08 shift=00"), std::string::npos)
        << text.str();
}

TEST_F(TerminalBackendTest, SuspendResumeAndShutdownRestoreTheModes) {
    start();
    ScreenBuffer s = desktop(backend_->size());
    backend_->flush(s, {});
    output();
    termios raw{};
    tcgetattr(slave_, &raw);
    EXPECT_FALSE(raw.c_lflag & (ICANON | ISIG | ECHO));
    EXPECT_FALSE(raw.c_iflag & (IXON | ICRNL));

    backend_->suspend();
    std::string off = output();
    EXPECT_NE(off.find("\x1b[?1002l"), std::string::npos);
    EXPECT_NE(off.find("\x1b[?2004l"), std::string::npos);
    termios now{};
    tcgetattr(slave_, &now);
    EXPECT_TRUE(sameModes(now, before_));

    backend_->resume();
    backend_->flush(s, {});
    std::string again = output();
    EXPECT_NE(again.find("\x1b[?1002h"), std::string::npos);
    // Everything sent again: the pattern on every row (printed, or once and repeated).
    std::size_t glyphs = 0;
    for (std::size_t at = again.find("\xe2\x96\x92"); at != std::string::npos;
         at = again.find("\xe2\x96\x92", at + 1))
        ++glyphs;
    EXPECT_GE(glyphs, 12u) << again;
    tcgetattr(slave_, &now);
    EXPECT_FALSE(now.c_lflag & ICANON);

    backend_->shutdown();
    std::string last = output();
    EXPECT_NE(last.find("\x1b[?1006l"), std::string::npos);
    EXPECT_NE(last.find("\x1b[?1049l"), std::string::npos);  // normal screen
    tcgetattr(slave_, &now);
    EXPECT_TRUE(sameModes(now, before_));
    backend_->shutdown();  // a second shutdown does nothing
    EXPECT_EQ(output(), "");
}

// Runs of one character go as the character and REP where the description has it; inside tmux
// or screen, which repeat only one-byte characters whatever the name, the others are printed.
TEST_F(TerminalBackendTest, RepeatsOnlyWhatTheTerminalBetweenRepeats) {
    for (const char* multiplexer : {"", "TMUX", "STY"}) {
        SCOPED_TRACE(multiplexer);
        if (*multiplexer) setenv(multiplexer, "/tmp/socket,1,0", 1);
        start();
        ScreenBuffer s = desktop(backend_->size());
        for (int x = 0; x < 20; ++x) s.at(x, 3) = {'-', 0x71};
        backend_->flush(s, {});
        const std::string out = output();
        EXPECT_EQ(out.find("\xe2\x96\x92\x1b[") != std::string::npos, !*multiplexer)
            << "the pattern repeated";
        EXPECT_NE(out.find("-\x1b[19b"), std::string::npos) << "dashes repeated";
        backend_->shutdown();
        output();
        if (*multiplexer) unsetenv(multiplexer);
    }
}

TEST_F(TerminalBackendTest, NoColorRunsMonochrome) {
    setenv("NO_COLOR", "1", 1);
    start();
    ScreenBuffer s(backend_->size());
    for (int x = 0; x < 10; ++x) s.at(x, 0) = {'M', 0x70};
    backend_->flush(s, {});
    std::string out = output();
    // Select Graphic Rendition sequences: no colour numbers at all, but reverse video.
    EXPECT_FALSE(
        std::regex_search(out, std::regex("\x1b\\[[0-9;]*(3|4|9|10)[0-9]m|\x1b\\[[0-9;]*[34]8;5")))
        << "no colours";
    EXPECT_TRUE(std::regex_search(out, std::regex("\x1b\\[([0-9;]*;)?7mM(MMM|\x1b\\[9b)")))
        << "the menu bar shows reversed";
}

TEST_F(TerminalBackendTest, UnknownTerminalIsRefused) {
    TerminalOptions o;
    o.inputFd = slave_;
    o.outputFd = slave_;
    o.termName = "no-such-terminal-type";
    o.handleSignals = false;
    o.textKind = TextKind::utf8;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(createTerminalBackend(o));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("no-such-terminal-type"),
              std::string::npos);
    // A TERM with control characters in it never reaches the terminal raw.
    o.termName = "x\x1b]2;PWNED\a";
    testing::internal::CaptureStderr();
    EXPECT_FALSE(createTerminalBackend(o));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("\"x\\e]2;PWNED\\a\""),
              std::string::npos);
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    o.inputFd = pipeFds[0];
    o.termName = "xterm";
    testing::internal::CaptureStderr();
    EXPECT_FALSE(createTerminalBackend(o));  // not a terminal
    testing::internal::GetCapturedStderr();
    close(pipeFds[0]);
    close(pipeFds[1]);
}

// Types that exist but cannot show a picture are refused before anything reaches the terminal.
TEST_F(TerminalBackendTest, TerminalWithoutCursorAddressingIsRefused) {
    test_support::TempDir scratch;
    const std::string dir = scratch.string();
    const std::string source = dir + "/t.src";
    std::ofstream(source)
        << "lp-glass|screen without addressing,\n\tcols#80, lines#24, clear=\\E[H\\E[J, cud1=^J,\n"
           "lp-paper|hard copy,\n\thc, cols#132, cr=\\r, cud1=\\n,\n";
    ASSERT_EQ(std::system(("tic -o " + dir + " " + source + " 2>/dev/null").c_str()), 0);
    setenv("TERMINFO", dir.c_str(), 1);
    for (const char* term : {"dumb", "lp-glass", "lp-paper"}) {
        TerminalOptions o;
        o.inputFd = slave_;
        o.outputFd = slave_;
        o.termName = term;
        o.handleSignals = false;
        o.textKind = TextKind::utf8;
        testing::internal::CaptureStderr();
        EXPECT_FALSE(createTerminalBackend(o)) << term;
        const std::string message = testing::internal::GetCapturedStderr();
        EXPECT_NE(message.find(std::string("\"") + term + "\" cannot show a full screen"),
                  std::string::npos)
            << message;
        EXPECT_EQ(output(), "") << term << ": the screen is left alone";
        termios now{};
        tcgetattr(slave_, &now);
        EXPECT_TRUE(sameModes(now, before_)) << term;
    }
    unsetenv("TERMINFO");
}

TEST_F(TerminalBackendTest, EveryDesignedTerminalTypeIsAccepted) {
    for (const char* term :
         {"xterm-256color", "tmux-256color", "screen-256color", "linux", "vt100"}) {
        start(term);
        backend_->flush(desktop(backend_->size()), {});
        EXPECT_NE(output(), "") << term;
        backend_.reset();
    }
}

// Every mode switched on at start-up, and what undoes it at each kind of stop and in the
// fatal-signal reset string.
struct ModeSwitch {
    const char* name;
    const char* on;
    const char* off;
};
constexpr ModeSwitch modeTable[] = {
    {"alternate screen", "\x1b[?1049h", "\x1b[?1049l"},
    {"button-event mouse", "\x1b[?1002h", "\x1b[?1002l"},
    {"SGR mouse", "\x1b[?1006h", "\x1b[?1006l"},
    {"bracketed paste", "\x1b[?2004h", "\x1b[?2004l"},
    {"meta sends escape, saved first", "\x1b[?1036s\x1b[?1036h", "\x1b[?1036r"},
};

TEST_F(TerminalBackendTest, EveryModeSetIsUndoneAtEachStop) {
    start();
    ScreenBuffer s = desktop(backend_->size());
    backend_->flush(s, {});
    const std::string first = output();
    const std::string reset = terminalFatalReset();
    for (const ModeSwitch& m : modeTable) {
        EXPECT_NE(first.find(m.on), std::string::npos) << m.name << " at start-up";
        EXPECT_NE(reset.find(m.off), std::string::npos) << m.name << " in the fatal-signal reset";
    }
    backend_->suspend();  // a stop and the shell escape both go through it
    const std::string suspended = output();
    for (const ModeSwitch& m : modeTable)
        EXPECT_NE(suspended.find(m.off), std::string::npos) << m.name << " on suspend";
    backend_->resume();
    backend_->flush(s, {});
    const std::string resumed = output();
    for (const ModeSwitch& m : modeTable)
        EXPECT_NE(resumed.find(m.on), std::string::npos) << m.name << " on resume";
    backend_->shutdown();
    const std::string last = output();
    for (const ModeSwitch& m : modeTable)
        EXPECT_NE(last.find(m.off), std::string::npos) << m.name << " at exit";
}

// A crash after the writer has drawn: the handler sends the backend's fatal reset, whole, and
// the process still dies of the signal.
TEST_F(TerminalBackendTest, ACrashSendsTheFatalReset) {
    output();
    const pid_t pid = fork();
    if (pid == 0) {
        std::unique_ptr<Backend> b = withTheProgramsHandlers();
        if (!b) _exit(1);
        b->flush(desktop(b->size()), {});
        raise(SIGSEGV);
        _exit(2);
    }
    ASSERT_GT(pid, 0);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGSEGV) << status;
    const std::string out = output();
    const std::string reset = terminalFatalReset();
    ASSERT_GE(out.size(), reset.size());
    EXPECT_EQ(out.substr(out.size() - reset.size()), reset);
}

// With the program's handlers the wait is one blocking read of the terminal. A key, the time
// running out, a signal (whether it comes before the read begins or during it), a lone Escape
// settling and the terminal going away each end it.
TEST_F(TerminalBackendTest, TheBlockingWaitEndsForKeysTimeSignalsAndHangup) {
    output();
    int report[2];
    ASSERT_EQ(pipe(report), 0);
    const pid_t pid = fork();
    if (pid == 0) {
        close(report[0]);
        close(master_);  // the terminal goes when the test closes its side
        std::unique_ptr<Backend> b = withTheProgramsHandlers();
        if (!b) _exit(10);
        const auto say = [&](char step) {
            if (write(report[1], &step, 1) != 1) _exit(9);
        };
        std::vector<InputEvent> ev;
        say('0');
        if (b->wait(-1, ev) != WaitResult::input || ev.size() != 1 || (ev[0].keyCode & 0xFF) != 'x')
            _exit(11);
        ev.clear();
        if (b->wait(100, ev) != WaitResult::timeout || !ev.empty()) _exit(12);
        say('1');
        if (b->wait(-1, ev) != WaitResult::input || ev.size() != 1 ||
            ev[0].kind != InputEvent::resize)
            _exit(13);
        ev.clear();
        say('2');
        if (b->wait(-1, ev) != WaitResult::input || ev.size() != 1 || ev[0].keyCode != keyEsc)
            _exit(14);
        ev.clear();
        say('3');
        if (b->wait(-1, ev) != WaitResult::input || ev.size() != 1 ||
            ev[0].kind != InputEvent::signal || ev[0].number != SIGHUP)
            _exit(15);
        _exit(0);
    }
    ASSERT_GT(pid, 0);
    close(report[1]);
    const auto reached = [&](char step) {
        char got = 0;
        pollfd p{report[0], POLLIN, 0};
        return poll(&p, 1, 10000) == 1 && read(report[0], &got, 1) == 1 && got == step;
    };
    EXPECT_TRUE(reached('0'));
    type("x");
    EXPECT_TRUE(reached('1'));
    kill(pid, SIGWINCH);
    EXPECT_TRUE(reached('2'));
    type("\x1b");
    EXPECT_TRUE(reached('3'));
    output();
    close(master_);
    master_ = -1;
    int status = -1;
    for (int i = 0; i < 1000 && waitpid(pid, &status, WNOHANG) == 0; ++i) usleep(10000);
    if (status == -1) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
    close(report[0]);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

// The margins query goes out at start-up and is never waited for; its answer is taken out of
// the input, and only a terminal that has the mode gets it reset again.
TEST_F(TerminalBackendTest, MarginsAreAskedForAndTheAnswerIsNoKey) {
    struct {
        const char* answer;
        bool has;
    } cases[] = {{"", false},
                 {"\x1b[?69;0$y", false},
                 {"\x1b[?69;1$y", true},
                 {"\x1b[?69;2$y", true},
                 {"\x1b[?69;4$y", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        start();
        EXPECT_NE(output().find("\x1b[?69$p"), std::string::npos);
        type(std::string(c.answer) + "x");
        auto ev = waitFor(1000);
        ASSERT_EQ(ev.size(), 1u);
        EXPECT_EQ(ev[0].keyCode & 0xFF, 'x');
        backend_->shutdown();
        EXPECT_EQ(output().find("\x1b[?69l") != std::string::npos, c.has);
        backend_.reset();
    }
}

}  // namespace
}  // namespace platform
