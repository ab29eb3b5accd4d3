#pragma once
// Real terminals as oracles: bytes replayed into tmux, or into xterm on an X server of the
// test's own, and the screen read back as text (tmux's capture-pane; xterm's print action),
// one string per row with a wide character once. A terminal that is not installed is told by
// `missing`, for the test to skip.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/screen.h"
#include "platform/utf8.h"
#include "temp_dir.h"

namespace test_support {

struct RealScreen {
    std::string missing;               // what is not installed; empty when the terminal ran
    std::string failed;                // what went wrong on the way; empty when it worked
    std::vector<std::u32string> rows;  // trailing blanks dropped
    bool precomposed = false;          // a letter and its acute accent read as one character
};

namespace real_detail {

// A shell command's success; where a caller ignores it, what it did is checked afterwards.
inline bool run(const std::string& command) { return std::system(command.c_str()) == 0; }

inline bool installed(const char* program) {
    return run(std::string("command -v ") + program + " >/dev/null 2>&1");
}

inline std::string quoted(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

inline bool waitFor(const std::filesystem::path& p, int ms) {
    for (int waited = 0; waited < ms; waited += 20) {
        if (std::filesystem::exists(p)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

inline std::string output(const std::string& command) {
    std::string out;
    if (FILE* f = ::popen(command.c_str(), "r")) {
        char buf[4096];
        for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) out.append(buf, n);
        ::pclose(f);
    }
    return out;
}

// UTF-8 text, lines apart, as rows of characters: what stands for a wide character's right
// half (xterm prints U+FFFF there) is dropped, and so are trailing blanks.
inline std::vector<std::u32string> rowsOf(const std::string& text, int height) {
    std::vector<std::u32string> rows;
    std::istringstream in(text);
    for (std::string line;
         rows.size() < static_cast<std::size_t>(height) && std::getline(in, line);) {
        std::u32string row;
        for (std::size_t i = 0; i < line.size();) {
            const platform::Utf8Char c = platform::decodeUtf8(std::string_view(line).substr(i));
            const char32_t ch = c.length ? c.cp : U'?';
            i += c.length ? static_cast<std::size_t>(c.length) : 1;
            if (ch != U'\r' && ch != 0xFFFF) row += ch;
        }
        while (!row.empty() && row.back() == U' ') row.pop_back();
        rows.push_back(row);
    }
    rows.resize(static_cast<std::size_t>(height));
    return rows;
}

// The command a terminal runs: the bytes as they are (no output processing), then a mark.
inline std::string replay(const TempDir& dir) {
    return "stty -opost -onlcr; cat " + quoted((dir / "bytes").string()) + "; touch " +
           quoted((dir / "done").string()) + "; sleep 60";
}

}  // namespace real_detail

// A letter with the combining acute accent as the one character that stands for both, where
// there is one (xterm prints them so); the others as they are.
inline void precomposeAcute(std::u32string& row) {
    static constexpr struct {
        char32_t base, both;
    } table[] = {
        {U'a', 0xE1},   {U'e', 0xE9},   {U'i', 0xED},   {U'o', 0xF3},   {U'u', 0xFA},
        {U'y', 0xFD},   {U'A', 0xC1},   {U'E', 0xC9},   {U'I', 0xCD},   {U'O', 0xD3},
        {U'U', 0xDA},   {U'Y', 0xDD},   {U'c', 0x107},  {U'C', 0x106},  {U'l', 0x13A},
        {U'L', 0x139},  {U'n', 0x144},  {U'N', 0x143},  {U'r', 0x155},  {U'R', 0x154},
        {U's', 0x15B},  {U'S', 0x15A},  {U'z', 0x17A},  {U'Z', 0x179},  {U'g', 0x1F5},
        {U'G', 0x1F4},  {U'k', 0x1E31}, {U'K', 0x1E30}, {U'm', 0x1E3F}, {U'M', 0x1E3E},
        {U'p', 0x1E55}, {U'P', 0x1E54}, {U'w', 0x1E83}, {U'W', 0x1E82},
    };
    std::u32string out;
    for (char32_t c : row) {
        if (c == 0x301 && !out.empty())
            for (const auto& t : table)
                if (t.base == out.back()) {
                    out.back() = t.both;
                    c = 0;
                    break;
                }
        if (c) out += c;
    }
    row = out;
}

// The frame's rows as the same text: a wide character once, a lone half and what the terminal
// cannot show as a blank.
inline std::vector<std::u32string> frameRows(const platform::ScreenBuffer& f,
                                             bool precomposed = false) {
    std::vector<std::u32string> rows;
    for (int y = 0; y < f.size().y; ++y) {
        std::u32string row;
        for (int x = 0; x < f.size().x; ++x) {
            const platform::Cell& c = f.at(x, y);
            if (c.ch == platform::wideTail) {
                if (x == 0 || platform::charWidth(f.at(x - 1, y).ch) != 2) row += U' ';
                continue;
            }
            const bool wide = platform::charWidth(c.ch) == 2;
            if (wide && (x + 1 >= f.size().x || f.at(x + 1, y).ch != platform::wideTail))
                row += U' ';
            else
                row += platform::isPrintable(c.ch) ? c.ch : U' ';
            for (char32_t m : c.marks)
                if (m) row += m;
        }
        while (!row.empty() && row.back() == U' ') row.pop_back();
        if (precomposed) precomposeAcute(row);
        rows.push_back(row);
    }
    return rows;
}

// The bytes replayed into a tmux pane of `size`, read back with capture-pane.
inline RealScreen screenOfTmux(const std::string& bytes, platform::Point size) {
    using namespace real_detail;
    RealScreen r;
    if (!installed("tmux")) return r.missing = "tmux", r;
    TempDir dir;
    std::ofstream(dir / "bytes", std::ios::binary) << bytes;
    const std::string socket = "lorapad-oracle-" + std::to_string(::getpid());
    const std::string tmux = "tmux -L " + socket + " -f /dev/null ";
    const std::string start = tmux + "new-session -d -s oracle -x " + std::to_string(size.x) +
                              " -y " + std::to_string(size.y) + " " +
                              quoted("env LC_ALL=C.UTF-8 sh -c " + quoted(replay(dir)));
    if (!run(start)) return r.failed = "tmux did not start", r;
    if (!waitFor(dir / "done", 10000)) r.failed = "tmux did not take the bytes";
    // The pane may still be reading what cat wrote: captured until it stays the same.
    std::string screen, again = output(tmux + "capture-pane -p -N -t oracle");
    for (int i = 0; i < 50 && screen != again; ++i) {
        screen = again;
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
        again = output(tmux + "capture-pane -p -N -t oracle");
    }
    run(tmux + "kill-server >/dev/null 2>&1");
    r.rows = rowsOf(screen, size.y);
    return r;
}

// The bytes replayed into xterm (its UTF-8 mode, xterm's own description's behaviour) on an X
// server of its own, read back through xterm's print action, which writes the screen's text.
inline RealScreen screenOfXterm(const std::string& bytes, platform::Point size) {
    using namespace real_detail;
    RealScreen r;
    for (const char* p : {"Xvfb", "xterm", "xdotool"})
        if (!installed(p)) return r.missing = p, r;
    TempDir dir;
    std::ofstream(dir / "bytes", std::ios::binary) << bytes;
    // A display number of its own: the server picks a free one and writes it to the pipe.
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return r.failed = "no pipe", r;
    const pid_t server = ::fork();
    if (server == 0) {
        ::close(pipeFds[0]);
        const int devnull = ::open("/dev/null", O_WRONLY);
        ::dup2(devnull, 1), ::dup2(devnull, 2);
        const std::string fd = std::to_string(pipeFds[1]);
        ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1600x1200x24",
                 "-nolisten", "tcp", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(pipeFds[1]);
    std::string display;
    char c;
    while (::read(pipeFds[0], &c, 1) == 1 && c != '\n') display += c;
    ::close(pipeFds[0]);
    if (display.empty()) {
        ::kill(server, SIGTERM), ::waitpid(server, nullptr, 0);
        return r.failed = "Xvfb did not start", r;
    }
    const std::string env = "DISPLAY=:" + display + " LC_ALL=C.UTF-8 ";
    const std::string printed = (dir / "printed").string();
    const pid_t term = ::fork();
    if (term == 0) {
        const int devnull = ::open("/dev/null", O_WRONLY);
        ::dup2(devnull, 1), ::dup2(devnull, 2);
        ::setenv("DISPLAY", (":" + display).c_str(), 1);
        ::setenv("LC_ALL", "C.UTF-8", 1);
        const std::string geometry = std::to_string(size.x) + "x" + std::to_string(size.y);
        const std::string printer = "XTerm*printerCommand: cat > " + printed;
        const std::string command = replay(dir);
        ::execlp("xterm", "xterm", "-u8", "-geometry", geometry.c_str(), "-xrm", printer.c_str(),
                 "-xrm", "XTerm*printAttributes: 0", "-xrm", "XTerm*printerExtent: true", "-xrm",
                 "XTerm*VT100.translations: #override <Key>F12: print()", "-e", "sh", "-c",
                 command.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    if (!waitFor(dir / "done", 15000)) r.failed = "xterm did not take the bytes";
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const std::string window =
        output(env + "xdotool search --sync --pid " + std::to_string(term) + " 2>/dev/null");
    const std::string id = window.substr(0, window.find('\n'));
    // Keys through XTEST, as a keyboard's: xterm ignores the synthetic ones --window sends.
    run(env + "xdotool windowfocus --sync " + id + " >/dev/null 2>&1");
    run(env + "xdotool key F12 >/dev/null 2>&1");
    if (!waitFor(printed, 5000)) r.failed = "xterm printed nothing";
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    std::ifstream in(printed, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    ::kill(term, SIGTERM), ::waitpid(term, nullptr, 0);
    ::kill(server, SIGTERM), ::waitpid(server, nullptr, 0);
    r.rows = rowsOf(text.str(), size.y);
    r.precomposed = true;
    return r;
}

}  // namespace test_support
