// The whole application under a long stream of random keys, typing, pastes, mouse presses,
// drags, wheel notches, resizes and clock steps: menus, dialogs, windows and calculators all get
// their share. Nothing may crash or trip a sanitizer, the editors keep their invariants, and
// memory stays flat. Quitting and the shell escape are disabled; saves cannot leave the test's
// directory. LORAPAD_LONG=1 runs 10^6 events; LORAPAD_SEED=n picks the seed.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "../editor/editor_support.h"
#include "../support/editor_globals.h"
#include "../support/file_helpers.h"
#include "../support/temp_dir.h"
#include "app/editor_application.h"
#include "editor/file_system.h"
#include "editor/search_state.h"
#include "platform/commands.h"
#include "platform/desktop.h"
#include "platform/headless_backend.h"
#include "platform/history.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LORAPAD_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define LORAPAD_ASAN 1
#endif
#ifdef LORAPAD_ASAN
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();  // the sanitizer's allocator
#endif

namespace fs = std::filesystem;
using namespace platform;
using app::EditorApplication;

namespace {

bool longRun() {
    const char* v = std::getenv("LORAPAD_LONG");
    return v != nullptr && std::string(v) == "1";
}

unsigned seed() {
    const char* v = std::getenv("LORAPAD_SEED");
    return v ? static_cast<unsigned>(std::strtoul(v, nullptr, 10)) : 20260413u;
}

// Bytes the program holds on the heap now.
std::size_t heapInUse() {
#ifdef LORAPAD_ASAN
    return __sanitizer_get_current_allocated_bytes();
#else
    struct mallinfo2 mi = mallinfo2();
    return mi.uordblks + mi.hblkhd;
#endif
}

// Private anonymous memory resident now: what a leak grows. Code pages that later events touch
// for the first time are file-backed and do not count.
std::size_t residentBytes() {
    std::ifstream in("/proc/self/status");
    std::string key;
    std::size_t kb = 0;
    while (in >> key) {
        if (key == "RssAnon:") {
            in >> kb;
            return kb * 1024;
        }
        in.ignore(4096, '\n');
    }
    return 0;
}

// Writes anywhere but the test's directory fail, so a random Save as cannot litter the system.
class Confined : public editor::PosixFileSystem {
public:
    explicit Confined(std::string root) : root_(std::move(root)) {}
    int openat(int d, const char* p, int flags, mode_t mode) override {
        if ((flags & (O_WRONLY | O_CREAT | O_TRUNC)) && !inside(test_support::pathAt(d, p)))
            return refuse();
        return PosixFileSystem::openat(d, p, flags, mode);
    }
    int renameat(int da, const char* a, int db, const char* b) override {
        return inside(test_support::pathAt(da, a)) && inside(test_support::pathAt(db, b))
                   ? PosixFileSystem::renameat(da, a, db, b)
                   : refuse();
    }
    int unlinkat(int d, const char* p, int flags) override {
        return inside(test_support::pathAt(d, p)) ? PosixFileSystem::unlinkat(d, p, flags)
                                                  : refuse();
    }
    int mkdirat(int d, const char* p, mode_t mode) override {
        return inside(test_support::pathAt(d, p)) ? PosixFileSystem::mkdirat(d, p, mode) : refuse();
    }

private:
    bool inside(const std::string& p) const {
        std::error_code ec;
        auto full = fs::weakly_canonical(fs::absolute(p), ec);
        auto s = full.string();
        return !ec && s.compare(0, root_.size() + 1, root_ + "/") == 0;
    }
    static int refuse() {
        errno = EACCES;
        return -1;
    }
    std::string root_;
};

// The keys a user has: named keys with every modifier, Ctrl and Alt letters, and the editor's
// two-key commands. Alt+X (quit) is left out; the quit and shell commands are disabled anyway.
std::vector<std::string> keyNames() {
    std::vector<std::string> out;
    const char* named[] = {"Esc", "Enter", "Tab",  "Backspace", "Space", "Ins",  "Del",   "Home",
                           "End", "PgUp",  "PgDn", "Up",        "Down",  "Left", "Right", "F1",
                           "F2",  "F3",    "F4",   "F5",        "F6",    "F7",   "F8",    "F9",
                           "F10", "F11",   "F12",  "Pad0",      "Pad5",  "Pad-", "Pad+",  "Pad."};
    for (const char* n : named)
        for (const char* mod : {"", "Ctrl+", "Alt+", "Shift+", "Ctrl+Shift+"})
            out.push_back(std::string(mod) + n);
    for (char c = 'A'; c <= 'Z'; ++c) {
        out.push_back(std::string("Ctrl+") + c);
        if (c != 'X') out.push_back(std::string("Alt+") + c);
        out.push_back(std::string("Ctrl+K ") + c);
        out.push_back(std::string("Ctrl+Q ") + c);
    }
    for (char c = '0'; c <= '9'; ++c) out.push_back(std::string("Alt+") + c);
    // The menus' own paths, so that dialogs and windows open often.
    for (const char* path : {"Alt+F N",        "Alt+F O",
                             "Alt+F S",        "Alt+F A",
                             "Alt+F L",        "Alt+F C",
                             "Alt+E U",        "Alt+E T",
                             "Alt+E C",        "Alt+E P",
                             "Alt+E L",        "Alt+E S",
                             "Alt+S F",        "Alt+S R",
                             "Alt+S S",        "Alt+W T",
                             "Alt+W A",        "Alt+W O",
                             "Alt+W S",        "Alt+W Z",
                             "Alt+W N",        "Alt+W P",
                             "Alt+W C",        "Alt+W L",
                             "F10 Down Enter", "F10 Right Right Enter"})
        for (int i = 0; i < 6; ++i) out.push_back(path);
    return out;
}

class RandomUser {
public:
    explicit RandomUser(unsigned s) : rng_(s), keys_(keyNames()) {}

