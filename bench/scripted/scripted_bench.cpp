// Drives lorapad and its peers (nano, ne, vim) through the same user session in an 80x25
// pseudo-terminal, one key at a time, and prints what each editor cost: bytes sent to the
// terminal, time to the first byte and to quiet, CPU time, peak RSS, start-up time and CPU
// while idle. lorapad's figures are printed with their ratio to each peer's.

#include "vt_screen.h"

#include <poll.h>
#include <pty.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace scripted {
namespace {

constexpr int screenColumns = 80;
constexpr int screenRows = 25;
constexpr int quietMs = 30;        // no output for this long: the editor is done with a key
constexpr int keyTimeoutMs = 500;  // no first byte within this: the key drew nothing
constexpr int keyCapMs = 10000;    // an editor that keeps writing for longer is cut off
constexpr int startupTimeoutMs = 10000;
constexpr int exitTimeoutMs = 5000;
constexpr int runDeadlineMs = 240000;  // a whole scripted run, stuck or not
constexpr int fileLines = 1000;
constexpr int lineLength = 58;  // plus CR LF: 60,000 bytes in all
// Near the end of the file, so the search has to cross almost all of it; checkStep() expects the
// cursor on this line afterwards.
constexpr int searchLine = 990;
// Must not occur in the vocabulary, which supplies the file's text and the typed text: a second
// hit could stop the search on another line.
constexpr const char* searchWord = "zephyr";
constexpr const char* fileName = "bench.txt";
constexpr int typedLines = 10;
constexpr int typedLength = 50;
constexpr int downPresses = 200;
constexpr int pageDownPresses = 30;

double elapsedUs(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::micro>(to - from).count();
}

// ---------------------------------------------------------------------------------------
// The script

enum class KeyKind { typed, enter, other };

// One key press of the script. The kind decides which counters of StepResult it feeds besides the
// step's totals, and timeoutMs is how long press() waits for a first byte. Keys that open a dialog
// or end the editor get more time, first halves of a two-key command less.
struct Key {
    std::string bytes;     // sent as they are, unless cursorFinal is set
    char cursorFinal = 0;  // a cursor key: ESC [ x normally, ESC O x in application mode
    KeyKind kind = KeyKind::other;
    int timeoutMs = keyTimeoutMs;
    std::string label;
};

// The name is the link to stepOrder, checkStep(), measured() and figures(), which look steps up by
// this string; a renamed step drops out of them without an error.
struct Step {
    std::string name;
    std::vector<Key> keys;
};

// Leaves the kind at other, so the key counts in its step's total but not in the figures per typed
// character or per Enter.
Key literal(std::string bytes, std::string label, int timeoutMs = keyTimeoutMs) {
    Key k;
    k.bytes = std::move(bytes);
    k.label = std::move(label);
    k.timeoutMs = timeoutMs;
    return k;
}

// Leaves bytes empty: which of the two sequences is right depends on the mode the editor has set
// by then, so press() builds it at the moment of sending.
Key cursorKey(char final, std::string label) {
    Key k;
    k.cursorFinal = final;
    k.label = std::move(label);
    return k;
}

Key typedChar(char c) {
    Key k;
    k.bytes = std::string(1, c);
    k.kind = KeyKind::typed;
    k.label = std::string(1, c);
    return k;
}

Key enterKey() {
    Key k = literal("\r", "Enter");
    k.kind = KeyKind::enter;
    return k;
}

// Keys that spell a text one character at a time (a name or a search word), not counted as
// typed text.
void spell(std::vector<Key>& keys, std::string_view text) {
    for (char c : text) keys.push_back(literal(std::string(1, c), std::string(1, c)));
}

const char* const vocabulary[] = {
    "alpha",   "brook",  "cinder",  "delta",  "ember",  "fable",   "granite", "harbor", "island",
    "juniper", "kettle", "lantern", "meadow", "nectar", "orchard", "pebble",  "quartz", "river",
    "saddle",  "timber", "umber",   "velvet", "willow", "yonder",  "acorn",   "basin",  "canyon",
    "dune",    "falcon", "glacier", "hollow", "indigo", "jasper",  "koala",   "lagoon",
};

// A linear congruential generator picks the words, so the same seed gives the same text in every
// run and for every editor. The seed is updated in place and the next call carries on from it. The
// word comes from the upper bits, as the low bits of such a generator repeat quickly; the last
// word is cut where the length is reached.
std::string words(unsigned& seed, std::size_t length) {
    std::string out;
    while (out.size() < length) {
        seed = seed * 1103515245u + 12345u;
        if (!out.empty()) out += ' ';
        out += vocabulary[(seed >> 16) % std::size(vocabulary)];
    }
    out.resize(length);
    return out;
}

// 1,000 CR LF lines of 58 characters; each starts with its number ("L0001") so that the
// line under the cursor can be read off the screen, and the search word is on one line only.
std::string makeFile() {
    std::string text;
    unsigned seed = 42;
    for (int i = 1; i <= fileLines; ++i) {
        // Six characters and the terminating zero, as in "L0042 ", which is why six are taken off
        // the line length below.
        char head[8];
        std::snprintf(head, sizeof head, "L%04d ", i);
        std::string line = head + words(seed, lineLength - 6);
        // The word with a space on either side takes eight characters and replaces eight, from
        // position 30, so this line stays 58 long like the others.
        if (i == searchLine)
            line.replace(30, std::strlen(searchWord) + 2, std::string(" ") + searchWord + " ");
        text += line;
        text += "\r\n";
    }
    return text;
}

// The fixed seed matters beyond typing: checkStep() calls this again to learn what the first line
// on the screen should be after "home".
std::vector<std::string> makeTypedLines() {
    std::vector<std::string> lines;
    unsigned seed = 7;
    for (int i = 0; i < typedLines; ++i) lines.push_back(words(seed, typedLength));
    return lines;
}

// Ten lines of 50 characters give 500 typed keys and 10 Enters. They go in above the file's first
// line, so the cursor ends at the start of L0001.
void addTyping(std::vector<Key>& keys) {
    for (const auto& line : makeTypedLines()) {
        for (char c : line) keys.push_back(typedChar(c));
        keys.push_back(enterKey());
    }
}

std::vector<Key> repeated(const Key& key, int count) { return std::vector<Key>(count, key); }

// Describes one editor: how to start it, how to tell that it is ready, and its keys for each step.
// The functions below fill the first six members by position, so a new member belongs after them
// and needs a default.
struct Editor {
    std::string name;
    std::string program;  // resolved path
    std::vector<std::string> args;
    std::vector<std::string> startupMarkers;  // all on screen: the first screen is complete
    std::vector<Step> steps;
    std::vector<Key> openKeys;  // the keys of the "open" step, empty when opened by argument
    bool margins = true;        // the terminal has left and right margins (and says so)
    // lorapad keeps timed recovery copies; without, its recovery directory is made one it
    // refuses (writable by its group), so it keeps none.
    bool recovery = true;
    std::string strace{};  // when set, the editor runs under strace, writing its log here
    // When set, the editor runs under callgrind (dumps named from here), instrumented only
    // while the keys of the measured steps are handled; everything waits that much longer.
    std::string callgrind{};
    // Multiplies the waits for start-up, for keys and for the whole run; main() sets it to 10
    // under callgrind.
    int slowdown = 1;
};

// Step names shared by all scripts; the figures are computed from them.
const char* const stepOrder[] = {"open", "type", "empty", "edge",   "down",
                                 "pgdn", "end",  "home",  "search", "quit"};

// A new line made above the cursor's and typed into; Enter and Delete then leave the cursor at
// the start of the line below, where the typing step left it.
std::vector<Key> typingIntoEmptyLine() {
    // Enter at the start of L0001 pushes that line down, and Up goes to the empty line left above
    // it. The literal Enters are not counted as Enter keys; the 50 characters are counted as
    // typed.
    std::vector<Key> keys{literal("\r", "Enter"), cursorKey('A', "Up")};
    unsigned seed = 11;
    for (char c : words(seed, typedLength)) keys.push_back(typedChar(c));
    keys.push_back(literal("\r", "Enter"));
    // Joins the empty line left by the Enter with L0001 below it. It has to stay the last key,
    // because vimEditor() replaces the last one.
    keys.push_back(literal("\x1b[3~", "Delete"));
    return keys;
}

constexpr int edgeLineLength = 70;  // the line typed at the end of, past the window's right edge
constexpr int edgeTyped = 47;

// The cursor to the end of the file's first line (58 characters), which is made 70 long and
// then typed at for 47 more characters, most of them past the right edge of an 80-column
// window; the filler keys are not counted. `end`, `home`: the editor's keys for the line's
// ends (vim's own come from its normal mode).
std::vector<Key> typingPastTheRightEdge(std::vector<Key> start, std::vector<Key> back) {
    std::vector<Key> keys = std::move(start);
    unsigned seed = 13;
    // Twelve fillers bring the line from 58 to 70; the 47 typed characters then reach character
    // 117, which is 37 beyond an 80-column row.
    spell(keys, words(seed, edgeLineLength - lineLength));
    for (char c : words(seed, edgeTyped)) keys.push_back(typedChar(c));
    // Back to the line start, where the label is: with the view scrolled sideways,
    // lineUnderCursor() could not find L0001 and checkStep() would complain.
    keys.insert(keys.end(), back.begin(), back.end());
    return keys;
}

// Starts without a file and opens it through the dialog, so this script has an "open" step and its
// start-up markers cannot include text from the file.
Editor lorapadEditor(const std::string& path) {
    Editor e{"lorapad", path, {}, {"File", "F10 Menu"}, {}, {}};
    std::vector<Key> open{literal("\x1bOR", "F3", 2000)};
    spell(open, fileName);
    open.push_back(literal("\r", "Enter", 3000));
    e.openKeys = open;
    std::vector<Key> type;
    addTyping(type);
    // The first key of a two-key command may draw nothing, so it waits 150 ms and not the usual
    // 500.
    std::vector<Key> search{literal("\x11", "Ctrl+Q", 150), literal("f", "F", 2000)};
    spell(search, searchWord);
    search.push_back(literal("\r", "Enter", 3000));
    // The order is part of the measurement: each step starts where the one before left the cursor.
    // "quit" has to be last because runIdle() uses the last step to leave, and its "n" declines
    // saving, which runScript() verifies on the file.
    e.steps = {
        {"open", open},
        {"type", type},
        {"empty", typingIntoEmptyLine()},
        {"edge", typingPastTheRightEdge({cursorKey('F', "End")}, {cursorKey('H', "Home")})},
        {"down", repeated(cursorKey('B', "Down"), downPresses)},
        {"pgdn", repeated(literal("\x1b[6~", "PgDn"), pageDownPresses)},
        {"end", {literal("\x1b[6;5~", "Ctrl+PgDn")}},
        {"home", {literal("\x1b[5;5~", "Ctrl+PgUp")}},
        {"search", search},
        {"quit", {literal("\x1bx", "Alt+X", 2000), literal("n", "N", 3000)}},
    };
    return e;
}

// The file is an argument, so reading it is part of the start-up time, and there is no "open"
// step; the figure for opening shows as n/a.
Editor nanoEditor(const std::string& path) {
    Editor e{"nano", path, {fileName}, {"L0001", "Exit"}, {}, {}};
    std::vector<Key> type;
    addTyping(type);
    std::vector<Key> search{literal("\x17", "Ctrl+W")};
    spell(search, searchWord);
    search.push_back(literal("\r", "Enter", 3000));
    e.steps = {
        {"type", type},
        {"empty", typingIntoEmptyLine()},
        {"edge", typingPastTheRightEdge({cursorKey('F', "End")}, {cursorKey('H', "Home")})},
        {"down", repeated(cursorKey('B', "Down"), downPresses)},
        {"pgdn", repeated(literal("\x1b[6~", "PgDn"), pageDownPresses)},
        {"end", {literal("\x1b[1;5F", "Ctrl+End")}},
        {"home", {literal("\x1b[1;5H", "Ctrl+Home")}},
        {"search", search},
        {"quit", {literal("\x18", "Ctrl+X", 2000), literal("n", "N", 3000)}},
    };
    return e;
}

Editor neEditor(const std::string& path) {
    Editor e{"ne", path, {fileName}, {"L0001", fileName}, {}, {}};
    std::vector<Key> type;
    addTyping(type);
    std::vector<Key> search{literal("\x06", "Ctrl+F")};
    spell(search, searchWord);
    search.push_back(literal("\r", "Enter", 3000));
    e.steps = {
        {"type", type},
        {"empty", typingIntoEmptyLine()},
        {"edge", typingPastTheRightEdge({cursorKey('F', "End")}, {cursorKey('H', "Home")})},
        {"down", repeated(cursorKey('B', "Down"), downPresses)},
        {"pgdn", repeated(literal("\x1b[6~", "PgDn"), pageDownPresses)},
        {"end",
         {literal("\x1b"
                  "e",
                  "Alt+E")}},  // MoveEOF
        {"home",
         {literal("\x1b"
                  "a",
                  "Alt+A")}},  // MoveSOF
        {"search", search},
        {"quit", {literal("\x11", "Ctrl+Q", 2000), literal("y", "Y", 3000)}},
    };
    return e;
}

// -u NONE skips the vimrc files and -N turns Vi compatibility off, so the run does not depend on
// local settings.
Editor vimEditor(const std::string& path) {
    Editor e{"vim", path, {"-u", "NONE", "-N", fileName}, {"L0001", fileName}, {}, {}};
    // Insert mode begins here and lasts through "type" into "empty", which is why the shared key
    // lists work unchanged up to the Esc.
    std::vector<Key> type{literal("i", "i")};
    addTyping(type);
    // Without a vimrc Delete joins no lines, so the new empty line goes by dd; Esc waits for
    // 'timeoutlen' (1 s) in case a key code follows.
    std::vector<Key> empty = typingIntoEmptyLine();
    // The list ends with Delete; Esc takes its place, and dd then removes the empty line under the
    // cursor, which leaves L0001 as the current line.
    empty.back() = literal("\x1b", "Esc", 3000);
    empty.push_back(literal("d", "d", 150));
    empty.push_back(literal("d", "d"));
    std::vector<Key> search{literal("/", "/")};
    spell(search, searchWord);
    search.push_back(literal("\r", "Enter", 3000));
    e.steps = {
        {"type", type},
        {"empty", empty},
        {"edge", typingPastTheRightEdge({literal("A", "A")},
                                        {literal("\x1b", "Esc", 3000), literal("0", "0")})},
        {"down", repeated(cursorKey('B', "Down"), downPresses)},
        {"pgdn", repeated(literal("\x1b[6~", "PgDn"), pageDownPresses)},
        {"end", {literal("G", "G")}},
        {"home", {literal("g", "g", 150), literal("g", "g")}},
        {"search", search},
        {"quit",
         {literal(":", ":"), literal("q", "q"), literal("!", "!"), literal("\r", "Enter", 3000)}},
    };
    return e;
}

// ---------------------------------------------------------------------------------------
// One editor in a pseudo-terminal

struct KeyResult {
    std::size_t bytes = 0;
    double firstUs = -1;  // -1: the key drew nothing
    // Both times count from just before the key was sent; this one marks the last byte read, not
    // the end of the quiet wait.
    double lastUs = 0;
    // Read after the quiet wait, so work the editor does after drawing is included.
    double cpuUs = 0;
};

// Sums over the keys of one step; the averages are made later, in figures() and printReport().
// sumFirstUs and sumLastUs take in just the keys that drew something and go with answered, while
// cpuUs covers the whole step and goes with keys.
struct StepResult {
    std::string name;
    int keys = 0;
    std::size_t bytes = 0;
    int typedKeys = 0;
    std::size_t typedBytes = 0;
    double typedCpuUs = 0;
    double typedLastUs = 0;
    int enterKeys = 0;
    std::size_t enterBytes = 0;
    int answered = 0;  // keys that drew something
    double sumFirstUs = 0;
    double sumLastUs = 0;
    double cpuUs = 0;
    int lineAfter = -1;       // the file line under the cursor when the step ended
    double instructions = 0;  // under callgrind: user-space instructions of the measured keys
    int measuredKeys = 0;
    bool timedOut = false;
};

// For the trace: ESC [ H shows as \e[H and byte 1 as \x01. Bytes from 0x80 up pass unchanged, so
// UTF-8 text stays readable.
std::string printable(std::string_view bytes) {
    std::string out;
    for (unsigned char c : bytes) {
        if (c == 0x1B)
            out += "\\e";
        else if (c == '\r')
            out += "\\r";
        else if (c == '\n')
            out += "\\n";
        else if (c < 0x20 || c == 0x7F) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02x", c);
            out += buf;
        } else
            out += static_cast<char>(c);
    }
    return out;
}

