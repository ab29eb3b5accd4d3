/*
 * Keeps a grid of character cells along with what has changed in it, and composes single rows of
 * cells to be written there. A change is held as one half-open column span per row, plus a list of
 * block scrolls in the order they were made; resize() and clearDamage() start both afresh. The row
 * writers clip to columns 0 to maxWidth, so an indent may be negative or too large. Bytes go
 * through code page 437, while moveText() steps through encoded text and leaves marks and
 * double-width characters to putUnicode().
 */
#include "platform/screen.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "platform/cp437.h"
#include "platform/text_stepper.h"

namespace platform {

Cell byteCell(std::uint8_t byte, std::uint8_t attr) { return {cp437ToUnicode(byte), attr}; }

void ScreenBuffer::resize(Point size) {
    size_ = {std::max(size.x, 0), std::max(size.y, 0)};
    cells_.assign(size_, Cell{});
    // The whole new screen counts as changed, and the recorded scrolls go because their areas were
    // clipped to the old size.
    damage_.assign(static_cast<size_t>(size_.y), Span{0, size_.x});
    anyDamage_ = size_.x > 0 && size_.y > 0;
    scrolls_.clear();
    scrollsMade_ = 0;
}

void ScreenBuffer::clearDamage() {
    // The refill is skipped when anyDamage_ is false, so whatever widens a span must set that flag
    // too, or the span outlives the clear.
    if (anyDamage_) std::fill(damage_.begin(), damage_.end(), Span{});
    anyDamage_ = false;
    scrolls_.clear();
    scrollsMade_ = 0;
    ++damageSerial_;
}

void ScreenBuffer::scroll(const Rect& area, Point delta) {
    Rect r = area;
    r.intersect(Rect({0, 0}, size_));
    if (r.empty() || delta == Point{}) return;
    const int w = r.width(), h = r.height();
    if ((delta.x != 0 && delta.y != 0) || std::abs(delta.x) >= w || std::abs(delta.y) >= h) {
        damageArea(r);  // nothing of it stays on the screen
        return;
    }
    // With the list full, the areas of the recorded scrolls become plain damage and the list
    // starts again. This has to come before the move below, which then carries that damage along
    // with the rows.
    if (scrolls_.size() == maxScrolls) {
        for (const Scroll& s : scrolls_) damageArea(s.area);
        scrolls_.clear();
    }
    if (delta.y != 0) {
        // Rows move whole within the area, and the damage of each row with them.
        const int dy = delta.y;
        // A copy is needed because the loop widens spans in damage_ that later rows would still
        // have to read as they were before the move.
        movedDamage_.assign(damage_.begin() + r.a.y, damage_.begin() + r.b.y);
        cells_.moveRows(r.a.y, r.b.y, dy, r.a.x, r.b.x);
        for (int y = r.a.y; y < r.b.y; ++y) {
            // A positive dy moves rows down. With rows 0 to 4 and dy = -1, row 0 takes over the
            // damage of row 1, while row 4 would come from row 5, outside the area, and is damaged
            // across its full width.
            const int from = y - dy;
            if (from < r.a.y || from >= r.b.y) {
                damage(y, r.a.x, r.b.x);  // left behind
                continue;
            }
            Span moved = movedDamage_[static_cast<std::size_t>(from - r.a.y)];
            moved = {std::max(moved.x0, r.a.x), std::min(moved.x1, r.b.x)};
            if (!moved.empty()) damage(y, moved.x0, moved.x1);
        }
    } else {
        // Each row's span shifts with its cells and is cut to the area, then the uncovered columns
        // are added. For columns 10 to 20, dx = -3 and damage 12 to 15, the shifted span is 10 to
        // 12 and the uncovered one 17 to 20.
        const int dx = delta.x;
        cells_.moveColumns(r.a.y, r.b.y, r.a.x, r.b.x, dx);
        for (int y = r.a.y; y < r.b.y; ++y) {
            Span& d = damage_[static_cast<std::size_t>(y)];
            if (!d.empty() && d.x0 < r.b.x && d.x1 > r.a.x)
                damage(y, std::clamp(d.x0 + dx, r.a.x, r.b.x), std::clamp(d.x1 + dx, r.a.x, r.b.x));
            if (dx < 0)
                damage(y, r.b.x + dx, r.b.x);
            else
                damage(y, r.a.x, r.a.x + dx);
        }
    }
    scrolls_.push_back({r, delta});
    ++scrollsMade_;
}

// A zero ch leaves the glyphs alone and a zero attr leaves the attributes, so a run can be
// recoloured without touching its text.
void DrawBuffer::moveChar(int indent, std::uint8_t ch, std::uint8_t attr, int count) {
    const int from = std::max(indent, 0);
    const int to = std::min(indent + std::max(count, 0), maxWidth);
    if (from >= to) return;
    ready(to);
    Cell* cells = first();
    // The glyph looked up once for the whole run.
    const char32_t glyph = ch ? cp437ToUnicode(ch) : 0;
    for (int i = from; i < to; ++i) {
        if (ch) cells[i] = {glyph, cells[i].attr};
        if (attr) cells[i].attr = attr;
    }
}

void DrawBuffer::moveStr(int indent, std::string_view s, std::uint8_t attr) {
    // A negative indent drops leading bytes: with indent -2, column 0 receives s[2]. The end is
    // summed in long so that a very long string cannot overflow int before the cut to maxWidth.
    const int from = std::max(indent, 0);
    const int to =
        static_cast<int>(std::min<long>(long{indent} + static_cast<long>(s.size()), maxWidth));
    if (from >= to) return;
    ready(to);
    Cell* cells = first();
    for (int i = from; i < to; ++i) {
        cells[i] = byteCell(static_cast<std::uint8_t>(s[static_cast<std::size_t>(i - indent)]),
                            attr ? attr : cells[i].attr);
    }
}

// Each tilde switches between the two attributes and takes no column, so "~F~ile" fills four cells
// with only the F in hotAttr. Unlike in moveStr(), a zero attribute is stored as it is.
void DrawBuffer::moveCStr(int indent, std::string_view s, std::uint8_t attr, std::uint8_t hotAttr) {
    bool hot = false;
    int i = indent;
    for (char c : s) {
        if (c == '~') {
            hot = !hot;
            continue;
        }
        if (i >= maxWidth) break;
        if (i >= 0) at(i) = byteCell(static_cast<std::uint8_t>(c), hot ? hotAttr : attr);
        ++i;
    }
}

void DrawBuffer::moveBuf(int indent, const Cell* src, int count) {
    for (int k = 0; k < count; ++k) {
        int i = indent + k;
        if (i < 0) continue;
        if (i >= maxWidth) break;
        at(i) = src[k];
    }
}

void DrawBuffer::putChar(int indent, std::uint8_t ch) {
    if (indent >= 0 && indent < maxWidth) at(indent) = byteCell(ch, at(indent).attr);
}

void DrawBuffer::putUnicode(int indent, char32_t ch, int width) {
    if (indent < 0 || indent >= maxWidth) return;
    if (width == 0) {
        // On the right half of a wide character the mark belongs to the glyph one column to the
        // left.
        if (at(indent).ch == wideTail && indent > 0) --indent;
        at(indent).addMark(ch);
        return;
    }
    const std::uint8_t attr = at(indent).attr;
    if (width == 2 && indent + 1 < maxWidth) {
        at(indent) = {ch, attr};
        at(indent + 1) = {wideTail, at(indent + 1).attr};
    } else {
        at(indent) = {width == 2 ? U' ' : ch, attr};  // no room for its right half
    }
}

// Draws s from its column skip onwards and returns how many columns it covered, at most width. A
// wide character cut by either end becomes blanks: with skip 1 and a wide first character, column
// 0 gets a space and the next character starts at column 1.
int DrawBuffer::moveText(TextKind kind, int indent, std::string_view s, std::uint8_t attr,
                         int width, int skip) {
    width = std::min(width, maxWidth - indent);
    int col = -skip;  // of the character being drawn, relative to indent
    auto blank = [&](int from, int to) {
        for (int i = std::max(from, 0); i < to && i < width; ++i) {
            if (indent + i < 0) continue;
            at(indent + i) = {U' ',
                              attr != 0 ? attr : static_cast<std::uint8_t>(at(indent + i).attr)};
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
        Cell& cell = this->at(indent + at);
        if (attr) cell.attr = attr;
        // putUnicode() keeps the attributes it finds, so the colour must be in every cell of the
        // character before the glyph is put.
        for (int k = 1; k < cells; ++k) this->at(indent + at + k).attr = cell.attr;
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
    if (indent >= 0 && indent < maxWidth) at(indent).attr = attr;
}

// Counts the cells moveCStr() would fill with no clipping, so the two must agree on what a tilde
// means.
int cstrLen(std::string_view s) {
    int n = 0;
    for (char c : s)
        if (c != '~') ++n;
    return n;
}

char hotKey(std::string_view s) {
    auto p = s.find('~');
    if (p == std::string_view::npos || p + 1 >= s.size()) return 0;
    // The cast to unsigned char matters, since toupper() is undefined for a negative char.
    // "E~x~it" gives 'X'; zero means no hot key.
    return static_cast<char>(std::toupper(static_cast<unsigned char>(s[p + 1])));
}

}  // namespace platform