    // Appends about `count` input events to the script; returns how many it added.
    int script(HeadlessBackend& t, int count) {
        int n = 0;
        while (n < count) n += one(t);
        return n;
    }

private:
    int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
    Point anywhere(const HeadlessBackend& t) {
        return {pick(-1, t.size().x), pick(-1, t.size().y)};
    }
    std::string text(int maxLength) {
        static const char* pieces[] = {"a", "b", "q",    "Z",  " ",        "1", "+",     "=",  "*",
                                       ".", "-", "find", "\t", "\xC3\xA9", "x", "*.TXT", "..", "A"};
        std::string s;
        for (int k = pick(1, maxLength); k > 0; --k) s += pieces[pick(0, std::size(pieces) - 1)];
        return s;
    }

    int one(HeadlessBackend& t) {
        switch (pick(0, 19)) {
            case 0:
            case 1:
            case 2:
            case 3:
            case 4:
            case 5:
            case 6:
            case 7: {
                const std::string& k =
                    keys_[static_cast<std::size_t>(pick(0, static_cast<int>(keys_.size()) - 1))];
                t.keys(k);
                return 1 + static_cast<int>(std::count(k.begin(), k.end(), ' '));
            }
            case 8:
            case 9:
            case 10: {
                std::string s = text(8);
                t.type(s);
                return static_cast<int>(s.size());
            }
            case 11: {
                std::string s = text(30);
                if (pick(0, 1)) s += "\r\nline\nnext\r";
                t.paste(s);
                return 1;
            }
            case 12:
            case 13:
                t.click(anywhere(t), static_cast<std::uint8_t>(pick(0, 3) == 0 ? 0x03 : 0));
                return 2;
            case 14: {
                // A press, a drag and a release: title lines, frames, scroll bars and text.
                Point p = pick(0, 2) == 0 ? Point{pick(0, t.size().x), pick(1, 3)} : anywhere(t);
                t.mouseDown(p, static_cast<std::uint8_t>(pick(0, 4) == 0 ? 2 : 1));
                int moves = pick(0, 6);
                for (int m = 0; m < moves; ++m) {
                    p = {p.x + pick(-6, 6), p.y + pick(-3, 3)};
                    t.mouseMove(p);
                    if (pick(0, 3) == 0) t.advance(pick(0, 500));
                }
                if (pick(0, 9) != 0) t.mouseUp(p);
                return 2 + moves;
            }
            case 15: t.wheel(anywhere(t), pick(-3, 3)); return 1;
            case 16:
                if (pick(0, 3) == 0) {
                    t.resize({pick(20, 132), pick(5, 50)});
                    return 1;
                }
                t.advance(pick(0, 900));
                return 1;
            case 17: t.keys(pick(0, 1) ? "Esc" : "Enter"); return 1;
            default:
                // A double click now and then.
                {
                    Point p = anywhere(t);
                    t.click(p).click(p);
                }
                return 4;
        }
    }

