/*
 * Runs the banner on a fake device with scripted key and break times, then checks the screens it
 * recorded and the time of each. An undisturbed run records whole cycles of frames, the marquee
 * steps and one closing screen, in that order, so the tests find a screen by its index. The
 * marquee text and its steps are also tested by themselves, because the later tests take their
 * expected rows from the same text.
 */
#include "banner_program.h"

#include <gtest/gtest.h>

#include <optional>

#include "crunched.h"
#include "fake_device.h"
#include "frames.h"
#include "screen_text.h"

namespace banner {
namespace {

using testing::FakeDevice;
using testing::rowText;

// The seven waits of one cycle come to 550. The frame test adds up the waits in bannerFrames
// instead, so a changed wait must be changed here too.
constexpr int cycleMilliseconds = 100 + 90 + 80 + 70 * 4;
// Steps 0 to 71. Step 71 is the first with fewer than 80 characters left, which makes it the last.
constexpr int marqueeSteps = 72;

TEST(BannerMarqueeText, IsBlanksCreditBlanks) {
    // The parts add up to 71 + 33 + 46 = 150. With 71 blanks in front, the first step already
    // shows nine letters at the right edge.
    ASSERT_EQ(marqueeText.size(), 150u);
    EXPECT_EQ(marqueeText.substr(0, 71), std::string(71, ' '));
    EXPECT_EQ(marqueeText.substr(71, 33), "Coded By: Quiver [FeNNeLBaY VURI]");
    EXPECT_EQ(marqueeText.substr(104), std::string(46, ' '));
    EXPECT_EQ(finalLine, "Coded By: Quiver [FeNNeLBaY VURI]");
}

TEST(BannerMarqueeStep, ShowsEightyCharactersShiftedOneEachStep) {
    // From step 71 on the text runs out: 150 - 71 leaves 79 characters and 150 - 72 leaves 78.
    // Step 72 lies beyond the last step and has lost the credit's first letter.
    const struct {
        int step;
        std::size_t count;
        bool last;
        std::size_t creditColumn;  // npos: the credit's first letter is not shown
    } cases[] = {
        {0, 80, false, 71},
        {1, 80, false, 70},
        {70, 80, false, 1},
        {71, 79, true, 0},
        {72, 78, true, std::string_view::npos},
    };
    for (const auto& test : cases) {
        const MarqueeStep step = marqueeStep(test.step);
        EXPECT_EQ(step.characters.size(), test.count) << "step " << test.step;
        EXPECT_EQ(step.last, test.last) << "step " << test.step;
        EXPECT_EQ(step.characters.find('C'), test.creditColumn) << "step " << test.step;
        EXPECT_EQ(step.characters,
                  marqueeText.substr(static_cast<std::size_t>(test.step), test.count));
    }
}

Screen frameOnClearScreen(const BannerFrame& frame) {
    Screen screen;
    // The decoder leaves cells outside the picture as they are, so they must be blank before it
    // draws.
    screen.fill(blankCell);
    drawCrunchedScreen(frame.image.data(), screen, static_cast<std::uint16_t>(frame.image.size()));
    return screen;
}

TEST(RunBanner, KeyEndsTheAnimationOnlyAfterTheWholeCycle) {
    // The key is looked for when a cycle ends: at 550 it still counts for the first, at 551 it
    // costs a second cycle, and at 1105 a third.
    const struct {
        int keyAt;
        int cycles;
    } cases[] = {
        {0, 1},                      // typed ahead
        {150, 1},                    // during frame 2
        {cycleMilliseconds, 1},      // as frame 7's wait ends
        {cycleMilliseconds + 1, 2},  // just too late for the first cycle
        {2 * cycleMilliseconds + 5, 3},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE("key at " + std::to_string(test.keyAt));
        FakeDevice device;
        device.keyAt = test.keyAt;
        Console console(device);
        EXPECT_EQ(runBanner(console), 0);
        const std::size_t frameShows = bannerFrameCount * static_cast<std::size_t>(test.cycles);
        // The extra one is the closing screen after the marquee.
        ASSERT_EQ(device.shown.size(), frameShows + marqueeSteps + 1);
        EXPECT_EQ(device.shown[frameShows].time, test.cycles * cycleMilliseconds)
            << "the marquee follows the last frame's wait";
    }
}

TEST(RunBanner, ShowsEachFrameOnAClearScreenForItsWait) {
    FakeDevice device;
    // A key waiting from the start limits the animation to one cycle, so the index in shown is
    // also the frame's index.
    device.keyAt = 0;
    Console console(device);
    ASSERT_EQ(runBanner(console), 0);
    int time = 0;
    for (std::size_t frame = 0; frame < bannerFrameCount; ++frame) {
        SCOPED_TRACE("frame " + std::to_string(frame + 1));
        EXPECT_EQ(device.shown[frame].time, time);
        EXPECT_TRUE(device.shown[frame].screen == frameOnClearScreen(bannerFrames[frame]));
        time += bannerFrames[frame].waitMilliseconds;
    }
}

TEST(RunBanner, MarqueeScrollsTheCreditThroughTheTopRow) {
    FakeDevice device;
    device.keyAt = 0;
    Console console(device);
    ASSERT_EQ(runBanner(console), 0);
    const auto marquee = device.shown.begin() + bannerFrameCount;
    for (int step = 0; step < marqueeSteps; ++step) {
        SCOPED_TRACE("step " + std::to_string(step));
        const FakeDevice::Shown& shown = marquee[step];
        EXPECT_EQ(shown.time, cycleMilliseconds + step * marqueeStepMilliseconds);
        const std::string top = rowText(shown.screen, 0);
        // Column 79 is left out because the last step has 79 characters and does not write it.
        EXPECT_EQ(top.substr(0, 79), marqueeText.substr(static_cast<std::size_t>(step), 79));
        for (std::size_t cell = screenColumns; cell < screenCells; ++cell) {
            ASSERT_EQ(shown.screen[cell], blankCell) << "the rest of the screen is clear";
        }
    }
    EXPECT_EQ(rowText(marquee[0].screen, 0, 71, 9), "Coded By:");
    EXPECT_EQ(rowText(marquee[0].screen, 0, 0, 71), std::string(71, ' '));
    EXPECT_EQ(rowText(marquee[71].screen, 0), std::string(finalLine) + std::string(47, ' '));
    EXPECT_EQ(marquee[71].screen[79], marquee[70].screen[79])
        << "the last step leaves column 79 as the step before wrote it";
    // Step 70 shows characters 70 to 149, so column 79 holds the text's final blank, written as a
    // console cell.
    EXPECT_EQ(marquee[70].screen[79], (Cell{' ', 0, true}));
}

TEST(RunBanner, EndsWithTheFinalLineOnAClearScreen) {
    FakeDevice device;
    device.keyAt = 0;
    Console console(device);
    ASSERT_EQ(runBanner(console), 0);
    const FakeDevice::Shown& last = device.shown.back();
    // The last marquee step is also given its full wait before the closing screen appears.
    EXPECT_EQ(last.time, cycleMilliseconds + marqueeSteps * marqueeStepMilliseconds);
    EXPECT_EQ(rowText(last.screen, 0), std::string(finalLine) + std::string(47, ' '));
    for (std::size_t cell = screenColumns; cell < screenCells; ++cell) {
        ASSERT_EQ(last.screen[cell], blankCell);
    }
    EXPECT_EQ(last.cursorRow, 1);
    EXPECT_EQ(last.cursorColumn, 0);
    EXPECT_EQ(device.inputDiscards, 0) << "the key stays queued";
}

TEST(RunBanner, BreakEndsWithCaretCAndExitCode255) {
    // In the first case no key comes, so the break alone ends the animation, and the cycle is
    // still shown to its end. In the second it falls just after step 10 appears, which makes
    // eleven steps shown.
    const struct {
        const char* name;
        std::optional<int> keyAt;
        int breakAt;
        int marqueeStepsShown;  // complete steps before the "^C"
    } cases[] = {
        {"during the animation, as the key that ends it", std::nullopt, 120, 0},
        {"during the marquee", 0, cycleMilliseconds + 10 * marqueeStepMilliseconds + 1, 11},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        FakeDevice device;
        device.keyAt = test.keyAt;
        device.breakAt = test.breakAt;
        Console console(device);
        EXPECT_EQ(runBanner(console), exitAfterBreak);
        EXPECT_EQ(device.inputDiscards, 1);
        ASSERT_EQ(device.shown.size(),
                  bannerFrameCount + static_cast<std::size_t>(test.marqueeStepsShown) + 1);
        const FakeDevice::Shown& last = device.shown.back();
        const std::string top = rowText(last.screen, 0);
        EXPECT_EQ(top.substr(0, 2), "^C");
        if (test.marqueeStepsShown > 0) {
            // The step on screen has index marqueeStepsShown - 1, here 10. "^C" covers its first
            // two columns, so the remaining 78 characters start at 10 + 2 in the text.
            EXPECT_EQ(
                top.substr(2),
                marqueeText.substr(static_cast<std::size_t>(test.marqueeStepsShown - 1) + 2, 78))
                << "the rest of the top row is the step before";
        } else {
            EXPECT_EQ(top.substr(2), std::string(78, ' '));
        }
        EXPECT_EQ(last.cursorRow, 1);
        EXPECT_EQ(last.cursorColumn, 0);
    }
}

}  // namespace
}  // namespace banner
