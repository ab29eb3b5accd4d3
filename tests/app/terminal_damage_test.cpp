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
#include "../support/writer_backend.h"
#include "app/editor_application.h"
#include "app_fixture.h"
#include "drawing_user.h"
#include "platform/commands.h"

using namespace platform;

namespace {

using Terminal = test_support::WriterTerminal;
using ModelBackend = test_support::WriterBackend;

unsigned seedFromEnvironment(unsigned fallback) {
    const char* s = std::getenv("LORAPAD_SEED");
    return s && *s ? static_cast<unsigned>(std::strtoul(s, nullptr, 10)) : fallback;
}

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
        test_support::DrawingUser user(seed);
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