// An empty result means not found. A name with a slash is tested as a path and not looked up;
// otherwise the first executable along PATH wins, as in a shell.
std::string findProgram(const std::string& name) {
    if (name.find('/') != std::string::npos) return access(name.c_str(), X_OK) == 0 ? name : "";
    const char* path = std::getenv("PATH");
    std::stringstream ss(path ? path : "/usr/bin:/bin");
    std::string dir;
    while (std::getline(ss, dir, ':')) {
        fs::path p = fs::path(dir) / name;
        if (access(p.c_str(), X_OK) == 0) return p.string();
    }
    return "";
}

// Owns one editor process and the master side of its pseudo-terminal. pump() is the single place
// that reads: it feeds the screen and sends back the screen's replies, and start-up, key presses,
// settling and finishing are loops around it. The expected order is constructor, waitForStartup(),
// press() for the keys, finish(); usage() has its figures once the child has been reaped.
class Session {
public:
    Session(const Editor& editor, const fs::path& workDir, const fs::path& home,
            std::ostream* trace)
        : screen_(screenColumns, screenRows, editor.margins), trace_(trace),
          slowdown_(editor.slowdown) {
        winsize size{};
        size.ws_row = screenRows;
        size.ws_col = screenColumns;
        std::vector<std::string> argvStore{editor.program};
        argvStore.insert(argvStore.end(), editor.args.begin(), editor.args.end());
        // Each wrapper goes to the front of the command, so with both set strace would run
        // callgrind and that the editor. Instrumentation is off at the start and switched on
        // around the measured keys by runScript(). Under strace pid_ is strace's own process,
        // whose CPU time is not the editor's; main() uses just the log of such a run.
        if (!editor.callgrind.empty())
            argvStore.insert(argvStore.begin(),
                             {findProgram("valgrind"), "--tool=callgrind", "--instr-atstart=no",
                              "--dump-instr=no", "--callgrind-out-file=" + editor.callgrind});
        if (!editor.strace.empty())
            argvStore.insert(argvStore.begin(),
                             {findProgram("strace"), "-f", "-tt", "-e",
                              "trace=poll,read,openat,renameat,unlinkat", "-o", editor.strace});
        if (!editor.recovery) {
            const fs::path refused = home / ".local" / "state" / "lorapad" / "recovery";
            fs::create_directories(refused);
            fs::permissions(refused, fs::perms::owner_all | fs::perms::group_all);
        }
        const char* path = std::getenv("PATH");
        // The editor gets these four variables and nothing else of the caller's environment, so
        // personal settings kept there cannot change the figures.
        std::vector<std::string> envStore{
            "TERM=xterm-256color",
            "HOME=" + home.string(),
            "LANG=C.UTF-8",
            std::string("PATH=") + (path ? path : "/usr/local/bin:/usr/bin:/bin"),
        };
        // Pointers into the strings above: neither store may change after this, since a
        // reallocation would leave them dangling. Everything is prepared before the fork, so the
        // child has little more to do than change directory and start the program.
        std::vector<char*> argv, envp;
        for (auto& s : argvStore) argv.push_back(s.data());
        argv.push_back(nullptr);
        for (auto& s : envStore) envp.push_back(s.data());
        envp.push_back(nullptr);
        const std::string dir = workDir.string();

        // Taken before the fork, so the start-up figures include process creation and exec.
        start_ = Clock::now();
        pid_ = forkpty(&fd_, nullptr, nullptr, &size);
        // A throw from the constructor keeps the destructor from running. That matters, as its
        // kill() with a pid of -1 would reach every process the user may signal.
        if (pid_ < 0) throw std::runtime_error(std::string("forkpty: ") + std::strerror(errno));
        if (pid_ == 0) {
            // _exit() and not exit(): the child is a copy of the benchmark and must not flush its
            // buffered output or run its exit handlers. 126 and 127 follow the shell's convention.
            if (chdir(dir.c_str()) != 0) _exit(126);
            execve(argv[0], argv.data(), envp.data());
            _exit(127);
        }
        // -1 marks that there is no clock to read; cpuUs() then keeps returning its last value, 0.
        if (clock_getcpuclockid(pid_, &cpuClock_) != 0) cpuClock_ = -1;
    }

