// Every cell the views change reaches the terminal: the whole application under random keys,
// mouse presses and resizes, its frames put on a terminal model (libvterm) by the terminal
// writer, which looks only at what the screen buffer's damage record names. After every flush
// the model must show the frame exactly, and now and then the frame must equal a full redraw.
// LORAPAD_SEED=n picks the seed; LORAPAD_LONG=1 runs a long soak.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "../support/editor_globals.h"
#include "../support/temp_dir.h"
#include "../support/utf8_locale.h"
#include "../support/vterm_model.h"
#include "app/editor_application.h"
#include "app_fixture.h"
#include "platform/commands.h"
#include "platform/headless_backend.h"
#include "terminal_caps.h"
#include "terminal_writer.h"

using namespace platform;

namespace {

struct Terminal {
    const char* name;
    const char* term;
    bool margins;
};

// The headless backend's cells, and beside them the same frames sent through the writer.
class ModelBackend : public HeadlessBackend {
public:
    ModelBackend(Point size, const Terminal& t) : HeadlessBackend(size), model_(size) {
        EXPECT_EQ(loadTerminalDescription(t.term, 1), TerminalFit::usable) << t.term;
        writer_ = std::make_unique<TerminalWriter>(terminalCaps(true, false));
        releaseTerminalDescription();
        writer_->resize(size);
        writer_->allowMargins(t.margins);
        shownAs_ = {writer_->caps().colors, true, writer_->caps().has(Cap::civis)};
    }
    void flush(const ScreenBuffer& screen, const CursorState& cursor) override {
        HeadlessBackend::flush(screen, cursor);
        if (!(screen.size() == modelSize_)) {  // the terminal was resized
            modelSize_ = screen.size();
            writer_->resize(modelSize_);
            model_.resize(modelSize_);
        }
        const std::string bytes = writer_->update(screen, cursor);
        model_.feed(bytes);
        ++flushes_;
        if (fault_.empty()) {
            const std::string d =
                test_support::differenceFromFrame(model_, screen, cursor, shownAs_);
            if (!d.empty()) fault_ = "flush " + std::to_string(flushes_) + " (" + step_ + "): " + d;
        }
    }
    void setStep(std::string s) { step_ = std::move(s); }
    const std::string& fault() const { return fault_; }

private:
    test_support::VtermModel model_;
    std::unique_ptr<TerminalWriter> writer_;
    test_support::ShownAs shownAs_;
    Point modelSize_ = size();
    std::string fault_, step_;
    int flushes_ = 0;
};

unsigned seedFromEnvironment(unsigned fallback) {
    const char* s = std::getenv("LORAPAD_SEED");
    return s && *s ? static_cast<unsigned>(std::strtoul(s, nullptr, 10)) : fallback;
}

// What a user does that redraws: typing (wide characters and marks too) and deleting, moving
// through the text and past its edges, windows opened, moved, zoomed, tiled and closed, menus
// and dialogs, the wheel, clicks and resizes.
class DrawingUser {
public:
    explicit DrawingUser(unsigned seed) : rng_(seed) {}

