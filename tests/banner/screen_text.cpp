/*
 * Turns screen cells, stored row after row, into strings the tests can compare or print.
 */
#include "screen_text.h"

#include "cp437.h"

namespace banner::testing {

std::string rowText(std::span<const Cell> screen, int row, int column, int count) {
    std::string text;
    // Stops at the right edge, so too large a count gives a shorter text and does not run into the
    // next row.
    for (int at = column; at < column + count && at < screenColumns; ++at) {
        text.push_back(static_cast<char>(
            screen[static_cast<std::size_t>(row * screenColumns + at)].character));
    }
    return text;
}

std::string describeScreen(std::span<const Cell> screen) {
    std::string out = "\n";
    for (std::size_t index = 0; index < screen.size(); ++index) {
        appendUtf8(out, cp437Glyph(screen[index].character));
        if (index % screenColumns == screenColumns - 1) out += "|\n";
    }
    return out;
}

}  // namespace banner::testing