    ~Session() {
        // Covers the ways out that did not go through finish(). After a reap the pid is not
        // signalled again, because the system may have given it to another process.
        if (!reaped_) {
            kill(pid_, SIGKILL);
            reap(true);
        }
        if (fd_ >= 0) close(fd_);
    }

    Clock::time_point startTime() const { return start_; }
    pid_t pid() const { return pid_; }
    const VtScreen& screen() const { return screen_; }
    bool eof() const { return eof_; }
    std::size_t totalBytes() const { return totalBytes_; }

    // Child CPU time so far, in µs; the last value once the child is gone.
    double cpuUs() {
        timespec ts{};
        if (!reaped_ && cpuClock_ != clockid_t(-1) && clock_gettime(cpuClock_, &ts) == 0) {
            lastCpuUs_ = ts.tv_sec * 1e6 + ts.tv_nsec / 1e3;
        }
        return lastCpuUs_;
    }

    // Reads what arrives within timeoutMs; returns the bytes read (0 on timeout or EOF).
    std::size_t pump(int timeoutMs, Clock::time_point* when = nullptr) {
        if (eof_) return 0;
        pollfd p{fd_, POLLIN, 0};
        // A negative timeout would make poll() wait without end, so a deadline already past counts
        // as 0.
        int r = poll(&p, 1, std::max(0, timeoutMs));
        if (r <= 0) return 0;
        char buf[65536];
        ssize_t n = read(fd_, buf, sizeof buf);
        // On Linux, reading the master side fails with EIO once the child side is closed, so an
        // error other than EINTR is taken as the end of the output, just like 0 bytes.
        if (n <= 0) {
            if (n < 0 && errno == EINTR) return 0;
            eof_ = true;
            return 0;
        }
        // The time is taken before the chunk is interpreted, to keep the emulator's own work out
        // of the latencies.
        if (when) *when = Clock::now();
        totalBytes_ += static_cast<std::size_t>(n);
        std::string_view chunk(buf, static_cast<std::size_t>(n));
        screen_.feed(chunk);
        if (trace_) *trace_ << "    < " << printable(chunk) << "\n";
        // Replies go out at once: an editor that asked the terminal something may be waiting for
        // the answer before it draws on.
        std::string replies = screen_.takeReplies();
        if (!replies.empty()) sendRaw(replies);
        return static_cast<std::size_t>(n);
    }