    std::mt19937 rng_;
    std::vector<std::string> keys_;
};

struct Reliability : ::testing::Test {
    test_support::TempDir scratch;
    test_support::WorkingDirectory cwd{scratch.path()};
    test_support::EditorGlobals globals;
    fs::path dir = scratch.path();
    void SetUp() override {
        // The timed recovery copies go inside the confined directory, so they are made too.
        ::setenv("XDG_STATE_HOME", (dir / "state").c_str(), 1);
        std::ofstream(dir / "a.txt") << "first file\r\nwith two lines\r\n";
        std::ofstream(dir / "b.TXT") << "unix\nfile\n";
        fs::create_directory(dir / "sub");
    }
    void TearDown() override { editor::setFileSystem(nullptr); }
};

// Every window but the clipboard closed, the clipboard emptied and hidden: the same state at
// each measurement, so the figures compare.
void settle(EditorApplication& app, HeadlessBackend& term) {
    for (Window* w : app.windowsFrontToBack())
        if (auto* e = dynamic_cast<editor::EditorWindow*>(w); e && e->documentEditor)
            e->documentEditor->modified = false;
    app.closeAll();
    if (editor::clipboardEditor) {
        // Its buffer keeps the capacity of the largest text it held until it is trimmed.
        editor::clipboardEditor->setTextLength(0);
        editor::clipboardEditor->setBufferSize(0);
    }
    if (app.clipboardWindow) app.clipboardWindow->hide();
    // The history lists and the search texts are bounded by design (historyLimit entries), but
    // their entries' lengths vary with what was typed; they start empty at every measurement.
    historyClear();
    editor::findText.clear();
    editor::replaceText.clear();
    term.resize({80, 25});
    app.run();
#ifndef LORAPAD_ASAN
    // Free pages the allocator keeps after a large passing allocation go back, so RSS shows what
    // is held rather than the largest text ever copied.
    ::malloc_trim(0);
#endif
}

TEST_F(Reliability, RandomEventsLeaveNoFaultAndMemoryFlat) {
    // Chunks parked in the allocator's per-thread cache count as in use and fill up as new sizes
    // come by; run again without the cache, so the figures show what the program really holds.
    if (!std::getenv("LORAPAD_NO_TCACHE")) {
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::setenv("GLIBC_TUNABLES", "glibc.malloc.tcache_count=0", 1);
            ::setenv("LORAPAD_NO_TCACHE", "1", 1);
            ::execl("/proc/self/exe", "/proc/self/exe",
                    "--gtest_filter=Reliability.RandomEventsLeaveNoFaultAndMemoryFlat",
                    static_cast<char*>(nullptr));
            std::_Exit(127);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << "the run without the cache failed";
        return;
    }
    Confined confined(dir.string());
    editor::setFileSystem(&confined);
    const long total = std::getenv("LORAPAD_EVENTS") ? std::atol(std::getenv("LORAPAD_EVENTS"))
                       : longRun()                   ? 1000000
                                                     : 60000;
    const long firstMark = 10000;
    const int batch = 200;
    HeadlessBackend term({80, 25});
    auto app = std::make_unique<EditorApplication>(term);
    RandomUser user(seed());
    std::size_t heapAtMark = 0, rssAtMark = 0;
    long events = 0;
    long nextMark = firstMark;
    while (events < total) {
        app->setCommandEnabled(cmdQuit, false);
        app->setCommandEnabled(cmdDosShell, false);
        events += user.script(term, batch);
        app->run();
        ASSERT_TRUE(term.scriptDone());
        ASSERT_FALSE(term.isShutDown()) << "the program ended after " << events << " events";
        ASSERT_EQ(term.suspendCount(), 0) << "a shell ran";
        for (Window* w : app->windowsFrontToBack()) {
            auto* e = dynamic_cast<editor::EditorWindow*>(w);
            if (!e || !e->documentEditor) continue;
            auto ok = editor_test::checkInvariants(*e->documentEditor, true);
            ASSERT_TRUE(ok) << "after " << events << " events (seed " << seed() << ")";
        }
        if (events >= nextMark) {
            settle(*app, term);
            if (std::getenv("LORAPAD_MEMORY_TRACE"))
                std::printf("[ memory   ] %ld events: heap %zu bytes\n", events, heapInUse());
            if (heapAtMark == 0) {
                heapAtMark = heapInUse();
                rssAtMark = residentBytes();
            }
            nextMark += std::getenv("LORAPAD_MEMORY_TRACE") ? firstMark : firstMark * 10;
        }
    }
    settle(*app, term);
    const std::size_t heapAtEnd = heapInUse(), rssAtEnd = residentBytes();
    std::printf("[ figures  ] %ld events, seed %u; heap %zu -> %zu bytes, RSS %zu -> %zu bytes\n",
                events, seed(), heapAtMark, heapAtEnd, rssAtMark, rssAtEnd);
    // Within 1%, and a page or two of slack for the allocator's own bookkeeping.
    EXPECT_LE(heapAtEnd, heapAtMark + heapAtMark / 100 + 8192);
#ifndef LORAPAD_ASAN
    // The sanitizer's quarantine keeps freed memory resident on purpose, so RSS counts only
    // without it.
    // Pages that freed and reused chunks leave half used stay resident after the trim: allow
    // a few dozen of them beyond the 1%.
    EXPECT_LE(rssAtEnd, rssAtMark + rssAtMark / 100 + 160 * 1024);
#endif
    app.reset();
}

}  // namespace
