// The writer's seeded scenes (scroll hints, horizontal scrolls, wide characters at every edge)
// replayed into real terminals: tmux, whose description has neither margins nor REP, and xterm
// on an X server of the test's own, with its margins; the screen each shows at the end must be
// the last frame, cell by cell (libvterm checks every frame on the way); one scene of each has
// no wide character. Skipped where a terminal is not installed. LORAPAD_LONG=1 runs more seeds;
// LORAPAD_SEED=n one seed, and LORAPAD_STEPS=k only its first k steps (to find the first that
// goes wrong).
#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <string>

#include "../support/real_terminals.h"
#include "../support/vterm_model.h"
#include "terminal_caps.h"
#include "terminal_writer.h"
#include "writer_scene.h"

namespace platform {
namespace {

constexpr Point screenSize{80, 25};

std::string toUtf8(const std::u32string& s) {
    std::string r;
    for (char32_t c : s) appendUtf8(r, c);
    return r;
}

struct Oracle {
    const char* name;
    const char* term;
    bool margins;
    test_support::RealScreen (*screen)(const std::string&, Point);
};

const Oracle oracles[] = {
    {"tmux", "tmux-256color", false, test_support::screenOfTmux},
    {"xterm", "xterm-256color", true, test_support::screenOfXterm},
};

TEST(WriterOnRealTerminals, SeededScenesEndOnTheLastFrame) {
    std::setlocale(LC_ALL, "C.UTF-8");
    const bool soak = std::getenv("LORAPAD_LONG") && *std::getenv("LORAPAD_LONG") == '1';
    const char* seedText = std::getenv("LORAPAD_SEED");
    const char* stepsText = std::getenv("LORAPAD_STEPS");
    const int seeds = seedText ? 1 : soak ? 20 : 2;
    const int steps = stepsText ? std::atoi(stepsText) : soak ? 400 : 120;
    int ran = 0;
    std::string missing;
    for (const Oracle& o : oracles) {
        // The last run without a wide character anywhere: there a row shift is weighed by the
        // damage alone, and its bytes are kept from update to update. Its text scrolls sideways
        // a few times in 400 steps.
        for (int run = 0; run <= seeds; ++run) {
            const bool wide = run < seeds;
            const int stepsHere = wide || stepsText ? steps : std::max(steps, 400);
            const unsigned seed = seedText
                                      ? static_cast<unsigned>(std::strtoul(seedText, nullptr, 10))
                                      : 3000 + static_cast<unsigned>(run);
            SCOPED_TRACE(std::string(o.name) + ", seed " + std::to_string(seed) +
                         (wide ? "" : ", narrow"));
            ASSERT_EQ(loadTerminalDescription(o.term, 1), TerminalFit::usable);
            TerminalWriter writer(terminalCaps(true, false));
            releaseTerminalDescription();
            writer.resize(screenSize);
            writer.allowMargins(o.margins);
            test_support::VtermModel model(screenSize);
            const test_support::ShownAs as{writer.caps().colors, true, true};
            test_support::WriterScene scene(seed, screenSize, false, wide);
            ScreenBuffer frame;
            CursorState cursor;
            std::string sent;
            for (int i = 0; i < stepsHere; ++i) {
                if (i > 0) scene.step();
                scene.render(frame, cursor);
                const std::string& bytes = writer.update(frame, cursor);
                frame.clearDamage();
                model.feed(bytes);
                sent += bytes;
                ASSERT_EQ(test_support::differenceFromFrame(model, frame, cursor, as), "")
                    << "libvterm, step " << i;
            }
            const test_support::RealScreen real = o.screen(sent, screenSize);
            if (!real.missing.empty()) {
                missing = real.missing + " is not installed";
                break;
            }
            ++ran;
            ASSERT_EQ(real.failed, "");
            const std::vector<std::u32string> want =
                test_support::frameRows(frame, real.precomposed);
            for (int y = 0; y < screenSize.y; ++y)
                EXPECT_EQ(toUtf8(real.rows[y]), toUtf8(want[y])) << "row " << y;
        }
    }
    if (ran == 0) GTEST_SKIP() << missing;
}

}  // namespace
}  // namespace platform