    // Waits for the first complete screen: every marker on it, then quiet. Returns the time
    // from the start to the last byte of that screen, in ms; nullopt if it never came.
    std::optional<double> waitForStartup(const std::vector<std::string>& markers,
                                         double* firstByteMs = nullptr) {
        const auto deadline = start_ + std::chrono::milliseconds(startupTimeoutMs * slowdown_);
        Clock::time_point last = start_;
        bool seen = false;
        while (!eof_ && Clock::now() < deadline) {
            // First phase: wait in slices of at most 100 ms and look for the markers after each
            // chunk. Second phase: the first quiet pause ends the wait. The time stays at the last
            // chunk, so with output until 42 ms and quiet until 72 ms the result is 42.
            if (!seen) {
                int left = static_cast<int>(
                    std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now())
                        .count());
                if (pump(std::min(left, 100), &last) == 0) continue;
                if (firstByteMs && *firstByteMs < 0)
                    *firstByteMs = elapsedUs(start_, last) / 1000.0;
                seen = std::all_of(markers.begin(), markers.end(),
                                   [&](const std::string& m) { return screen_.contains(m); });
            } else if (pump(quietMs * slowdown_, &last) == 0) {
                return elapsedUs(start_, last) / 1000.0;
            }
        }
        return std::nullopt;
    }

    // Waits until nothing has arrived for quietMs.
    void settle(int capMs = keyCapMs) {
        const auto cap = Clock::now() + std::chrono::milliseconds(capMs);
        while (!eof_ && Clock::now() < cap && pump(quietMs) > 0) {}
    }

    // Sends one key and reads until the editor is quiet again. Up to the first byte the key's own
    // timeout counts, after it the quiet time, and the cap bounds both. Reaching the cap sets
    // timedOut, which makes runScript() cut the run off; a key that draws nothing returns normally
    // with firstUs at -1.
    KeyResult press(const Key& key, bool& timedOut) {
        std::string bytes = key.bytes;
        // An 'A' goes out as ESC O A in application mode and as ESC [ A otherwise.
        if (key.cursorFinal)
            bytes =
                std::string(screen_.applicationCursorKeys() ? "\x1bO" : "\x1b[") + key.cursorFinal;
        if (trace_) *trace_ << "  key " << key.label << " > " << printable(bytes) << "\n";
        KeyResult result;
        const double cpu0 = cpuUs();
        const auto t0 = Clock::now();
        sendRaw(bytes);
        const auto cap = t0 + std::chrono::milliseconds(keyCapMs * slowdown_);
        Clock::time_point when;
        while (!eof_) {
            const auto now = Clock::now();
            if (now >= cap) {
                timedOut = true;
                break;
            }
            // With a timeout of 500 and 120 ms gone, 380 are left. The wait is worked out anew in
            // each pass, so a poll that wakes without data does not extend it.
            int wait = result.bytes == 0
                           ? key.timeoutMs * slowdown_ - static_cast<int>(elapsedUs(t0, now) / 1000)
                           : quietMs * slowdown_;
            if (wait <= 0) break;
            std::size_t n = pump(wait, &when);
            if (n == 0) {
                if (result.bytes > 0 || eof_) break;
                continue;  // poll woke without data; the first-byte wait goes on
            }
            if (result.firstUs < 0) result.firstUs = elapsedUs(t0, when);
            result.lastUs = elapsedUs(t0, when);
            result.bytes += n;
        }
        result.cpuUs = cpuUs() - cpu0;
        if (trace_) {
            *trace_ << "    = " << result.bytes << " bytes, first " << result.firstUs
                    << " us, last " << result.lastUs << " us, cpu " << result.cpuUs << " us\n";
        }
        return result;
    }

    // Waits for the child to exit (killing it after the timeout); returns whether it exited
    // by itself.
    bool finish() {
        // Reads on until the terminal closes, as a child blocked on a full terminal buffer could
        // not exit, and then polls for the exit. The two loops share one deadline; past it the
        // child is killed, and false tells the caller that it did not leave by itself.
        const auto deadline = Clock::now() + std::chrono::milliseconds(exitTimeoutMs);
        while (!eof_ && Clock::now() < deadline) pump(50);
        while (Clock::now() < deadline) {
            if (reap(false)) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        kill(pid_, SIGKILL);
        reap(true);
        return false;
    }

    const rusage& usage() const { return usage_; }

private:
    void sendRaw(const std::string& bytes) {
        std::size_t done = 0;
        while (done < bytes.size()) {
            // The terminal may take less than offered, so the rest is sent in the next pass. After
            // a failing write the rest is dropped: if the child is gone, pump() finds out.
            ssize_t n = write(fd_, bytes.data() + done, bytes.size() - done);
            if (n < 0) {
                if (errno == EINTR) continue;
                return;
            }
            done += static_cast<std::size_t>(n);
        }
    }

    // wait4() reports the usage of this one child, where getrusage() for children would mix in the
    // earlier runs. Once it has succeeded, later calls return early, since a child can be waited
    // for just once.
    bool reap(bool block) {
        if (reaped_) return true;
        int status = 0;
        // The CPU clock of a zombie may no longer be readable: take the last reading first.
        cpuUs();
        pid_t r = wait4(pid_, &status, block ? 0 : WNOHANG, &usage_);
        if (r == pid_) {
            reaped_ = true;
            return true;
        }
        return false;
    }

    VtScreen screen_;
    std::ostream* trace_;
    int slowdown_;
    pid_t pid_ = -1;
    int fd_ = -1;
    clockid_t cpuClock_ = clockid_t(-1);
    Clock::time_point start_;
    bool eof_ = false;
    bool reaped_ = false;
    rusage usage_{};
    double lastCpuUs_ = 0;
    std::size_t totalBytes_ = 0;
};

// The file line under the cursor, read from its "L0001" label; -1 when there is none.
int lineUnderCursor(const VtScreen& screen) {
    // The capital L with four digits occurs just in the file's own lines; typed lines are
    // lower-case words, so a cursor on one of them gives -1.
    static const std::regex label("L(\\d{4})");
    std::smatch m;
    std::string row = screen.rowText(screen.cursorRow());
    if (std::regex_search(row, m, label)) return std::stoi(m[1].str());
    return -1;
}

// ---------------------------------------------------------------------------------------
// Runs

struct RunResult {
    bool ok = false;
    std::string note;
    std::optional<double> startupMs;
    std::size_t startupBytes = 0;  // to the first complete screen
    double startupFirstByteMs = -1;
    std::vector<StepResult> steps;
    double cpuMs = 0;  // whole run, from wait4
    double maxRssMb = 0;
    std::size_t totalBytes = 0;
    bool fileKept = true;  // quit without saving left the file as it was

    // Returns nullptr both for a step the editor does not have and for one a cut-off run did not
    // reach; the figures turn it into n/a.
    const StepResult* step(const std::string& name) const {
        for (const auto& s : steps)
            if (s.name == name) return &s;
        return nullptr;
    }
};

struct Workspace {
    fs::path root;
    std::string fileText;
    int counter = 0;

    // A fresh directory with the file and a fresh, empty home beside it.
    std::pair<fs::path, fs::path> fresh(const std::string& editor) {
        // The counter makes the name new for each run, as in nano-3, so no history, settings or
        // recovery copy of an earlier run is found.
        fs::path dir = root / (editor + "-" + std::to_string(++counter));
        fs::create_directories(dir / "work");
        fs::create_directories(dir / "home");
        std::ofstream(dir / "work" / fileName, std::ios::binary) << fileText;
        return {dir / "work", dir / "home"};
    }
};

bool fileIs(const fs::path& path, const std::string& text) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str() == text;
}

// Tells whether the keys did what the script expects, since the costs of keys that went astray
// cannot be compared. A failed check adds to the note and lets the run go on. "empty" and "edge"
// must leave the cursor on L0001, because the Downs are counted from there.
void checkStep(StepResult& s, const std::string& name, const VtScreen& screen, std::string& note) {
    s.lineAfter = lineUnderCursor(screen);
    auto complain = [&](const std::string& what) {
        if (!note.empty()) note += "; ";
        note += what;
    };
    if (name == "open" && !screen.contains("L0001")) complain("open: file not shown");
    if (name == "empty" && s.lineAfter != 1)
        complain("empty: cursor on line " + std::to_string(s.lineAfter));
    if (name == "edge" && s.lineAfter != 1)
        complain("edge: cursor on line " + std::to_string(s.lineAfter));
    if (name == "down" && s.lineAfter != downPresses + 1)
        complain("down: cursor on line " + std::to_string(s.lineAfter));
    // Here the label is looked for on the screen and not under the cursor: the file ends with a
    // line end, so an editor may put the cursor on an empty line below L1000.
    if (name == "end" && !screen.contains("L1000")) complain("end: last line not shown");
    // The typed lines stand above L0001, so the text now starts with the first of them; 20
    // characters are enough to know it by.
    if (name == "home" && !screen.contains(makeTypedLines()[0].substr(0, 20)))
        complain("home: first line not shown");
    if (name == "search" && s.lineAfter != searchLine)
        complain("search: cursor on line " + std::to_string(s.lineAfter));
}

// Under callgrind, the keys whose instructions are counted: the typed ones of the typing
// steps, the Downs and the PgDns; the first of each step only, since each costs two calls of
// callgrind_control (instructions vary little from key to key).
constexpr int callgrindKeysPerStep = 40;
bool measured(const Step& step, const Key& key) {
    return step.name == "down" || step.name == "pgdn" ||
           ((step.name == "type" || step.name == "empty" || step.name == "edge") &&
            key.kind == KeyKind::typed);
}

