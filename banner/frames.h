#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace banner {

// One frame of the animation: a crunched screen image, drawn at the screen's first
// cell, and how long it stays before the next one.
struct BannerFrame {
    std::span<const std::uint8_t> image;
    int waitMilliseconds;
};

inline constexpr std::size_t bannerFrameCount = 7;

// The animation, in playing order. Generated at build time from frames/*.txt.
extern const std::array<BannerFrame, bannerFrameCount> bannerFrames;

}  // namespace banner
