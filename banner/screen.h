#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace banner {

inline constexpr int screenColumns = 80;
inline constexpr int screenRows = 25;
inline constexpr std::size_t screenCells = std::size_t{screenColumns} * screenRows;

// One cell of the PC text screen: a code page 437 character and an attribute byte
// (bits 0-3 foreground, 4-6 background, 7 blink, colours in the PC's BGR order).
// Cells written by the console have no attribute of their own: they show in the
// terminal's default colours, which `defaultColours` marks.
struct Cell {
    std::uint8_t character = ' ';
    std::uint8_t attribute = 0;
    bool defaultColours = true;

    friend bool operator==(const Cell&, const Cell&) = default;
};

// The program's "screen memory": 25 rows of 80 cells, row after row.
using Screen = std::array<Cell, screenCells>;

// A console blank: what clearing the screen leaves in every cell.
inline constexpr Cell blankCell{};

}  // namespace banner