void callgrindControl(pid_t pid, const char* what) {
    // Goes through the shell to drop the tool's output. A failure is reported and the run
    // continues.
    const std::string command = findProgram("callgrind_control") + " " + what + " " +
                                std::to_string(pid) + " >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0)
        std::fprintf(stderr, "callgrind_control %s failed\n", what);
}

// The instructions of the newest dump callgrind wrote from `prefix`, less lorapad's quiet work
// (its recovery copies): made when the editor has waited a while, it falls inside the keys
// measured only because callgrind slows everything down.
double lastDump(const std::string& prefix) {
    fs::path newest;
    const fs::path dir = fs::path(prefix).parent_path();
    const std::string stem = fs::path(prefix).filename().string();
    // A match begins with the whole stem including ".out", so lorapad.out does not pick up the
    // dumps of lorapad-no-margins.out. Among the matches the latest write time wins.
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().rfind(stem, 0) == 0 &&
            (newest.empty() || fs::last_write_time(e.path()) >= fs::last_write_time(newest)))
            newest = e.path();
    std::ifstream in(newest);
    double total = 0;
    for (std::string line; std::getline(in, line);)
        if (line.rfind("totals:", 0) == 0) total = std::atof(line.c_str() + 7);
    const std::string annotate = findProgram("callgrind_annotate");
    // Without the annotate tool the total stands as it is, quiet work included.
    if (annotate.empty()) return total;
    const std::string command = annotate + " --inclusive=yes " + newest.string() + " 2>/dev/null";
    if (FILE* f = ::popen(command.c_str(), "r")) {
        char line[4096];
        while (std::fgets(line, sizeof line, f))
            if (std::strstr(line, "EditorApplication::quietWork()")) {
                std::string digits;
                // Takes the digits before the percentage and drops the commas: "1,234,567 (12.3%)"
                // gives 1234567. The loop ends after the first line that names the function, or
                // its cost could be taken off twice.
                for (const char* c = line; *c && *c != '('; ++c)
                    if (*c >= '0' && *c <= '9') digits += *c;
                total -= std::atof(digits.c_str());
                break;
            }
        ::pclose(f);
    }
    return total;
}

