/*
 * Loops the frames until a key or break is pending, scrolls the marquee across the top row, then
 * leaves the credit on a cleared screen. Frames are decoded straight into screen memory, while
 * marquee and credit go through console writes, which is where a break ends the run.
 */
#include "banner_program.h"

#include <algorithm>
#include <string>

#include "crunched.h"
#include "frames.h"

namespace banner {

namespace {

constexpr std::size_t marqueeLeadingBlanks = 71;
constexpr std::size_t marqueeTrailingBlanks = 46;

// marqueeText views this string, so it has to be defined, and thus initialised, first.
const std::string marqueeStorage = std::string(marqueeLeadingBlanks, ' ') + std::string(finalLine) +
                                   std::string(marqueeTrailingBlanks, ' ');

}  // namespace

const std::string_view marqueeText = marqueeStorage;

MarqueeStep marqueeStep(int step) {
    const std::size_t start =
        std::min(static_cast<std::size_t>(std::max(step, 0)), marqueeText.size());
    const std::size_t count =
        std::min(marqueeText.size() - start, static_cast<std::size_t>(screenColumns));
    // The text is 150 characters long: step 70 still fills 80 columns, step 71 has 79 and is the
    // last.
    return {marqueeText.substr(start, count), count < screenColumns};
}

int runBanner(Console& console) {
    do {
        for (const BannerFrame& frame : bannerFrames) {
            console.clearScreen();
            drawCrunchedScreen(frame.image.data(), console.screenMemory(),
                               static_cast<std::uint16_t>(frame.image.size()));
            console.wait(frame.waitMilliseconds);
        }
    } while (!console.keyWaiting());

    console.clearScreen();
    for (int step = 0;; ++step) {
        const MarqueeStep shown = marqueeStep(step);
        console.moveCursor(0, 0);
        for (const char character : shown.characters) {
            if (!console.writeChar(static_cast<std::uint8_t>(character))) return exitAfterBreak;
        }
        console.wait(marqueeStepMilliseconds);
        if (shown.last) break;
    }

    console.clearScreen();
    if (!console.writeLine(finalLine)) return exitAfterBreak;
    console.show();
    return 0;
}

}  // namespace banner