    // One action scripted; returns its name.
    std::string script(HeadlessBackend& t) {
        static const char* const moves[] = {
            "Up",        "Down",     "Left",       "Right",       "PgUp",      "PgDn",
            "Home",      "End",      "Ctrl+PgUp",  "Ctrl+PgDn",   "Ctrl+Left", "Ctrl+Right",
            "Ctrl+Home", "Ctrl+End", "Shift+Down", "Shift+Right", "Ctrl+Y",    "Ctrl+Q Y"};
        static const char* const commands[] = {"F5",
                                               "F6",
                                               "Shift+F6",
                                               "Alt+W T",
                                               "Alt+W C",
                                               "Alt+F N",
                                               "Alt+W L",
                                               "Alt+F3",
                                               "F10 Esc",
                                               "Alt+E Esc",
                                               "F3 Esc",
                                               "Alt+S F Esc",
                                               "Ctrl+F5 Right Right Down Enter",
                                               "Ctrl+F5 Shift+Left Shift+Up Enter",
                                               "Ctrl+Ins Shift+Ins",
                                               "Alt+Backspace"};
        static const char* const texts[] = {"a",         "word ",
                                            "xyz",       "\xe5\xba\x83",              // 広
                                            "e\xcc\x81", "\xef\xbd\xb6\xef\xbe\x80",  // é, ｶﾀ
                                            "tab\t",     "0123456789"};
        switch (pick(0, 15)) {
            case 0:
            case 1:
            case 2:
            case 3: {
                std::string s;
                for (int k = pick(1, 3); k > 0; --k) s += texts[pick(0, std::size(texts) - 1)];
                t.typeUtf8(s);
                return "type " + s;
            }
            case 4:
            case 5:
            case 6:
            case 7:
            case 8: {
                const char* k = moves[pick(0, std::size(moves) - 1)];
                for (int n = pick(1, 4); n > 0; --n) t.keys(k);
                return k;
            }
            case 9: {
                const char* k = pick(0, 2) ? "Backspace" : pick(0, 1) ? "Del" : "Enter";
                t.keys(k);
                return k;
            }
            case 10:
            case 11: {
                const char* k = commands[pick(0, std::size(commands) - 1)];
                t.keys(k);
                return k;
            }
            case 12: {
                const Point p{pick(0, t.size().x - 1), pick(0, t.size().y - 1)};
                t.wheel(p, pick(-3, 3));
                return "wheel";
            }
            case 13: {
                const Point p{pick(0, t.size().x - 1), pick(0, t.size().y - 1)};
                t.click(p);
                return "click " + std::to_string(p.x) + "," + std::to_string(p.y);
            }
            case 14: {
                std::string s(static_cast<std::size_t>(pick(20, 90)), 'w');
                t.type(s);
                return "a long line";
            }
            default:
                if (pick(0, 5) == 0) {
                    const Point s{pick(30, 120), pick(8, 40)};
                    t.resize(s);
                    return "resize";
                }
                t.keys("Esc");
                return "Esc";
        }
    }

private:
    int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
    std::mt19937 rng_;
};

class DamageReachesTheTerminal : public ::testing::TestWithParam<Terminal> {};

TEST_P(DamageReachesTheTerminal, UnderRandomUse) {
    std::setlocale(LC_ALL, "C.UTF-8");
    test_support::Utf8LocaleGuard utf8;
    test_support::TempDir scratch;
    test_support::WorkingDirectory cwd{scratch.path()};
    test_support::EditorGlobals globals;
    {
        std::ofstream f(scratch.path() / "text.txt");
        for (int i = 1; i <= 120; ++i) {
            f << "line " << i << " " << std::string(static_cast<std::size_t>(i % 90), 'a' + i % 26);
            if (i % 7 == 0) f << " \xe6\xbc\xa2\xe5\xad\x97 wide";
            f << "\r\n";
        }
    }
    const bool soak = std::getenv("LORAPAD_LONG") && *std::getenv("LORAPAD_LONG") == '1';
    const int seeds = std::getenv("LORAPAD_SEED") ? 1 : soak ? 40 : 3;
    const int actions = soak ? 3000 : 250;
    for (int run = 0; run < seeds; ++run) {
        const unsigned seed = seedFromEnvironment(500 + static_cast<unsigned>(run));
        SCOPED_TRACE("LORAPAD_SEED=" + std::to_string(seed));
        ModelBackend term({80, 25}, GetParam());
        auto app = std::make_unique<app::EditorApplication>(term);
        term.keys("F3").type("text.txt").keys("Enter");
        app->setCommandEnabled(cmdQuit, false);
        app->setCommandEnabled(cmdDosShell, false);
        DrawingUser user(seed);
        for (int i = 0; i < actions; ++i) {
            const std::string what = user.script(term);
            term.then([&term, what] { term.setStep(what); });
            std::string redrawn;
            if (i % 25 == 0) term.then([&] { redrawn = app_test::differenceFromFullRedraw(*app); });
            app->run();
            ASSERT_EQ(term.fault(), "") << "after action " << i << ": " << what;
            ASSERT_EQ(redrawn, "") << "after action " << i << ": " << what;
        }
        app.reset();
    }
}

INSTANTIATE_TEST_SUITE_P(Terminals, DamageReachesTheTerminal,
                         ::testing::Values(Terminal{"xterm_margins", "xterm-256color", true},
                                           Terminal{"xterm", "xterm-256color", false},
                                           Terminal{"tmux", "tmux-256color", false}),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