// One run from start-up to exit in its own directories. Keys go to the session step by step, their
// results are summed, the screen is checked after the steps before "quit", and trouble is
// collected in the note. ok means that the editor exited by itself and has a result for as many
// steps as its script; failed checks show in the note alone.
RunResult runScript(const Editor& editor, Workspace& ws, std::ostream* trace) {
    RunResult result;
    auto [work, home] = ws.fresh(editor.name);
    const auto runStart = Clock::now();
    {
        Session session(editor, work, home, trace);
        if (trace) *trace << "startup\n";
        result.startupMs =
            session.waitForStartup(editor.startupMarkers, &result.startupFirstByteMs);
        result.startupBytes = session.totalBytes();
        if (!result.startupMs) {
            result.note = "first screen not seen";
            if (trace) *trace << session.screen().dump();
            session.settle(1000);
        }
        bool timedOut = false;
        for (const auto& step : editor.steps) {
            if (trace) *trace << "step " << step.name << "\n";
            StepResult s;
            s.name = step.name;
            const double cpu0 = session.cpuUs();
            for (const auto& key : step.keys) {
                // Tested before each key, since the limits of single keys could add up to far more
                // than the run is allowed.
                if (elapsedUs(runStart, Clock::now()) > runDeadlineMs * 1000.0 * editor.slowdown) {
                    timedOut = true;
                    break;
                }
                const bool counted = !editor.callgrind.empty() && measured(step, key) &&
                                     s.measuredKeys < callgrindKeysPerStep;
                // Both calls stay outside press(), so the latency and CPU time it measures do not
                // cover running callgrind_control.
                if (counted) callgrindControl(session.pid(), "-i on");
                KeyResult k = session.press(key, s.timedOut);
                if (counted) callgrindControl(session.pid(), "-i off"), ++s.measuredKeys;
                ++s.keys;
                s.bytes += k.bytes;
                if (k.firstUs >= 0) {
                    ++s.answered;
                    s.sumFirstUs += k.firstUs;
                    s.sumLastUs += k.lastUs;
                }
                if (key.kind == KeyKind::typed) {
                    ++s.typedKeys;
                    s.typedBytes += k.bytes;
                    s.typedCpuUs += k.cpuUs;
                    s.typedLastUs += k.lastUs;
                } else if (key.kind == KeyKind::enter) {
                    ++s.enterKeys;
                    s.enterBytes += k.bytes;
                }
                if (session.eof()) break;
            }
            s.cpuUs = session.cpuUs() - cpu0;
            if (s.measuredKeys > 0) {
                // Asks for a dump of the instructions counted in this step. Another process writes
                // it, so there is half a second for it before lastDump() looks for the file.
                callgrindControl(session.pid(), "-d");
                std::this_thread::sleep_for(std::chrono::milliseconds(500));
                s.instructions = lastDump(editor.callgrind);
            }
            // After "quit" the screen may no longer show the text, so there is nothing to check.
            if (step.name != "quit") checkStep(s, step.name, session.screen(), result.note);
            if (trace)
                *trace << "screen after " << step.name << " (cursor row "
                       << session.screen().cursorRow() << ")\n"
                       << session.screen().dump();
            result.steps.push_back(s);
            // The end of output is expected in "quit" and nowhere else; earlier it means that the
            // editor is gone, and more keys would reach nobody.
            if (timedOut || s.timedOut || (session.eof() && step.name != "quit")) {
                if (!result.note.empty()) result.note += "; ";
                result.note += "run cut off in step " + step.name;
                break;
            }
        }
        const bool exited = session.finish();
        if (!exited) {
            if (!result.note.empty()) result.note += "; ";
            result.note += "did not exit, killed";
        }
        const rusage& ru = session.usage();
        result.cpuMs = (ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) * 1e3 +
                       (ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e3;
        // Linux gives ru_maxrss in units of 1024 bytes.
        result.maxRssMb = ru.ru_maxrss / 1024.0;
        result.totalBytes = session.totalBytes();
        result.ok = exited && result.steps.size() == editor.steps.size();
    }
    // Read after the session is gone, so a write made while exiting is noticed too.
    result.fileKept = fileIs(work / fileName, ws.fileText);
    if (!result.fileKept) {
        if (!result.note.empty()) result.note += "; ";
        result.note += "file changed on disk";
    }
    fs::remove_all(work.parent_path());
    return result;
}

struct IdleResult {
    bool ok = false;
    double cpuMs = 0;
    std::size_t bytes = 0;
};

// Starts the editor on the file, leaves it alone for the idle period, and measures what it
// spent meanwhile.
IdleResult runIdle(const Editor& editor, Workspace& ws, double seconds) {
    IdleResult result;
    auto [work, home] = ws.fresh(editor.name + "-idle");
    {
        Session session(editor, work, home, nullptr);
        if (!session.waitForStartup(editor.startupMarkers)) session.settle(1000);
        bool timedOut = false;
        for (const auto& key : editor.openKeys) session.press(key, timedOut);
        session.settle(2000);
        // The base values are taken after the file is open and the output has settled, so start-up
        // and opening are left out of the idle cost.
        const double cpu0 = session.cpuUs();
        const std::size_t bytes0 = session.totalBytes();
        const auto end = Clock::now() + std::chrono::duration<double>(seconds);
        while (!session.eof() && Clock::now() < end) {
            int left = static_cast<int>(
                std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count());
            // Less than a millisecond left rounds to 0; waiting at least 1 keeps the loop from
            // spinning until the end.
            session.pump(std::max(1, left));
        }
        result.cpuMs = (session.cpuUs() - cpu0) / 1000.0;
        result.bytes = session.totalBytes() - bytes0;
        result.ok = !session.eof();
        for (const auto& key : editor.steps.back().keys) session.press(key, timedOut);
        session.finish();
    }
    fs::remove_all(work.parent_path());
    return result;
}

// What an strace log of a lorapad run shows of its recovery copies: each one written, and
// whether it was begun after a wait that ran out with no input (the wait's timer fired,
// nothing read since), as lorapad promises, or while a key was waiting.
struct RecoveryWrites {
    int copies = 0;                  // temporaries renamed to a copy's name
    int afterQuiet = 0;              // begun after a wait that ran out with no input
    std::vector<std::string> times;  // when each was begun
};

// Follows the log as a small state machine. quiet tells how the latest wait ended; the creation of
// a temporary notes it together with the time, and the successful rename to the copy's name counts
// the copy. The state is taken at the creation and not at the rename, because input read in
// between would change it.
RecoveryWrites recoveryWrites(const fs::path& log) {
    RecoveryWrites r;
    std::ifstream in(log);
    std::string line;
    bool quiet = false;
    bool begun = false, begunQuiet = false;
    std::string begunAt;
    // With -f and -tt a line begins with the process id and the time, as in "1234 12:34:56.789012
    // "; the group takes the time.
    static const std::regex stamp("^\\d+ +(\\d+:\\d+:\\d+\\.\\d+) ");
    while (std::getline(in, line)) {
        // The wait is a blocking read of the terminal that the timer ends with EAGAIN, or (on
        // a terminal it cannot open again) a poll that times out.
        if (line.find(" poll(") != std::string::npos) {
            quiet = line.find(") = 0 (Timeout)") != std::string::npos;
        } else if (line.find(" read(") != std::string::npos) {
            // The last ") = " is the one before the result, as the data shown in the call may
            // contain the same characters. A positive count is input and ends the quiet; a result
            // of 0 leaves it as it was.
            const std::size_t eq = line.rfind(") = ");
            if (line.find("= -1 EAGAIN") != std::string::npos)
                quiet = true;
            else if (eq != std::string::npos && std::atoi(line.c_str() + eq + 4) > 0)
                quiet = false;
        } else if (line.find(" openat(") != std::string::npos &&
                   line.find(".recovery.") != std::string::npos &&
                   line.find("O_CREAT") != std::string::npos) {
            begun = true;
            begunQuiet = quiet;
            std::smatch m;
            begunAt = std::regex_search(line, m, stamp) ? m[1].str() : "?";
        } else if (begun && line.find(" renameat(") != std::string::npos &&
                   line.find(".recovery\"") != std::string::npos &&
                   line.find(") = 0") != std::string::npos) {
            ++r.copies;
            if (begunQuiet) ++r.afterQuiet;
            r.times.push_back(begunAt);
            begun = false;
        }
    }
    return r;
}

// ---------------------------------------------------------------------------------------
// Figures

struct Figure {
    const char* name;
    const char* unit;
    std::function<std::optional<double>(const RunResult&)> get;
};

std::optional<double> perKey(const StepResult* s, double value, int count) {
    // A count of 0 means not measured, which also keeps the division defined.
    if (!s || count <= 0) return std::nullopt;
    return value / count;
}

const std::vector<Figure>& figures() {
    static const std::vector<Figure> list{
        {"bytes per typed key, empty line", "B",
         [](const RunResult& r) {
             auto s = r.step("empty");
             return s ? perKey(s, double(s->typedBytes), s->typedKeys) : std::nullopt;
         }},
        {"bytes per typed key, line start", "B",
         [](const RunResult& r) {
             auto s = r.step("type");
             return s ? perKey(s, double(s->typedBytes), s->typedKeys) : std::nullopt;
         }},
        {"bytes per key past the right edge", "B",
         [](const RunResult& r) {
             auto s = r.step("edge");
             return s ? perKey(s, double(s->typedBytes), s->typedKeys) : std::nullopt;
         }},
        {"bytes to the first complete screen", "B",
         [](const RunResult& r) -> std::optional<double> {
             if (!r.startupMs) return std::nullopt;
             return double(r.startupBytes);
         }},
        {"bytes per Enter", "B",
         [](const RunResult& r) {
             auto s = r.step("type");
             return s ? perKey(s, double(s->enterBytes), s->enterKeys) : std::nullopt;
         }},
        {"bytes per Down", "B",
         [](const RunResult& r) {
             auto s = r.step("down");
             return s ? perKey(s, double(s->bytes), s->keys) : std::nullopt;
         }},
        {"lines moved per PgDn", "",
         [](const RunResult& r) -> std::optional<double> {
             auto d = r.step("down"), p = r.step("pgdn");
             if (!d || !p || d->lineAfter < 0 || p->lineAfter <= d->lineAfter) return std::nullopt;
             return double(p->lineAfter - d->lineAfter) / p->keys;
         }},
        {"bytes per line moved by PgDn", "B",
         [](const RunResult& r) -> std::optional<double> {
             auto d = r.step("down"), p = r.step("pgdn");
             if (!d || !p || d->lineAfter < 0 || p->lineAfter <= d->lineAfter) return std::nullopt;
             // Per line and not per press, as the editors may move by different amounts with one
             // PgDn.
             return double(p->bytes) / (p->lineAfter - d->lineAfter);
         }},
        {"CPU per typed key", "us",
         [](const RunResult& r) {
             auto s = r.step("type");
             return s ? perKey(s, s->typedCpuUs, s->typedKeys) : std::nullopt;
         }},
        {"CPU per key past the right edge", "us",
         [](const RunResult& r) {
             auto s = r.step("edge");
             return s ? perKey(s, s->typedCpuUs, s->typedKeys) : std::nullopt;
         }},
        {"instructions per typed key, line start", "",
         [](const RunResult& r) {
             auto s = r.step("type");
             // In a run without callgrind the instructions are 0; the count is then passed as 0
             // too, and perKey() gives no value instead of a cost of 0.
             return s ? perKey(s, s->instructions, s->instructions > 0 ? s->measuredKeys : 0)
                      : std::nullopt;
         }},
        {"instructions per typed key, empty line", "",
         [](const RunResult& r) {
             auto s = r.step("empty");
             return s ? perKey(s, s->instructions, s->instructions > 0 ? s->measuredKeys : 0)
                      : std::nullopt;
         }},
        {"instructions per key past the right edge", "",
         [](const RunResult& r) {
             auto s = r.step("edge");
             return s ? perKey(s, s->instructions, s->instructions > 0 ? s->measuredKeys : 0)
                      : std::nullopt;
         }},
        {"instructions per Down", "",
         [](const RunResult& r) {
             auto s = r.step("down");
             return s ? perKey(s, s->instructions, s->instructions > 0 ? s->measuredKeys : 0)
                      : std::nullopt;
         }},
        {"instructions per PgDn", "",
         [](const RunResult& r) {
             auto s = r.step("pgdn");
             return s ? perKey(s, s->instructions, s->instructions > 0 ? s->measuredKeys : 0)
                      : std::nullopt;
         }},
        {"latency per typed key (to quiet)", "us",
         [](const RunResult& r) {
             auto s = r.step("type");
             return s ? perKey(s, s->typedLastUs, s->typedKeys) : std::nullopt;
         }},
        {"CPU per Down", "us",
         [](const RunResult& r) {
             auto s = r.step("down");
             return s ? perKey(s, s->cpuUs, s->keys) : std::nullopt;
         }},
        {"start-up to first byte", "ms",
         [](const RunResult& r) -> std::optional<double> {
             if (r.startupFirstByteMs < 0) return std::nullopt;
             return r.startupFirstByteMs;
         }},
        {"start-up to first screen", "ms", [](const RunResult& r) { return r.startupMs; }},
        {"open through the dialog", "ms",
         [](const RunResult& r) -> std::optional<double> {
             auto s = r.step("open");
             if (!s || s->answered == 0) return std::nullopt;
             // The sum over the dialog's keys and not a mean, in ms; the quiet waits after the
             // keys are not part of it.
             return s->sumLastUs / 1000.0;
         }},
        {"search (keys to quiet, summed)", "ms",
         [](const RunResult& r) -> std::optional<double> {
             auto s = r.step("search");
             if (!s || s->answered == 0) return std::nullopt;
             return s->sumLastUs / 1000.0;
         }},
        {"peak RSS", "MB", [](const RunResult& r) { return std::optional<double>(r.maxRssMb); }},
        {"CPU, whole run", "ms", [](const RunResult& r) { return std::optional<double>(r.cpuMs); }},
        {"bytes, whole run", "kB",
         [](const RunResult& r) { return std::optional<double>(r.totalBytes / 1000.0); }},
    };
    return list;
}

struct Stats {
    bool any = false;
    double median = 0, min = 0, max = 0;
};

Stats stats(std::vector<double> v) {
    Stats s;
    if (v.empty()) return s;
    std::sort(v.begin(), v.end());
    s.any = true;
    s.min = v.front();
    s.max = v.back();
    // For 1, 2, 4, 10 the median is (2 + 4) / 2 = 3; for an odd number of values it is the middle
    // one.
    s.median = v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
    return s;
}

std::string fmt(double v) {
    // About four significant digits: 1234.6 prints as 1235, 123.46 as 123.5, 12.346 as 12.35 and
    // 1.2346 as 1.235.
    char buf[32];
    if (std::fabs(v) >= 1000)
        std::snprintf(buf, sizeof buf, "%.0f", v);
    else if (std::fabs(v) >= 100)
        std::snprintf(buf, sizeof buf, "%.1f", v);
    else if (std::fabs(v) >= 10)
        std::snprintf(buf, sizeof buf, "%.2f", v);
    else
        std::snprintf(buf, sizeof buf, "%.3f", v);
    return buf;
}

std::string pad(std::string s, std::size_t width) {
    // Pads by characters, not bytes, so that "µ" and "–" keep the columns straight.
    std::size_t chars = 0;
    // UTF-8 continuation bytes have the form 10xxxxxx and are left out, so "µs" counts as 2 though
    // it has 3 bytes. Longer text is not cut.
    for (unsigned char c : s) chars += (c & 0xC0) != 0x80;
    if (chars < width) s.append(width - chars, ' ');
    return s;
}

struct EditorRuns {
    Editor editor;
    std::vector<RunResult> runs;
    std::optional<IdleResult> idle;
    std::string skipped;
};

Stats figureStats(const EditorRuns& e, const Figure& f) {
    std::vector<double> v;
    for (const auto& r : e.runs)
        if (auto x = f.get(r)) v.push_back(*x);
    return stats(v);
}

void printReport(const std::vector<EditorRuns>& all, int runs, bool warmup, double idleSeconds) {
    std::printf(
        "\nscripted_bench: %d measured run%s%s; %dx%d, TERM=xterm-256color, fresh HOME each run\n",
        runs, runs == 1 ? "" : "s", warmup ? " after a warm-up" : ", no warm-up", screenColumns,
        screenRows);
    std::printf("medians; ratio = lorapad / peer (below 1: lorapad spends less)\n\n");

    // Just the plain lorapad serves as the base of the ratios, not its variants; without it the
    // pointer stays null and the cells show no ratio.
    const EditorRuns* lorapad = nullptr;
    for (const auto& e : all)
        if (e.editor.name == "lorapad" && e.skipped.empty()) lorapad = &e;

    const std::size_t nameWidth = 38, colWidth = 20;
    std::string head = pad("figure", nameWidth);
    for (const auto& e : all) head += pad(e.editor.name, colWidth);
    std::printf("%s\n", head.c_str());

    auto row = [&](const std::string& label, const std::function<Stats(const EditorRuns&)>& get) {
        std::string line = pad(label, nameWidth);
        std::optional<double> mine;
        if (lorapad) {
            Stats s = get(*lorapad);
            if (s.any) mine = s.median;
        }
        for (const auto& e : all) {
            std::string cell;
            if (!e.skipped.empty())
                cell = "-";
            else {
                Stats s = get(e);
                if (!s.any)
                    cell = "n/a";
                else {
                    cell = fmt(s.median);
                    // Names that start with lorapad get no ratio. For a peer, 12 against its 48
                    // prints as "48.00 (0.250x)". A peer median of 0 cannot be divided by, so two
                    // zeros print (=) and other cases (inf).
                    if (e.editor.name.rfind("lorapad", 0) != 0 && mine) {
                        if (s.median > 0)
                            cell += " (" + fmt(*mine / s.median) + "x)";
                        else
                            cell += *mine == 0 ? " (=)" : " (inf)";
                    }
                }
            }
            line += pad(cell, colWidth);
        }
        std::printf("%s\n", line.c_str());
    };
    for (const auto& f : figures()) {
        row(std::string(f.name) + (f.unit[0] ? std::string(" (") + f.unit + ")" : ""),
            [&](const EditorRuns& e) { return figureStats(e, f); });
    }
    char idleLabel[64];
    std::snprintf(idleLabel, sizeof idleLabel, "CPU while idle %gs (ms)", idleSeconds);
    row(idleLabel, [](const EditorRuns& e) {
        Stats s;
        if (e.idle && e.idle->ok) s = stats({e.idle->cpuMs});
        return s;
    });
    std::snprintf(idleLabel, sizeof idleLabel, "bytes while idle %gs", idleSeconds);
    row(idleLabel, [](const EditorRuns& e) {
        Stats s;
        if (e.idle && e.idle->ok) s = stats({double(e.idle->bytes)});
        return s;
    });

    std::printf("\nspread (min-max over the measured runs)\n%s\n", head.c_str());
    for (const auto& f : figures()) {
        std::string line = pad(f.name, nameWidth);
        for (const auto& e : all) {
            Stats s = e.skipped.empty() ? figureStats(e, f) : Stats{};
            line += pad(s.any ? fmt(s.min) + "-" + fmt(s.max) : "-", colWidth);
        }
        std::printf("%s\n", line.c_str());
    }

    for (const auto& e : all) {
        if (!e.skipped.empty()) continue;
        std::printf("\n%s (%s): per step, medians\n", e.editor.name.c_str(),
                    e.editor.program.c_str());
        std::printf("  %-8s %6s %10s %10s %14s %14s %12s %8s\n", "step", "keys", "bytes",
                    "bytes/key", "first byte us", "to quiet us", "CPU us/key", "line");
        for (const char* name : stepOrder) {
            std::vector<double> bytes, first, last, cpu, line;
            int keys = 0;
            for (const auto& r : e.runs) {
                const StepResult* s = r.step(name);
                if (!s) continue;
                keys = s->keys;
                bytes.push_back(double(s->bytes));
                // Latencies are averaged over the keys that answered, CPU over the keys pressed,
                // and the report shows the median of those per-run means.
                if (s->answered) {
                    first.push_back(s->sumFirstUs / s->answered);
                    last.push_back(s->sumLastUs / s->answered);
                }
                if (s->keys) cpu.push_back(s->cpuUs / s->keys);
                line.push_back(s->lineAfter);
            }
            if (bytes.empty()) continue;
            Stats b = stats(bytes), f = stats(first), l = stats(last), c = stats(cpu),
                  ln = stats(line);
            std::printf("  %-8s %6d %10.0f %10s %14s %14s %12s %8s\n", name, keys, b.median,
                        keys ? fmt(b.median / keys).c_str() : "-",
                        f.any ? fmt(f.median).c_str() : "-", l.any ? fmt(l.median).c_str() : "-",
                        c.any ? fmt(c.median).c_str() : "-",
                        ln.any && ln.median >= 0 ? fmt(ln.median).c_str() : "-");
        }
        for (std::size_t i = 0; i < e.runs.size(); ++i) {
            if (!e.runs[i].note.empty())
                std::printf("  run %zu: %s\n", i + 1, e.runs[i].note.c_str());
        }
    }
    for (const auto& e : all) {
        if (!e.skipped.empty()) std::printf("\n%s: %s\n", e.editor.name.c_str(), e.skipped.c_str());
    }
}

std::string machine() {
    std::ifstream in("/proc/cpuinfo");
    std::string line, model;
    while (std::getline(in, line)) {
        // The line has the form "model name : ..." and the 2 skips the colon and the blank. The
        // first processor's entry is enough; where there is no such line the model stays empty.
        if (line.rfind("model name", 0) == 0) {
            model = line.substr(line.find(':') + 2);
            break;
        }
    }
    return model + ", " + std::to_string(std::thread::hardware_concurrency()) + " CPUs";
}

void usage() {
    std::fprintf(
        stderr,
        "usage: scripted_bench --lorapad PATH [--runs N] [--idle-seconds S] [--peers nano,ne,vim]\n"
        "                      [--quick] [--no-warmup] [--trace DIR] [--strace DIR]\n"
        "                      [--callgrind DIR]\n"
        "  --quick       one run, no warm-up, 1 s idle (unless given otherwise)\n"
        "  --trace DIR   write each editor's last run key by key (bytes, times, screens) to DIR\n"
        "  --callgrind DIR  one run of every editor under callgrind (dumps in DIR): user-space\n"
        "                instructions per typed key, per Down and per PgDn; its times mean nothing\n"
        "  --strace DIR  run each lorapad once more under strace (logs in DIR) and show when its\n"
        "                recovery copies were written\n");
}

}  // namespace
}  // namespace scripted

