#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "screen.h"

namespace banner {

// Command bytes of the crunched screen format; bytes from 0x20 up are characters.
inline constexpr std::uint8_t crunchedForegroundFirst = 0x00;  // 0x00-0x0F: foreground := byte
inline constexpr std::uint8_t crunchedBackgroundFirst =
    0x10;  // 0x10-0x17: background := byte - 0x10
inline constexpr std::uint8_t crunchedNextRow = 0x18;
inline constexpr std::uint8_t crunchedBlankRun = 0x19;      // 0x19 n: n + 1 blanks
inline constexpr std::uint8_t crunchedCharacterRun = 0x1A;  // 0x1A n c: n + 1 copies of c
inline constexpr std::uint8_t crunchedBlinkToggle = 0x1B;
inline constexpr std::uint8_t crunchedFirstCharacter = 0x20;  // 0x1C-0x1F are ignored

// Where decoding ended, as cell indexes into the destination (they may lie past its end).
struct CrunchedEnd {
    std::size_t rowStart = 0;
    std::size_t position = 0;
    std::uint8_t attribute = 0;
};

// Decodes `length` bytes of a crunched screen image into `destination`, a run of
// 80-cell rows starting at its first cell, with attribute 0 at the start. Written
// cells get the image's attributes (not the console's default colours). Nothing is
// ever written outside `destination`: a run or character that goes past its last
// cell is dropped there. A command whose operands lie past `length` ends decoding.
// A length of 0 draws nothing; `image` may then be null.
CrunchedEnd drawCrunchedScreen(const std::uint8_t* image, std::span<Cell> destination,
                               std::uint16_t length);

}  // namespace banner
