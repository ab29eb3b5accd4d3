/*
 * Measures and cuts text by screen cells without splitting a character. Positions are byte offsets
 * and widths are cells, and a character counts the cells of its base unit alone.
 */
#include "platform/text_width.h"

#include <algorithm>

namespace platform {

int textWidth(TextKind kind, std::string_view s) {
    if (kind == TextKind::bytes) return static_cast<int>(s.size());
    const auto chars = stepThrough(kind, s);
    int cells = 0;
    for (std::size_t i = 0; i < s.size();) {
        const TextChar c = chars.charAt(i);
        cells += unitCells(c.base);
        i = c.end;
    }
    return cells;
}

std::size_t textFit(TextKind kind, std::string_view s, int width) {
    const auto chars = stepThrough(kind, s);
    int cells = 0;
    std::size_t i = 0;
    while (i < s.size()) {
        const TextChar c = chars.charAt(i);
        cells += unitCells(c.base);
        // The offset moves on only after a character has fitted, so a two-cell character across
        // the limit is left out: width 3 over two such characters returns the end of the first.
        if (cells > width) break;
        i = c.end;
    }
    return i;
}

std::size_t textFitEnd(TextKind kind, std::string_view s, int width) {
    const auto chars = stepThrough(kind, s);
    // Drops characters from the front until the rest fits. Three two-cell characters in width 3
    // are 3 cells over, so two are dropped and 2 cells remain.
    int over = textWidth(kind, s) - std::max(width, 0);
    std::size_t i = 0;
    while (i < s.size() && over > 0) {
        const TextChar c = chars.charAt(i);
        over -= unitCells(c.base);
        i = c.end;
    }
    return i;
}

std::string_view cutText(TextKind kind, std::string_view s, int width) {
    return s.substr(0, textFit(kind, s, width));
}

std::size_t nextCharStart(TextKind kind, std::string_view s, std::size_t pos) {
    return stepThrough(kind, s).next(pos);
}

std::size_t prevCharStart(TextKind kind, std::string_view s, std::size_t pos) {
    return stepThrough(kind, s).prev(std::min(pos, s.size()));
}

std::size_t charBoundaryAfter(TextKind kind, std::string_view s, std::size_t pos) {
    if (pos == 0 || pos >= s.size()) return std::min(pos, s.size());
    // The end of the character that holds the byte before pos, be it pos itself or not.
    const auto chars = stepThrough(kind, s);
    return chars.next(chars.prev(pos));
}

// Works on units and not on whole characters. With a one-byte unit before a two-byte one and a
// limit of 2, the second would end at 3, so the result is 1.
std::size_t fitBytes(TextKind kind, std::string_view s, std::size_t bytes) {
    if (s.size() <= bytes) return s.size();
    if (bytes == 0) return 0;
    // The unit that holds the last byte allowed either ends there or is left out.
    const auto units = stepThrough(kind, s);
    const std::size_t q = units.unitBefore(bytes);
    return q + units.unitAt(q).length == bytes ? bytes : q;
}

}  // namespace platform