// Reads the options, builds the list of editors, runs them in turns, then does the extra strace
// and idle runs and prints the report last, on standard output; progress goes to standard error.
// Bad usage ends with 2, a work directory that cannot be made with 1. An editor that cannot be
// measured is listed with the reason and does not stop the others.
int main(int argc, char** argv) {
    using namespace scripted;
    std::string lorapadPath;
    std::optional<int> runsOpt;
    std::optional<double> idleOpt;
    std::optional<bool> warmupOpt;
    std::string peers = "nano,ne,vim";
    std::string traceDir, straceDir, callgrindDir;
    bool quick = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Moves i on, so the loop does not take the value for an option; with no value left the
        // program ends with 2.
        auto next = [&]() -> std::string {
            if (i + 1 >= argc) {
                usage();
                std::exit(2);
            }
            return argv[++i];
        };
        if (a == "--lorapad")
            lorapadPath = next();
        else if (a == "--runs")
            runsOpt = std::max(1, std::atoi(next().c_str()));
        else if (a == "--idle-seconds")
            idleOpt = std::max(0.0, std::atof(next().c_str()));
        else if (a == "--peers")
            peers = next();
        else if (a == "--quick")
            quick = true;
        else if (a == "--no-warmup")
            warmupOpt = false;
        else if (a == "--trace")
            traceDir = next();
        else if (a == "--strace")
            straceDir = next();
        else if (a == "--callgrind")
            callgrindDir = next();
        else if (a == "--help" || a == "-h") {
            usage();
            return 0;
        } else {
            usage();
            return 2;
        }
    }
    // Under callgrind one run says all: instructions do not spread as times do.
    const bool counting = !callgrindDir.empty();
    if (counting && findProgram("callgrind_control").empty()) {
        std::fprintf(stderr,
                     "scripted_bench: --callgrind needs valgrind (Debian package valgrind)\n");
        return 2;
    }
    // A given value wins over --quick whatever the order on the command line: "--quick --runs 3"
    // makes three runs without a warm-up. Under callgrind both are overruled.
    const int runs = counting ? 1 : runsOpt.value_or(quick ? 1 : 5);
    const double idleSeconds = counting ? 0 : idleOpt.value_or(quick ? 1.0 : 10.0);
    const bool warmup = !counting && warmupOpt.value_or(!quick);

    std::signal(SIGPIPE, SIG_IGN);

    std::vector<EditorRuns> all;
    {
        EditorRuns e;
        std::string path = lorapadPath.empty() ? "" : findProgram(lorapadPath);
        // Made absolute because the session changes to the work directory before it starts the
        // program.
        e.editor = lorapadEditor(path.empty() ? lorapadPath : fs::absolute(path).string());
        if (lorapadPath.empty())
            e.skipped = "not measured: no --lorapad PATH given";
        else if (path.empty())
            e.skipped = "not measured: " + lorapadPath + " is not an executable";
        // The variants are copied after the reason for skipping is set and before e is moved away,
        // so they share it. Their names keep the prefix lorapad, which the ratio column and the
        // strace runs test for.
        EditorRuns plain = e;  // on a terminal without left and right margins
        plain.editor.name = "lorapad-no-margins";
        plain.editor.margins = false;
        EditorRuns unkept = e;  // keeping no recovery copies
        unkept.editor.name = "lorapad-no-recovery";
        unkept.editor.recovery = false;
        all.push_back(std::move(e));
        all.push_back(std::move(plain));
        all.push_back(std::move(unkept));
    }
    std::stringstream ps(peers);
    std::string peer;
    while (std::getline(ps, peer, ',')) {
        if (peer.empty()) continue;
        EditorRuns e;
        std::string path = findProgram(peer);
        if (peer == "nano")
            e.editor = nanoEditor(path);
        else if (peer == "ne")
            e.editor = neEditor(path);
        else if (peer == "vim")
            e.editor = vimEditor(path);
        else {
            std::fprintf(stderr, "scripted_bench: no script for peer '%s' (known: nano, ne, vim)\n",
                         peer.c_str());
            continue;
        }
        if (path.empty())
            e.skipped = "skipped: not installed (bench/scripted/setup.sh installs it)";
        all.push_back(std::move(e));
    }

    Workspace ws;
    // mkdtemp() writes the final name into this array, so it cannot be a string constant.
    char tmpl[] = "/tmp/scripted_bench.XXXXXX";
    if (!mkdtemp(tmpl)) {
        std::perror("mkdtemp");
        return 1;
    }
    ws.root = tmpl;
    ws.fileText = makeFile();
    if (!traceDir.empty()) fs::create_directories(traceDir);

    if (counting) {
        fs::create_directories(callgrindDir);
        for (auto& e : all) {
            e.editor.callgrind = (fs::absolute(callgrindDir) / (e.editor.name + ".out")).string();
            // Callgrind makes the editors many times slower; without longer waits a pause in their
            // output would pass for quiet.
            e.editor.slowdown = 10;
        }
    }
    std::fprintf(stderr, "scripted_bench on %s\n", machine().c_str());
    const int total = runs + (warmup ? 1 : 0);
    // Runs alternate between the editors so that a slow spell of the machine hits all alike.
    for (int run = 0; run < total; ++run) {
        // The warm-up is run 0; its results are dropped, as a first start may have to read the
        // programs from disk.
        const bool counted = !warmup || run > 0;
        for (auto& e : all) {
            if (!e.skipped.empty()) continue;
            std::fprintf(stderr, "  %s run %d/%d%s...\n", e.editor.name.c_str(), run + 1, total,
                         counted ? "" : " (warm-up)");
            std::unique_ptr<std::ofstream> trace;
            if (!traceDir.empty() && run == total - 1)
                trace =
                    std::make_unique<std::ofstream>(fs::path(traceDir) / (e.editor.name + ".log"));
            RunResult r = runScript(e.editor, ws, trace.get());
            if (!r.note.empty()) std::fprintf(stderr, "    note: %s\n", r.note.c_str());
            if (counted) e.runs.push_back(std::move(r));
        }
    }
    // One more run of each lorapad under strace: when its recovery copies were written.
    std::vector<std::pair<std::string, RecoveryWrites>> writes;
    if (!straceDir.empty() && findProgram("strace").empty()) {
        std::fprintf(stderr, "scripted_bench: --strace needs strace (Debian package strace)\n");
        straceDir.clear();
    }
    if (!straceDir.empty()) {
        fs::create_directories(straceDir);
        for (auto& e : all) {
            if (!e.skipped.empty() || e.editor.name.rfind("lorapad", 0) != 0) continue;
            std::fprintf(stderr, "  %s under strace...\n", e.editor.name.c_str());
            // A copy, so the idle run that follows starts the editor without strace.
            Editor traced = e.editor;
            traced.strace = (fs::absolute(straceDir) / (e.editor.name + ".strace")).string();
            RunResult r = runScript(traced, ws, nullptr);
            if (!r.note.empty()) std::fprintf(stderr, "    note: %s\n", r.note.c_str());
            writes.emplace_back(e.editor.name, recoveryWrites(traced.strace));
        }
    }
    if (idleSeconds > 0) {
        for (auto& e : all) {
            if (!e.skipped.empty()) continue;
            std::fprintf(stderr, "  %s idle %gs...\n", e.editor.name.c_str(), idleSeconds);
            e.idle = runIdle(e.editor, ws, idleSeconds);
        }
    }
    fs::remove_all(ws.root);
    std::printf("machine: %s\n", machine().c_str());
    printReport(all, runs, warmup, idleSeconds);
    for (const auto& [name, w] : writes) {
        std::printf(
            "\n%s under strace: %d recovery cop%s written, %d of them begun after a wait "
            "that ran out with no input, %d while a key waited",
            name.c_str(), w.copies, w.copies == 1 ? "y" : "ies", w.afterQuiet,
            w.copies - w.afterQuiet);
        for (std::size_t i = 0; i < w.times.size(); ++i)
            std::printf("%s%s", i == 0 ? "; at " : ", ", w.times[i].c_str());
        std::printf("\n");
    }
    return 0;
}
