#include "platform/screen.h"

#include <algorithm>
#include <cctype>

#include "platform/cp437.h"
#include "platform/text_stepper.h"

namespace platform {

Cell byteCell(std::uint8_t byte, std::uint8_t attr) { return {cp437ToUnicode(byte), attr}; }

void ScreenBuffer::resize(Point size) {
    size_ = {std::max(size.x, 0), std::max(size.y, 0)};
    // A fresh vector, so a smaller screen gives back what a larger one took.
    cells_ = std::vector<Cell>(static_cast<size_t>(size_.x) * size_.y, Cell{});
}

void DrawBuffer::moveChar(int indent, std::uint8_t ch, std::uint8_t attr, int count) {
    for (int i = indent; i < indent + count && i < maxWidth; ++i) {
        if (i < 0) continue;
        if (ch) cells_[i] = byteCell(ch, cells_[i].attr);
        if (attr) cells_[i].attr = attr;
    }
}

void DrawBuffer::moveStr(int indent, std::string_view s, std::uint8_t attr) {
    for (size_t k = 0; k < s.size(); ++k) {
        int i = indent + static_cast<int>(k);
        if (i < 0) continue;
        if (i >= maxWidth) break;
        cells_[i] = byteCell(static_cast<std::uint8_t>(s[k]), cells_[i].attr);
        if (attr) cells_[i].attr = attr;
    }
}

void DrawBuffer::moveCStr(int indent, std::string_view s, std::uint8_t attr, std::uint8_t hotAttr) {
    bool hot = false;
    int i = indent;
    for (char c : s) {
        if (c == '~') {
            hot = !hot;
            continue;
        }
        if (i >= maxWidth) break;
        if (i >= 0) cells_[i] = byteCell(static_cast<std::uint8_t>(c), hot ? hotAttr : attr);
        ++i;
    }
}

void DrawBuffer::moveBuf(int indent, const Cell* src, int count) {
    for (int k = 0; k < count; ++k) {
        int i = indent + k;
        if (i < 0) continue;
        if (i >= maxWidth) break;
        cells_[i] = src[k];
    }
}

void DrawBuffer::putChar(int indent, std::uint8_t ch) {
    if (indent >= 0 && indent < maxWidth) cells_[indent] = byteCell(ch, cells_[indent].attr);
}

void DrawBuffer::putUnicode(int indent, char32_t ch, int width) {
    if (indent < 0 || indent >= maxWidth) return;
    if (width == 0) {
        if (cells_[indent].ch == wideTail && indent > 0) --indent;
        for (char32_t& m : cells_[indent].marks)
            if (m == 0) {
                m = ch;
                break;
            }
        return;
    }
    const std::uint8_t attr = cells_[indent].attr;
    if (width == 2 && indent + 1 < maxWidth) {
        cells_[indent] = {ch, attr};
        cells_[indent + 1] = {wideTail, cells_[indent + 1].attr};
    } else {
        cells_[indent] = {width == 2 ? U' ' : ch, attr};  // no room for its right half
    }
}

int DrawBuffer::moveText(TextKind kind, int indent, std::string_view s, std::uint8_t attr,
                         int width, int skip) {
    width = std::min(width, maxWidth - indent);
    int col = -skip;  // of the character being drawn, relative to indent
    auto blank = [&](int from, int to) {
        for (int i = std::max(from, 0); i < to && i < width; ++i) {
            if (indent + i < 0) continue;
            cells_[indent + i] = {U' ', attr ? attr : cells_[indent + i].attr};
        }
    };
    const auto chars = stepThrough(kind, s);
    for (std::size_t i = 0; i < s.size() && col < width;) {
        const TextChar c = chars.charAt(i);
        const int cells = unitCells(c.base);
        const int at = col;
        col += cells;
        // A mark standing alone is its own first mark.
        std::size_t marks = c.base.isMark() ? i : i + c.base.length;
        i = c.end;
        if (col <= 0) continue;
        if (at < 0 || at + cells > width || indent + at < 0) {
            blank(at, col);  // a wide character cut by an end
            continue;
        }
        Cell& cell = cells_[indent + at];
        if (attr) cell.attr = attr;
        for (int k = 1; k < cells; ++k) cells_[indent + at + k].attr = cell.attr;
        putUnicode(indent + at, unitGlyph(c.base), cells);
        while (marks < c.end) {
            const TextUnit m = chars.unitAt(marks);
            putUnicode(indent + at, m.cp, 0);
            marks += m.length;
        }
    }
    return std::clamp(col, 0, std::max(width, 0));
}

void DrawBuffer::putAttribute(int indent, std::uint8_t attr) {
    if (indent >= 0 && indent < maxWidth) cells_[indent].attr = attr;
}

int cstrLen(std::string_view s) {
    int n = 0;
    for (char c : s)
        if (c != '~') ++n;
    return n;
}

char hotKey(std::string_view s) {
    auto p = s.find('~');
    if (p == std::string_view::npos || p + 1 >= s.size()) return 0;
    return static_cast<char>(std::toupper(static_cast<unsigned char>(s[p + 1])));
}

}  // namespace platform
