// The cells: the frame as the terminal can show it, the stretches that differ, and printing or
// erasing them, each by the cheapest way.
#include <algorithm>

#include "platform/cp437.h"
#include "platform/utf8.h"
#include "terminal_writer_internal.h"
#include "terminal_writer_sequences.h"

namespace platform::writer {

namespace {

// The box-drawing, block and shade characters the views' frames, bars and desktop are made of
// take one cell each, as everything below the combining marks does: known without asking.
bool narrow(char32_t ch) { return ch < 0x300 || (ch >= 0x2500 && ch < 0x25FD); }
int widthOf(char32_t ch) { return narrow(ch) ? 1 : charWidth(ch); }
bool wide(char32_t ch) { return ch >= wideFrom && widthOf(ch) == 2; }

// A frame's cell other than printable ASCII as the terminal can show it: what it cannot show
// becomes a blank or '?', a wide character without its right half a blank, and a blank keeps
// only its background. Out of line, so that the loops over rows hold only the common case.
[[gnu::noinline]] Cell unusualCell(const Cell* row, int x, int fw, bool utf8) {
    Cell c = row[x];
    const bool tailNext = x + 1 < fw && row[x + 1].ch == wideTail;
    if (c.ch == wideTail) {
        const Cell& before = x > 0 ? row[x - 1] : c;
        const bool leadBefore =
            x > 0 && before.ch != wideTail && isPrintable(before.ch) && wide(before.ch);
        c.ch = utf8 && leadBefore ? wideTail : U' ';
        c.clearMarks();
    } else if (!isPrintable(c.ch)) {
        c.ch = U' ', c.clearMarks();
    } else if (!utf8) {
        c.ch = static_cast<unsigned char>(unicodeToAscii(c.ch));
        if (!isPrintable(c.ch)) c.ch = U'?';
        c.clearMarks();
    } else {
        const int width = widthOf(c.ch);
        if (width == 0 || (width == 2 && !tailNext)) c.ch = U' ', c.clearMarks();
        const auto shown = [](char32_t m) { return m != 0 && isPrintable(m) && charWidth(m) == 0; };
        if (!shown(c.mark0))
            c.clearMarks();
        else if (!shown(c.mark1))
            c.mark1 = 0;
    }
    if (isBlank(c)) c.attr &= 0x70;  // a blank shows only its background
    return c;
}

// Printable ASCII, most of every frame, shows as it is. `row` is the frame's row, `fw` its
// width. The cell is put in place rather than returned: a cell built field by field costs
// several times the copy.
[[gnu::always_inline]] inline void normaliseCell(const Cell* row, int x, int fw, bool utf8,
                                                 Cell& to) {
    const Cell& c = row[x];
    if (c.ch < 0x20 || c.ch >= 0x7F || c.hasMarks()) {
        to = unusualCell(row, x, fw, utf8);
        return;
    }
    to = c;
    if (c.ch == U' ') to.attr &= 0x70;
}

}  // namespace

bool isLead(const Cell& c) { return c.ch != wideTail && c.ch != unknownCh && wide(c.ch); }

void appendCellText(std::string& out, const Cell& c) {
    appendUtf8(out, c.ch);
    for (char32_t m : c.marks())
        if (m) appendUtf8(out, m);
}

void normaliseFrame(const ScreenBuffer& frame, const Picture& pic, bool utf8, CellGrid& want,
                    const std::vector<Span>& spans) {
    const int w = pic.size.x, h = pic.size.y;
    const int fw = std::min(w, frame.size().x), fh = std::min(h, frame.size().y);
    // Beyond a smaller frame the terminal keeps what it shows.
    if (fw < w || fh < h)
        want.assignRows(pic.cells);
    else if (want.width() != w || want.height() != h)
        want.assign({w, h}, Cell{});
    for (int y = 0; y < fh; ++y) {
        Cell* row = want.row(y);
        const Cell* from = &frame.at(0, y);
        for (int x = spans[y].x0; x < std::min(spans[y].x1, fw); ++x)
            normaliseCell(from, x, fw, utf8, row[x]);
    }
}

bool normaliseCells(const ScreenBuffer& frame, int y, int x0, int x1, bool utf8, CellGrid& want) {
    const int w = frame.size().x;
    const Cell* from = &frame.at(0, y);
    bool changed = false;
    for (int x = std::max(x0, 0); x < std::min(x1, w); ++x) {
        Cell c;
        normaliseCell(from, x, w, utf8, c);
        Cell& old = want.at(x, y);
        if (!(old == c)) old = c, changed = true;
    }
    return changed;
}

bool mendWideHalves(Picture& pic, int y, int x0, int x1) {
    bool any = false;
    if (!pic.wide) return any;
    for (int x = std::max(x0, 0); x < std::min(x1, pic.size.x); ++x) {
        Cell& c = pic.at(x, y);
        if (c.ch < wideFrom) continue;
        if ((isTail(c) && (x == 0 || !isLead(pic.at(x - 1, y)))) ||
            (isLead(c) && (x + 1 >= pic.size.x || !isTail(pic.at(x + 1, y)))))
            c.ch = unknownCh, any = true;
    }
    return any;
}

bool forgetWideNear(Picture& pic, int y, int x0, int x1) {
    bool any = false;
    if (!pic.wide) return any;
    for (int x = std::max(x0, 0); x <= std::min(x1, pic.size.x - 1); ++x) {
        Cell& c = pic.at(x, y);
        if (c.ch < wideFrom) continue;
        const int partner = isLead(c) ? x + 1 : isTail(c) ? x - 1 : -1;
        if (partner < 0) continue;
        c.ch = unknownCh, any = true;
        if (partner < pic.size.x) pic.at(partner, y).ch = unknownCh;
    }
    return any;
}

Cell broughtIn(const Draw& d) {
    const Pen& p = d.pic.pen;
    if (!d.caps.bce || d.caps.colors == 0 || !d.pic.penKnown || p.reverse || p.bg < 0 || p.bg > 7)
        return Cell{unknownCh, 0, {}};
    return Cell{U' ', static_cast<std::uint8_t>(swapRedBlue[p.bg] << 4), {}};
}

void Draw::printCell(int x, int y) {
    const Cell& c = wanted(x, y);
    const int w = pic.size.x;
    const bool lead = isLead(c) && x + 1 < w && isTail(wanted(x + 1, y));
    // The last cell of a terminal that scrolls when it is written cannot be drawn.
    if (!caps.eatsNewline && caps.autoMargin && y == pic.size.y - 1 &&
        x + (lead ? 1 : 0) >= w - 1) {
        pic.at(x, y) = c;
        if (lead) pic.at(x + 1, y) = wanted(x + 1, y), pic.wide = true;
        return;
    }
    if (pic.cx != x || pic.cy != y) goTo(x, y);
    if (lead && pic.marginsOn && pic.right >= 0 && x == pic.right) {  // it would wrap at the margin
        out += seq::marginsFull;
        pic.left = 0, pic.right = -1;
        pic.loseCursor();  // DECSLRM homes the cursor
        goTo(x, y);
    }
    penFor(c);
    appendCellText(out, c);
    const int wrapAt = wrapColumn(x);
    // A narrow character over half of a wide one wipes its other half.
    if (!lead && x + 1 < w && isTail(pic.at(x + 1, y))) pic.at(x + 1, y).ch = unknownCh;
    if (isTail(pic.at(x, y)) && x > 0) pic.at(x - 1, y).ch = unknownCh;
    pic.at(x, y) = c;
    if (lead) pic.at(x + 1, y) = wanted(x + 1, y), pic.wide = true;
    const int last = x + (lead ? 1 : 0);
    if (last >= wrapAt) {
        pic.loseCursor();
        pic.wrapRow = y;
    } else {
        pic.cx = last + 1;
        offerSave();
    }
}

bool Draw::eraseRest(int x, int y) {
    const Cell& first = wanted(x, y);
    if (!caps.has(Cap::el) || !isBlank(first) || (pic.marginsOn && pic.right >= 0)) return false;
    const Pen to = penOf(first.attr);
    if (caps.colors > 0 ? !caps.bce : to.reverse) return false;
    int n = 0;
    for (int i = x; i < pic.size.x; ++i) {
        const Cell& c = wanted(i, y);
        if (!isBlank(c) || c.attr != first.attr) return false;
        if (!(pic.at(i, y) == c)) n = i - x + 1;
    }
    const bool fits = pic.penKnown && pic.pen.bg == to.bg && !pic.pen.reverse;
    const std::size_t print =
        (penFits(first) ? 0 : penChangeCost(to)) + static_cast<std::size_t>(n);
    const std::size_t erase = (fits ? 0 : penChangeCost(to)) + length(Cap::el);
    if (cheapest({print, erase}) == 0) return false;
    goTo(x, y);
    if (!fits) setPen(to);
    send(Cap::el);
    for (int i = x; i < pic.size.x; ++i) pic.at(i, y) = wanted(i, y);
    return true;
}

int Draw::eraseRun(int x, int y, int end) {
    const Cell& first = wanted(x, y);
    if (!caps.has(Cap::ech) || !isBlank(first) || caps.colors == 0 || !caps.bce) return x;
    if (pic.marginsOn && pic.right >= 0 && x <= pic.right) end = std::min(end, pic.right + 1);
    int e = x;
    while (e < end && isBlank(wanted(e, y)) && wanted(e, y).attr == first.attr) ++e;
    const int n = e - x;
    if (n == 0) return x;
    const Pen to = penOf(first.attr);
    const bool fits = pic.penKnown && pic.pen.bg == to.bg && !pic.pen.reverse;
    const std::size_t print =
        (penFits(first) ? 0 : penChangeCost(to)) + static_cast<std::size_t>(n);
    const std::size_t ech = cost(Cap::ech, n);
    if (ech >= print) return x;
    // ECH leaves the cursor where it was: the move past the blanks is part of its cost.
    const std::size_t skip = e < pic.size.x ? moveCostFrom(x, y, e, y) : 0;
    const std::size_t erase = plus((fits ? 0 : penChangeCost(to)) + skip, ech);
    if (cheapest({print, erase}) == 0) return x;
    goTo(x, y);
    if (!fits) setPen(to);
    send(Cap::ech, n);
    offerSave();
    for (int i = x; i < e; ++i) {
        if (isTail(pic.at(i, y)) && i > 0) pic.at(i - 1, y).ch = unknownCh;
        pic.at(i, y) = wanted(i, y);
    }
    if (e < pic.size.x && isTail(pic.at(e, y))) pic.at(e, y).ch = unknownCh;
    return e;
}

void Draw::rowRuns(int y, std::vector<Run>& runs) {
    const Span look = span(y);
    int first = look.x0;
    while (first < look.x1 && pic.at(first, y) == wanted(first, y)) ++first;
    if (first >= look.x1) return;
    int last = look.x1 - 1;
    while (pic.at(last, y) == wanted(last, y)) --last;
    const int w = pic.size.x;
    std::vector<char>& differs = state.differs;
    differs.assign(static_cast<std::size_t>(w), 0);
    bool wideThere = false;
    for (int x = first; x <= last; ++x) {
        differs[x] = !(pic.at(x, y) == wanted(x, y));
        wideThere = wideThere || pic.at(x, y).ch >= wideFrom || wanted(x, y).ch >= wideFrom;
    }
    // A wide character is drawn whole: a change to either half, in the frame or on the
    // terminal, redraws both.
    for (bool again = wideThere; again;) {
        again = false;
        for (int x = first; x <= last; ++x) {
            if (!differs[x]) continue;
            auto mark = [&](int i) {
                if (i >= 0 && i < w && !differs[i]) differs[i] = again = true;
            };
            if (isTail(wanted(x, y)) || isTail(pic.at(x, y))) mark(x - 1);
            if (isLead(wanted(x, y)) || isLead(pic.at(x, y))) mark(x + 1);
        }
        if (first > 0 && differs[first - 1]) --first, again = true;
        if (last + 1 < w && differs[last + 1]) ++last, again = true;
    }
    // Right cells between two changed ones go with them where printing them again in the pen
    // of the cell before is cheaper than the least move across: one stretch, not two.
    const std::size_t leastMove = std::min(length(Cap::cuf1), cost(Cap::cuf, 1));
    const auto gapEnd = [&](int from) {
        std::size_t bytes = 0;
        int x = from;
        for (; x <= last && !differs[x]; ++x) {
            const Cell& c = wanted(x, y);
            bytes += cellBytes(c);
            // A blank takes only the background: its attribute keeps no more.
            const std::uint8_t pen = wanted(from - 1, y).attr;
            if (c.ch >= wideFrom || c.mark0 != 0 ||
                (isBlank(c) ? c.attr != (pen & 0x70) : c.attr != pen) || bytes >= leastMove)
                return from;
        }
        return x <= last ? x : from;
    };
    for (int x = first; x <= last;) {
        if (!differs[x]) {
            ++x;
            continue;
        }
        int end = x;
        for (;;) {
            while (end <= last && differs[end]) ++end;
            const int next = end <= last ? gapEnd(end) : end;
            if (next == end) break;
            end = next;
        }
        runs.push_back({y, x, end});
        x = end;
    }
}

int Draw::repeatRun(int x, int y, int end) {
    const Cell& c = wanted(x, y);
    if (isTail(c) || isLead(c) || c.mark0 != 0 || x + 1 >= end || !(wanted(x + 1, y) == c) ||
        (c.ch >= 0x80 && !caps.repeatsAnyCharacter))
        return x;
    // Printed cells must not pass the column where the terminal wraps, nor, where writing the
    // last cell scrolls the screen, reach it.
    int last = std::min(end - 1, wrapColumn(x));
    if (!caps.eatsNewline && caps.autoMargin && y == pic.size.y - 1)
        last = std::min(last, pic.size.x - 2);
    int e = x + 1;
    while (e <= last && wanted(e, y) == c) ++e;
    const int more = e - x - 1;  // after the first
    if (more <= 0) return x;
    const std::size_t one = cellBytes(c);
    const std::size_t rep = params.repeatCost(more);
    if (cheapest({one * static_cast<std::size_t>(more), rep}) == 0) return x;
    if (pic.cx != x || pic.cy != y) goTo(x, y);
    penFor(c);
    appendCellText(out, c);
    params.appendRepeat(out, more);
    // Halves of wide characters written over, or beside, lose their other halves.
    if (isTail(pic.at(x, y)) && x > 0) pic.at(x - 1, y).ch = unknownCh;
    if (e < pic.size.x && isTail(pic.at(e, y))) pic.at(e, y).ch = unknownCh;
    for (int i = x; i < e; ++i) pic.at(i, y) = c;
    // Where REP leaves the cursor on the column that wraps, terminals differ (libvterm holds a
    // wrap pending there): a carriage return or an address is the way on from it.
    if (e >= wrapColumn(x)) {
        pic.loseCursor();
        pic.wrapRow = y;
    } else {
        pic.cx = e;
        offerSave();
    }
    return e;
}

int Draw::printPlain(int x, int y, int end) {
    const Cell& first = wanted(x, y);
    if (first.ch >= wideFrom || first.mark0 != 0 || isBlank(first) ||
        (x + 1 < end && wanted(x + 1, y) == first))
        return x;
    const int wrapAt = wrapColumn(x);
    // Printing the column that wraps, and the place the cursor is saved at, are left to
    // printCell.
    int last = std::min(end, wrapAt);
    if (!saved && saveY == y && saveX > x) last = std::min(last, saveX);
    if (x >= last) return x;
    const std::uint8_t attr = first.attr, blankAttr = attr & 0x70;
    const auto plain = [&](int i) {
        const Cell& c = wanted(i, y);
        if (c.ch >= wideFrom || c.mark0 != 0) return false;
        // A repeat or an erase may take what a run of equal cells or blanks costs.
        if (i + 1 < end && wanted(i + 1, y) == c) return false;
        if (isBlank(c)) return c.attr == blankAttr && i + 1 < last && !isBlank(wanted(i + 1, y));
        return c.attr == attr;
    };
    int e = x + 1;
    while (e < last && plain(e)) ++e;
    // Halves of wide characters written over, or beside, lose their other halves: printCell
    // prints up to them.
    if (pic.wide)
        for (int i = x; i <= e && i < pic.size.x; ++i)
            if (isTail(pic.at(i, y))) {
                e = std::max(x, i - 1);
                break;
            }
    if (e == x) return x;
    if (pic.cx != x || pic.cy != y) goTo(x, y);
    penFor(first);
    for (int i = x; i < e; ++i) {
        appendUtf8(out, wanted(i, y).ch);
        pic.at(i, y) = wanted(i, y);
    }
    pic.cx = e;
    offerSave();
    return e;
}

void Draw::drawRun(const Run& r) {
    const int w = pic.size.x, y = r.y;
    if (r.x == r.end) {  // a place to pass, not cells to draw
        goTo(r.x, y);
        return;
    }
    bool any = false;  // an erase to the end of the row may have drawn it
    for (int x = r.x; x < r.end && !any; ++x) any = !(pic.at(x, y) == wanted(x, y));
    if (!any) return;
    for (int x = r.x; x < r.end;) {
        if (eraseRest(x, y)) return;
        if (int next = eraseRun(x, y, r.end); next > x) {
            x = next;
            continue;
        }
        if (isTail(wanted(x, y))) {  // its lead was drawn with it
            ++x;
            continue;
        }
        if (int next = repeatRun(x, y, r.end); next > x) {
            x = next;
            continue;
        }
        if (int next = printPlain(x, y, r.end); next > x) {
            x = next;
            continue;
        }
        printCell(x, y);
        x += isLead(wanted(x, y)) && x + 1 < w && isTail(wanted(x + 1, y)) ? 2 : 1;
    }
}

std::size_t Draw::reachCost(const Run& r, std::size_t below) const {
    if (r.x == r.end) return moveCost(r.x, r.y, below);  // a place to pass
    const Cell& c = wanted(r.x, r.y);
    // The rendition adds to the move: a move that costs enough alone is not looked at further.
    const std::size_t move = moveCost(r.x, r.y, below);
    if (move >= below) return move;
    return plus(move, penFits(c) ? 0 : penChangeCost(penOf(c.attr)));
}

std::size_t Draw::mendCost(int y, int x0, int x1, std::size_t enough) const {
    const Cell* shown = &pic.at(0, y);
    return mendCost(
        y, x0, x1, [shown](int x) -> const Cell& { return shown[x]; }, enough);
}

}  // namespace platform::writer
