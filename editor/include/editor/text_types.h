#pragma once
// Small types and limits shared by the editor's classes.
#include <cstdint>

namespace editor {

// A column and line (or x and y) pair of the editor's 16-bit signed coordinates.
struct TextPoint {
    std::int16_t x = 0;
    std::int16_t y = 0;
    friend bool operator==(const TextPoint&, const TextPoint&) = default;
};

constexpr std::uint16_t maxTextLength = 65520;  // the largest text and the largest buffer
constexpr std::uint16_t bufferStep = 4096;      // the buffer grows and shrinks in these steps
constexpr std::int16_t columnLimit = 256;       // extent.x: columns from here on are never shown
// Line numbers are 16-bit signed, so a text may hold at most this many lines; an edit or a
// file that would need more is refused like one that is too large.
constexpr std::int16_t maxLineCount = 32767;

constexpr std::int16_t minSigned(std::int16_t a, std::int16_t b) { return a < b ? a : b; }
constexpr std::int16_t maxSigned(std::int16_t a, std::int16_t b) { return a > b ? a : b; }

}  // namespace editor
