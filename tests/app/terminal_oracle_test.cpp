// Real terminals as oracles: the application driven by keys, its frames sent through the writer
// (checked on libvterm at every flush), and then all the writer's bytes replayed into tmux, or
// into xterm on an X server of the test's own where the margins matter; the screen the real
// terminal shows must be the last frame, cell by cell. Among the scenes are two that once gave
// wrong screens beside wide characters at an edge on these terminals, though libvterm drew them
// right. Skipped where a terminal is not installed. LORAPAD_LONG=1 runs more seeded scenes;
// LORAPAD_ORACLE_SCENE=n runs only the n-th, and LORAPAD_ORACLE_BYTES=FILE keeps the bytes of
// the last scene run.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../support/editor_globals.h"
#include "../support/real_terminals.h"
#include "../support/temp_dir.h"
#include "../support/utf8_locale.h"
#include "../support/writer_backend.h"
#include "app/editor_application.h"
#include "drawing_user.h"
#include "platform/commands.h"

using namespace platform;

namespace {

constexpr Point screenSize{80, 25};

enum class Oracle { tmux, xterm };

struct Scene {
    std::string name;
    Oracle oracle;
    std::vector<std::string> file;  // lines of text.txt, opened first
    std::function<void(HeadlessBackend&)> keys;
};

std::string repeated(const char* s, int n) {
    std::string r;
    for (int i = 0; i < n; ++i) r += s;
    return r;
}

const char* const wide = "\xe5\xba\x83";  // 広

std::string toUtf8(const std::u32string& s) {
    std::string r;
    for (char32_t c : s) appendUtf8(r, c);
    return r;
}

// Runs the scene; returns the difference between the last frame and the real terminal's
// screen, row by row, or a reason to skip.
std::string run(const Scene& scene, bool& skipped) {
    std::setlocale(LC_ALL, "C.UTF-8");
    test_support::Utf8LocaleGuard utf8;
    test_support::TempDir scratch;
    test_support::WorkingDirectory cwd{scratch.path()};
    test_support::EditorGlobals globals;
    {
        std::ofstream f(scratch.path() / "text.txt", std::ios::binary);
        for (const std::string& line : scene.file) f << line << "\r\n";
    }
    const bool xterm = scene.oracle == Oracle::xterm;
    test_support::WriterBackend term(
        screenSize, {scene.name.c_str(), xterm ? "xterm-256color" : "tmux-256color", xterm});
    auto app = std::make_unique<app::EditorApplication>(term);
    app->setCommandEnabled(cmdQuit, false);
    app->setCommandEnabled(cmdDosShell, false);
    term.keys("F3").type("text.txt").keys("Enter");
    scene.keys(term);
    app->run();
    if (!term.fault().empty()) return "libvterm: " + term.fault();
    ScreenBuffer last(screenSize);
    for (int y = 0; y < screenSize.y; ++y)
        for (int x = 0; x < screenSize.x; ++x) last.at(x, y) = term.cell(x, y);
    app.reset();
    if (const char* keep = std::getenv("LORAPAD_ORACLE_BYTES"); keep && *keep)
        std::ofstream(keep, std::ios::binary) << term.sent();
    const test_support::RealScreen real = xterm
                                              ? test_support::screenOfXterm(term.sent(), screenSize)
                                              : test_support::screenOfTmux(term.sent(), screenSize);
    if (!real.missing.empty()) {
        skipped = true;
        return real.missing + " is not installed";
    }
    if (!real.failed.empty()) return real.failed;
    const std::vector<std::u32string> want = test_support::frameRows(last, real.precomposed);
    std::string diff;
    for (int y = 0; y < screenSize.y; ++y)
        if (want[y] != real.rows[y])
            diff += "row " + std::to_string(y) + "\n  frame    " + toUtf8(want[y]) +
                    "|\n  terminal " + toUtf8(real.rows[y]) + "|\n";
    return diff;
}

std::vector<std::string> numbered(int n) {
    std::vector<std::string> lines;
    for (int i = 1; i <= n; ++i)
        lines.push_back("line " + std::to_string(i) + " " +
                        std::string(static_cast<std::size_t>(i * 7 % 60), 'a' + i % 26) +
                        (i % 5 == 0 ? " \xe6\xbc\xa2\xe5\xad\x97 " + repeated(wide, i % 40) : ""));
    return lines;
}

std::vector<Scene> scenes() {
    std::vector<Scene> list = {
        // Typed into and deleted from a row of wide characters that runs past the right edge,
        // with the margins set up to the scroll bar.
        {"typing among wide characters at the right margin",
         Oracle::xterm,
         {"x" + repeated(wide, 50)},
         [](HeadlessBackend& t) {
             t.keys("Right Right Right").typeUtf8("\xc3\xa9").keys("Backspace");
         }},
        // The window moved left and narrowed over a row of wide characters running past it.
        {"a window narrowed over wide characters",
         Oracle::tmux,
         {"L1", "L2", "L3", "L4",
          "L5 abc\xe6\xbc\xa2\xe5\xad\x97\xe3\x83\x86\xe3\x82\xb9\xe3\x83\x88"
          "def "
          "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e \xef\xbd\xb6\xef\xbe\x80\xef\xbd\xb6\xef\xbe\x85 "
          "x" +
              repeated(wide, 30)},
         [](HeadlessBackend& t) {
             t.keys("Down Down Down Down Ctrl+F5 Left Left Left");
             for (int i = 0; i < 12; ++i) t.keys("Shift+Left");
             t.keys("Enter");
         }},
    };
    const bool soak = std::getenv("LORAPAD_LONG") && *std::getenv("LORAPAD_LONG") == '1';
    const int seeds = soak ? 20 : 2;
    for (int i = 0; i < seeds; ++i)
        for (Oracle o : {Oracle::tmux, Oracle::xterm}) {
            list.push_back({std::string(o == Oracle::xterm ? "xterm" : "tmux") +
                                ", random use, seed " + std::to_string(700 + i),
                            o, numbered(60), [i](HeadlessBackend& t) {
                                test_support::DrawingUser user(700u + static_cast<unsigned>(i),
                                                               false);
                                for (int k = 0; k < 60; ++k) user.script(t);
                            }});
        }
    return list;
}

TEST(RealTerminals, ShowTheLastFrame) {
    int ran = 0;
    std::string missing;
    const char* only = std::getenv("LORAPAD_ORACLE_SCENE");
    int index = 0;
    for (const Scene& scene : scenes()) {
        if (only && *only && std::atoi(only) != index++) continue;
        SCOPED_TRACE(scene.name);
        bool skip = false;
        const std::string diff = run(scene, skip);
        if (skip) {
            missing = diff;
            continue;
        }
        ++ran;
        EXPECT_EQ(diff, "");
    }
    if (ran == 0) GTEST_SKIP() << missing;
}

}  // namespace
