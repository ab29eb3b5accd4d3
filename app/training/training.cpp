// lorapad-training: the session an optimised build learns its hot paths from
// (cmake/training.cmake). The application runs on the terminal backend over a pseudo-terminal
// of its own, described as xterm, once without left and right margins and once with them, and
// edits a file of full lines. Each key is written only once the application waits for input
// with nothing left to read, as a user's keys come; the terminal's output is read and dropped
// by a second thread. The script is fixed and the session too short for any of the
// application's timers to fall due, so the counts, and the build that learns from them, come
// out the same every time.
//
//   lorapad-training    (works in a directory of its own under $TMPDIR, removed at the end)
#include <pty.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>

#include "app/editor_application.h"
#include "platform/terminal_backend.h"
#include "platform/text_stepper.h"

namespace {

// The terminal backend with a script typing into it.
class TypedTerminal final : public platform::Backend {
public:
    TypedTerminal(platform::Backend& terminal, int master) : terminal_(terminal), master_(master) {}

    // `times` keys, each as the bytes a terminal sends for it.
    TypedTerminal& send(std::string_view bytes, int times = 1) {
        for (int i = 0; i < times; ++i) keys_.emplace_back(bytes);
        return *this;
    }
    // Bytes the terminal sends of itself (an answer to a query), ahead of the first key: the
    // backend reads on after an answer without a key, so it cannot come alone.
    TypedTerminal& answer(std::string_view bytes) {
        answer_ = bytes;
        return *this;
    }

    platform::Point size() const override { return terminal_.size(); }
    void flush(const platform::ScreenBuffer& screen, const platform::CursorState& cursor) override {
        terminal_.flush(screen, cursor);
    }
    void setClipboard(std::string text) override { terminal_.setClipboard(std::move(text)); }
    platform::WaitResult wait(int timeoutMs, std::vector<platform::InputEvent>& out) override {
        // A look for more input before drawing finds none: the next key comes only once the
        // application would sleep.
        if (timeoutMs != 0 && !terminal_.inputWaiting()) {
            if (keys_.empty()) return platform::WaitResult::end;
            const std::string key = std::exchange(answer_, {}) + keys_.front();
            if (::write(master_, key.data(), key.size()) != static_cast<ssize_t>(key.size()))
                return platform::WaitResult::end;
            keys_.pop_front();
        }
        return terminal_.wait(timeoutMs, out);
    }
    bool inputWaiting() const override { return terminal_.inputWaiting(); }
    std::uint64_t nowMs() override { return terminal_.nowMs(); }
    void suspend() override { terminal_.suspend(); }
    void resume() override { terminal_.resume(); }
    void shutdown() override { terminal_.shutdown(); }

private:
    platform::Backend& terminal_;
    int master_;
    std::deque<std::string> keys_;
    std::string answer_;
};

// What a session does most, in the proportions of the project's pty benchmark: typing at the
// start of full lines and into empty ones, moving down and a page down through the file,
// typing past the window's right edge, deleting, and going to the end and back. What the
// session does not reach is compiled for size. (A search through the find dialog made the
// counts differ a little from run to run, so the dialogs stay out.)
void script(TypedTerminal& t) {
    const std::string_view down = "\x1bOB", up = "\x1bOA", home = "\x1bOH", end = "\x1bOF";
    for (int i = 0; i < 6; ++i) t.send("a", 40).send("\r");
    t.send(down, 150).send("\x1b[6~", 20).send("\x1b[5~", 5).send(up, 30);
    for (int i = 0; i < 6; ++i) t.send(end).send("x", 47).send(home).send(down);
    t.send(end).send("\r");
    for (char c : std::string_view("typed into an empty line")) t.send(std::string(1, c));
    t.send("\x7f", 20).send("\x1b[3~", 20).send("\x1bOD", 20).send("\x1bOC", 20);
    t.send("\x1b[1;5C", 10).send("\x1b[1;5D", 10).send("\x1b[1;2B", 5).send("\x1b[1;2A", 5);
    t.send("\x1b[6;5~").send("\x1b[5;5~");  // Ctrl+PgDn, Ctrl+PgUp
}

std::string fileText() {
    static constexpr std::string_view words[] = {"alpha", "acorn", "bravo", "cedar", "delta",
                                                 "ember", "fable", "golf",  "hotel", "india"};
    std::string text;
    unsigned seed = 5;
    for (int line = 0; line < 600; ++line) {
        std::string row = "L" + std::to_string(1000 + line);
        while (row.size() < 70) {
            seed = seed * 1103515245u + 12345u;
            row += ' ';
            row += words[(seed >> 16) % std::size(words)];
        }
        text += row.substr(0, 70) + '\n';
    }
    return text;
}

// One session on a pseudo-terminal of 80x25; false, with the reason on standard error, where
// there is none to be had or the backend refuses it.
bool session(const std::string& file, bool margins) {
    int master = -1, slave = -1;
    winsize size{25, 80, 0, 0};
    if (::openpty(&master, &slave, nullptr, nullptr, &size) != 0) {
        std::fprintf(stderr, "lorapad-training: no pseudo-terminal: %s\n", std::strerror(errno));
        return false;
    }
    // The terminal's output, dropped; the read ends once every descriptor of the terminal
    // side is closed.
    std::thread reader([master] {
        char buf[4096];
        for (;;) {
            const ssize_t n = ::read(master, buf, sizeof buf);
            if (n <= 0 && !(n < 0 && errno == EINTR)) return;
        }
    });
    platform::TerminalOptions options;
    options.inputFd = options.outputFd = slave;
    options.termName = "xterm-256color";
    options.textKind = platform::TextKind::utf8;
    bool ok = false;
    if (std::unique_ptr<platform::Backend> terminal = platform::createTerminalBackend(options)) {
        TypedTerminal typed(*terminal, master);
        if (margins) typed.answer("\x1b[?69;2$y");  // DECRPM: the margins mode, reset
        script(typed);
        {
            app::EditorApplication application(typed);
            application.openAtStart({app::FileArgument{file}});
            application.run();
        }
        terminal->shutdown();
        ok = true;
    }
    ::close(slave);
    reader.join();
    ::close(master);
    return ok;
}

}  // namespace

int main() {
    namespace fs = std::filesystem;
    // What would make the session differ from one build machine to the next.
    for (const char* name : {"NO_COLOR", "TMUX", "STY", "ESCDELAY", "LORAPAD_INPUT_LOG"})
        ::unsetenv(name);
    std::error_code ec;
    const fs::path base = fs::temp_directory_path(ec);
    std::string pattern = (base / "lorapad-training-XXXXXX").string();
    if (ec || ::mkdtemp(pattern.data()) == nullptr) {
        std::fprintf(stderr, "lorapad-training: cannot make a working directory under %s\n",
                     base.c_str());
        return 1;
    }
    const fs::path dir = pattern;
    // Recovery copies and the working directory stay inside the run's own directory.
    ::setenv("XDG_STATE_HOME", dir.c_str(), 1);
    fs::current_path(dir);
    const std::string file = (dir / "lines.txt").string();
    std::ofstream(file, std::ios::binary) << fileText();
    platform::setLocaleKind(platform::TextKind::utf8);

    // A machine without pseudo-terminals still builds lorapad, only without the counts.
    if (!(session(file, false) && session(file, true)))
        std::fprintf(stderr,
                     "lorapad-training: the session did not run to its end: lorapad "
                     "is built with fewer of its counts or none\n");
    fs::current_path(base);
    fs::remove_all(dir, ec);
    return 0;
}
