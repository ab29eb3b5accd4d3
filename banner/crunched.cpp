/*
 * Expands a crunched image in one pass: colour codes change the current attribute, and the other
 * codes move the position or write cells with that attribute. The position counts on past the
 * destination while the writing helper clips, so the returned state tells how far the image
 * reached.
 */
#include "crunched.h"

#include <algorithm>

namespace banner {

namespace {

void fill(std::span<Cell> destination, std::size_t& position, std::size_t count, Cell cell) {
    if (position < destination.size()) {
        const std::size_t room = destination.size() - position;
        std::fill_n(destination.begin() + static_cast<std::ptrdiff_t>(position),
                    std::min(count, room), cell);
    }
    // Advances by the full count even when cells were dropped: 5 cells from position 1998 of 2000
    // end at 2003.
    position += count;
}

}  // namespace

CrunchedEnd drawCrunchedScreen(const std::uint8_t* image, std::span<Cell> destination,
                               std::uint16_t length) {
    CrunchedEnd state;
    if (length == 0) return state;

    std::size_t next = 0;
    // Captures by reference, so each cell gets the attribute in force when it is drawn.
    const auto drawn = [&state](std::uint8_t character) {
        return Cell{character, state.attribute, false};
    };
    while (next < length) {
        const std::uint8_t byte = image[next++];
        if (byte < crunchedBackgroundFirst) {
            state.attribute = static_cast<std::uint8_t>((state.attribute & 0xF0) | byte);
        } else if (byte < crunchedNextRow) {
            // The mask keeps blink and foreground: 0x14 turns attribute 0x0F into 0x4F.
            state.attribute = static_cast<std::uint8_t>((state.attribute & 0x8F) |
                                                        ((byte - crunchedBackgroundFirst) << 4));
        } else if (byte == crunchedNextRow) {
            // Steps from the row's start, not the position, so a row that filled all 80 cells does
            // not skip a line.
            state.rowStart += screenColumns;
            state.position = state.rowStart;
        } else if (byte == crunchedBlankRun) {
            if (next >= length) break;
            const std::size_t count = std::size_t{image[next++]} + 1;
            fill(destination, state.position, count, drawn(' '));
        } else if (byte == crunchedCharacterRun) {
            if (length - next < 2) break;
            const std::size_t count = std::size_t{image[next]} + 1;
            const std::uint8_t character = image[next + 1];
            next += 2;
            fill(destination, state.position, count, drawn(character));
        } else if (byte == crunchedBlinkToggle) {
            state.attribute ^= 0x80;
        } else if (byte >= crunchedFirstCharacter) {
            fill(destination, state.position, 1, drawn(byte));
        }
    }
    return state;
}

}  // namespace banner
