#pragma once

#include <string_view>

#include "console.h"

namespace banner {

// 71 blanks, the credit, 46 blanks: each marquee step shows 80 of these in the top row.
extern const std::string_view marqueeText;
inline constexpr std::string_view finalLine = "Coded By: Quiver [FeNNeLBaY VURI]";
inline constexpr int marqueeStepMilliseconds = 55;

// What marquee step `step` (0, 1, ...) writes from column 0 on: up to 80 characters
// of the marquee text starting at `step`; `last` is set when the text ran out before
// column 80, which ends the marquee after this step.
struct MarqueeStep {
    std::string_view characters;
    bool last;
};
MarqueeStep marqueeStep(int step);

// The whole program on `console`: the animation until a key waits at the end of a
// cycle, the marquee, then the final line. Returns the exit code: 0, or
// `exitAfterBreak` after Ctrl+Break.
int runBanner(Console& console);

}  // namespace banner
