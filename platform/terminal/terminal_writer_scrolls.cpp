// Scrolls and shifts: the scrolls the views announced, rows moved without one (found by
// comparison), and stretches of a row moved sideways. Each is made on the terminal only where
// it costs less than printing what it moves; the drawing of the cells mends the rest.
#include <algorithm>
#include <cassert>
#include <span>
#include <string_view>
#include <utility>

#include "terminal_writer_internal.h"
#include "terminal_writer_sequences.h"

namespace platform::writer {

namespace {

// DECSLRM: CSI, the two columns, ';', 's'.
std::size_t marginsBytes(int left, int right) {
    return std::string_view(seq::csi).size() + std::to_string(left + 1).size() + 1 +
           std::to_string(right + 1).size() + 1;
}

void setMargins(Draw& d, int left, int right) {
    if (d.pic.left == left && d.pic.right == right && d.pic.marginsOn) return;
    if (!d.pic.marginsOn) d.out += seq::marginsModeOn;
    d.pic.marginsOn = true;
    if (left == 0 && right == d.pic.size.x - 1) {
        d.out += seq::marginsFull;
        d.pic.left = 0, d.pic.right = -1;
    } else {
        d.out += seq::csi;
        d.out += std::to_string(left + 1);
        d.out += ';';
        d.out += std::to_string(right + 1);
        d.out += seq::marginsEnd;
        d.pic.left = left, d.pic.right = right;
    }
    d.pic.loseCursor();  // it homes the cursor
}

std::size_t marginsCost(const Draw& d, int left, int right) {
    if (left == 0 && right == d.pic.size.x - 1)
        return d.pic.marginsOn && d.pic.right >= 0 ? std::string_view(seq::marginsFull).size() : 0;
    if (d.pic.marginsOn && d.pic.left == left && d.pic.right == right) return 0;
    return (d.pic.marginsOn ? 0 : std::string_view(seq::marginsModeOn).size()) +
           marginsBytes(left, right);
}

// xterm's shifts and scrolls inside margins may wipe a wide character that stands across a
// margin in any row, inside the region or not: those are drawn again.
void forgetWideAtMargins(Draw& d) {
    Picture& pic = d.pic;
    if (!pic.marginsOn || pic.right < 0 || !pic.wide) return;
    const auto wideAt = [&](int x, int y) {
        if (x < 0 || x >= pic.size.x) return false;
        const Cell& c = pic.at(x, y);
        return c.ch >= wideFrom && (isTail(c) || isLead(c));
    };
    for (int y = 0; y < pic.size.y; ++y) {
        const bool left = wideAt(pic.left - 1, y) || wideAt(pic.left, y);
        const bool right = wideAt(pic.right, y) || wideAt(pic.right + 1, y);
        if ((left && forgetWideNear(pic, y, pic.left - 1, pic.left)) |
            (right && forgetWideNear(pic, y, pic.right, pic.right + 1)))
            d.markRow(y);
    }
}

// Margins back to the full width where they would limit a full-width operation.
void fullWidth(Draw& d) {
    if (d.pic.marginsOn && d.pic.right >= 0) setMargins(d, 0, d.pic.size.x - 1);
}

void setRegion(Draw& d, int top, int bottom) {
    const bool full = top == 0 && bottom == d.pic.size.y - 1;
    if (full ? d.pic.bottom < 0 : d.pic.top == top && d.pic.bottom == bottom) return;
    d.send(Cap::csr, top, bottom);
    d.pic.top = full ? 0 : top;
    d.pic.bottom = full ? -1 : bottom;
    d.pic.loseCursor();  // DECSTBM homes the cursor
}

std::size_t regionCost(const Draw& d, int top, int bottom) {
    const bool full = top == 0 && bottom == d.pic.size.y - 1;
    if (full ? d.pic.bottom < 0 : d.pic.top == top && d.pic.bottom == bottom) return 0;
    return d.cost(Cap::csr, top, bottom);
}

int bestBand(const std::vector<int>& gain, int& from, int& to) {
    int best = 0, run = 0, start = 0;
    from = to = -1;
    for (int i = 0; i < static_cast<int>(gain.size()); ++i) {
        if (run <= 0) run = 0, start = i;
        run += gain[i];
        if (run > best) best = run, from = start, to = i;
    }
    return best;
}

// The rows brought in come blank in the current background: the one most of their blanks
// want, with the foreground of the first text on that background (it is drawn next).
void penForBroughtIn(Draw& d, int from, int to, int left, int right) {
    // A change of rendition costs a byte at least: one cell never pays for it.
    if (!d.caps.bce || d.caps.colors == 0 || (to - from + 1) * (right - left + 1) < 2) return;
    int count[8] = {};
    for (int y = from; y <= to; ++y)
        for (int x = left; x <= right; ++x)
            if (isBlank(d.wanted(x, y))) ++count[(d.wanted(x, y).attr >> 4) & 7];
    const int bg =
        static_cast<int>(std::max_element(std::begin(count), std::end(count)) - std::begin(count));
    const Cell blank{U' ', static_cast<std::uint8_t>(bg << 4), {}};
    if (count[bg] == 0 || d.penFits(blank) ||
        static_cast<std::size_t>(count[bg]) <= d.penChangeCost(d.penOf(blank.attr)))
        return;
    for (int y = from; y <= to; ++y)
        for (int x = left; x <= right; ++x)
            if (const Cell& c = d.wanted(x, y); !isBlank(c) && ((c.attr >> 4) & 7) == bg) {
                if (d.penOf(c.attr).reverse) break;
                return d.setPen(d.penOf(c.attr));
            }
    d.penFor(blank);
}

// Rows [top, bottom], columns [left, right], by `shift` (> 0: up): SU/SD from anywhere, or
// IND/RI at the region's edge.
struct RowScroll {
    bool byIndex = false;
    int col = 0;
    std::size_t cost = never;  // the scroll alone, the region and margins apart
};

RowScroll planRowScroll(const Draw& d, int top, int bottom, int left, int right, int shift,
                        bool cursorKept) {
    const int n = shift > 0 ? shift : -shift;
    const Cap index = shift > 0 ? Cap::ind : Cap::ri, many = shift > 0 ? Cap::indn : Cap::rin;
    RowScroll r;
    // The region and the margins home the cursor: it is unknown after them.
    const int col =
        cursorKept && d.pic.cy >= 0 && d.pic.cx >= left && d.pic.cx <= right ? d.pic.cx : left;
    const std::size_t byIndex =
        d.caps.has(index) ? plus(cursorKept ? d.moveCost(col, shift > 0 ? bottom : top)
                                            : d.cost(Cap::cup, shift > 0 ? bottom : top, col),
                                 static_cast<std::size_t>(n) * d.caps[index].size())
                          : never;
    const std::size_t byCount = d.cost(many, n);
    if (cheapest({byIndex, byCount}) == 0)
        r = {true, col, byIndex};
    else
        r = {false, col, byCount};
    return r;
}

std::size_t rowScrollCost(const Draw& d, int top, int bottom, int left, int right, int shift) {
    const std::size_t setup = plus(regionCost(d, top, bottom), marginsCost(d, left, right));
    return plus(setup, planRowScroll(d, top, bottom, left, right, shift, setup == 0).cost);
}

// Scrolls rows [top, bottom] between columns left and right by `shift` (> 0: up) on the
// terminal and in the picture.
void scrollRegion(Draw& d, int top, int bottom, int left, int right, int shift) {
    const int w = d.pic.size.x;
    if (left > 0 || right < w - 1)
        setMargins(d, left, right);
    else
        fullWidth(d);
    setRegion(d, top, bottom);
    const int n = shift > 0 ? shift : -shift;
    penForBroughtIn(d, shift > 0 ? bottom - n + 1 : top, shift > 0 ? bottom : top + n - 1, left,
                    right);
    const RowScroll r = planRowScroll(d, top, bottom, left, right, shift, true);
    if (r.byIndex) {
        d.goTo(r.col, shift > 0 ? bottom : top);
        for (int i = 0; i < n; ++i) d.send(shift > 0 ? Cap::ind : Cap::ri);
    } else {
        d.send(shift > 0 ? Cap::indn : Cap::rin, n);
    }
    const Cell fill = broughtIn(d);
    const auto rowAt = [&](int y) { return &d.pic.at(left, y); };
    const int width = right - left + 1;
    d.pic.cells.moveRows(top, bottom + 1, -shift, left, right + 1);
    for (int y = top; y <= bottom; ++y) {
        const int from = y + shift;
        if (from < top || from > bottom) std::fill(rowAt(y), rowAt(y) + width, fill);
        if (mendWideHalves(d.pic, y)) d.markRow(y);
    }
    forgetWideAtMargins(d);
}

// The columns a scroll of rows [from, to] by s puts right, the rows it brings in counted as
// blank; the margins already set where they do as well.
void scrollColumns(Draw& d, int from, int to, int s, int& left, int& right) {
    const int w = d.pic.size.x;
    std::vector<int> gain(static_cast<std::size_t>(w));
    const int in0 = s > 0 ? to + 1 : from + s, in1 = s > 0 ? to + s : from - 1;
    for (int x = 0; x < w; ++x) {
        for (int y = from; y <= to; ++y)
            gain[x] += (d.wanted(x, y) == d.pic.at(x, y + s)) - (d.wanted(x, y) == d.pic.at(x, y));
        for (int y = in0; y <= in1; ++y)
            gain[x] += isBlank(d.wanted(x, y)) - (d.wanted(x, y) == d.pic.at(x, y));
    }
    int l, r;
    const int best = bestBand(gain, l, r);
    if (best <= 0) return;
    // Columns the scroll leaves no worse widen the rectangle to the frame's edges.
    while (l > 0 && gain[l - 1] >= 0) --l;
    while (r < w - 1 && gain[r + 1] >= 0) ++r;
    left = l, right = r;
    if (d.pic.marginsOn && d.pic.right >= 0) {
        int kept = 0;
        for (int x = d.pic.left; x <= d.pic.right; ++x) kept += gain[x];
        if (kept >= best) left = d.pic.left, right = d.pic.right;
    }
}

// A cell as one 32-bit word, for counting matches of whole rows quickly (words of that size
// compare in vectors on every x86-64): characters take 21 bits and attributes the top 8, so
// different cells give different keys unless only their combining marks differ and collide in
// 3 bits, which at worst makes a scroll look a little better or worse than it is.
std::uint32_t cellKey(const Cell& c) {
    std::uint32_t k = static_cast<std::uint32_t>(c.ch ^ c.attr << 24);
    if (c.hasMarks()) k ^= (1 + (c.mark0 * 31u + c.mark1) % 7) << 21;
    return k;
}

struct RowKeys {
    int w;
    std::vector<std::uint32_t> want, pic;
    explicit RowKeys(const Draw& d) : w(d.pic.size.x) {
        const int h = d.pic.size.y;
        want.reserve(static_cast<std::size_t>(w) * h), pic.reserve(want.capacity());
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                want.push_back(cellKey(d.wanted(x, y))), pic.push_back(cellKey(d.pic.at(x, y)));
    }
    int mismatches(int wantRow, int picRow) const {
        const std::uint32_t* a = &want[static_cast<std::size_t>(wantRow) * w];
        const std::uint32_t* b = &pic[static_cast<std::size_t>(picRow) * w];
        int n = 0;
        for (int x = 0; x < w; ++x) n += a[x] != b[x];
        return n;
    }
};

// Rows that moved, found by comparison: the shift and the band of rows that puts the most
// cells right, less the rows it brings in; score 0 where none does.
struct MovedRows {
    int score = 0, shift = 0, from = 0, to = 0;
};

MovedRows searchMovedRows(const Draw& d) {
    const int w = d.pic.size.x, h = d.pic.size.y;
    const RowKeys keys(d);
    std::vector<int> before(static_cast<std::size_t>(h));
    for (int y = 0; y < h; ++y) before[y] = keys.mismatches(y, y);
    MovedRows best;
    std::vector<int> gain(static_cast<std::size_t>(h));
    for (int s = 1 - h; s < h; ++s) {
        if (s == 0) continue;
        for (int y = 0; y < h; ++y) {
            const int from = y + s;
            gain[y] = from < 0 || from >= h ? -(1 << 20) : before[y] - keys.mismatches(y, from);
        }
        int p, q;
        int score = bestBand(gain, p, q);
        if (p < 0) continue;
        const int e0 = s > 0 ? q + 1 : p + s, e1 = s > 0 ? q + s : p - 1;  // rows scrolled in
        for (int y = std::max(e0, 0); y <= std::min(e1, h - 1); ++y) score -= w - before[y];
        if (score > best.score) best = {score, s, p, q};
    }
    return best;
}

// The region and margins a found move is made in, and what making it costs.
struct FoundScroll {
    int top = 0, bottom = 0, left = 0, right = 0;
    std::size_t cost = never;
};

FoundScroll planFound(Draw& d, const MovedRows& m) {
    const int w = d.pic.size.x, s = m.shift;
    FoundScroll f;
    f.top = s > 0 ? m.from : m.from + s, f.bottom = s > 0 ? m.to + s : m.to;
    f.left = 0, f.right = w - 1;
    if (d.state.marginsAllowed) scrollColumns(d, m.from, m.to, s, f.left, f.right);
    f.cost = rowScrollCost(d, f.top, f.bottom, f.left, f.right, s);
    return f;
}

// ---------------------------------------------------------------------------------------------
// The views' scrolls.

// The same move the screen buffer made, on the normalised frame.
void moveWanted(CellGrid& want, const Rect& r, Point delta) {
    if (delta.y != 0)
        want.moveRows(r.a.y, r.b.y, delta.y, r.a.x, r.b.x);
    else
        want.moveColumns(r.a.y, r.b.y, r.a.x, r.b.x, delta.x);
}

// How much more mending [x0, x1) of row y costs if the picture's row `from` stood there (a
// negative number where it costs less).
long movedLoss(const Draw& d, int y, int from, int x0, int x1) {
    // Beside a window the rows mostly show the same frame cells: moving them changes nothing.
    if (x0 >= x1 ||
        std::equal(&d.pic.at(x0, from), &d.pic.at(x0, from) + (x1 - x0), &d.pic.at(x0, y)))
        return 0;
    return static_cast<long>(
               d.mendCost(y, x0, x1, [&](int x) -> const Cell& { return d.pic.at(x, from); })) -
           static_cast<long>(d.mendCost(y, x0, x1));
}

std::size_t plusLoss(std::size_t cost, long loss) {
    return cost == never
               ? never
               : static_cast<std::size_t>(std::max<long>(0, static_cast<long>(cost) + loss));
}

// A vertical scroll of the views: the cheapest way the terminal can make it, if any is cheaper
// than printing what it moves; false where the rows are left to be drawn. `exactOnly`: the
// rows beside the area moved too (they are marked to be looked at again).
bool scrollRowsOf(Draw& d, const Rect& r, int dy) {
    const TerminalCaps& c = d.caps;
    if (!c.has(Cap::csr) ||
        (dy < 0 ? !c.has(Cap::indn) && !c.has(Cap::ind) : !c.has(Cap::rin) && !c.has(Cap::ri)))
        return false;
    const int w = d.pic.size.x, shift = -dy;
    const int top = r.a.y, bottom = r.b.y - 1;
    const int movedTop = shift > 0 ? top : top + dy,
              movedBottom = shift > 0 ? bottom - shift : bottom;
    const bool narrower = r.a.x > 0 || r.b.x < w;
    // A full-width scroll moves the cells beside the area too.
    long beside = 0;
    if (narrower)
        for (int y = movedTop; y <= movedBottom; ++y)
            beside += movedLoss(d, y, y + shift, 0, r.a.x) + movedLoss(d, y, y + shift, r.b.x, w);
    // The rows it brings in come blank, where the terminal erases in the current background.
    const int n = shift > 0 ? shift : -shift;
    const int inTop = shift > 0 ? bottom - n + 1 : top;
    const bool blanks = c.bce && c.colors > 0;
    const Cell unknown{unknownCh, 0, {}};
    const auto broughtInLoss = [&](int x0, int x1) {
        long loss = 0;
        for (int y = inTop; y < inTop + n; ++y)
            loss +=
                static_cast<long>(d.mendCost(y, x0, x1,
                                             [&](int x) -> const Cell& {
                                                 const Cell& want = d.wanted(x, y);
                                                 return blanks && isBlank(want) ? want : unknown;
                                             })) -
                static_cast<long>(d.mendCost(y, x0, x1));
        return loss;
    };
    const long inside = broughtInLoss(r.a.x, r.b.x);
    const long outside = narrower ? broughtInLoss(0, r.a.x) + broughtInLoss(r.b.x, w) : 0;
    const bool exactOpen = d.state.marginsAllowed || !narrower;
    const std::size_t exact =
        exactOpen ? plusLoss(rowScrollCost(d, top, bottom, r.a.x, r.b.x - 1, shift), inside)
                  : never;
    const std::size_t full = narrower ? plusLoss(rowScrollCost(d, top, bottom, 0, w - 1, shift),
                                                 inside + outside + beside)
                                      : never;
    const std::size_t cost = std::min(exact, full);
    if (cost == never) return false;
    // A scroll that brings in more rows than it keeps may save less than some other move of
    // rows a comparison finds (repeated lines, say): then it is left to the comparison.
    const bool weak = movedBottom - movedTop + 1 < n;
    std::size_t gain = 0;
    for (int y = movedTop; y <= movedBottom && (weak || gain <= cost); ++y)
        gain += d.mendCost(y, r.a.x, r.b.x, weak ? never : cost - gain);
    if (cheapest({gain, cost}) == 0) return false;  // printing what moved is no dearer
    if (weak) {
        const MovedRows m = searchMovedRows(d);
        const FoundScroll f = m.score > 0 ? planFound(d, m) : FoundScroll{};
        // Each cell a move puts right spares printing it: a byte at least.
        const long found = f.cost == never ? 0 : m.score - static_cast<long>(f.cost);
        if (found > static_cast<long>(gain - cost)) return false;
    }
    if (cheapest({exact, full}) == 0) {
        scrollRegion(d, top, bottom, r.a.x, r.b.x - 1, shift);
        return true;
    }
    scrollRegion(d, top, bottom, 0, w - 1, shift);
    // The cells beside the area moved too: those now wrong are looked at, the rest of the row
    // moved as the frame did.
    for (int y = top; y <= bottom; ++y) {
        Span& look = d.state.damaged[y];
        const auto wrong = [&](int x) {
            if (d.wanted(x, y) == d.pic.at(x, y)) return;
            look = look.joined({x, x + 1});
        };
        for (int x = 0; x < r.a.x; ++x) wrong(x);
        for (int x = r.b.x; x < w; ++x) wrong(x);
    }
    return true;
}

// Columns of rows [top, bottom] between left and right moved by dx (DECIC / DECDC): the region,
// the margins, a move into them and the sequence.
std::size_t columnScrollCost(const Draw& d, const Rect& r, int dx) {
    const int n = dx > 0 ? dx : -dx;
    const std::size_t setup =
        plus(regionCost(d, r.a.y, r.b.y - 1), marginsCost(d, r.a.x, r.b.x - 1));
    const std::size_t move = setup == 0 ? d.moveCost(r.a.x, r.a.y) : d.cost(Cap::cup, r.a.y, r.a.x);
    return plus(setup, move) + std::string_view(seq::csi).size() +
           (n == 1 ? 0 : std::to_string(n).size()) + std::string_view(seq::deleteColumns).size();
}

void scrollColumns(Draw& d, const Rect& r, int dx) {
    const int w = d.pic.size.x, n = dx > 0 ? dx : -dx;
    if (r.a.x > 0 || r.b.x < w)
        setMargins(d, r.a.x, r.b.x - 1);
    else
        fullWidth(d);
    setRegion(d, r.a.y, r.b.y - 1);
    penForBroughtIn(d, r.a.y, r.b.y - 1, dx < 0 ? r.b.x + dx : r.a.x,
                    dx < 0 ? r.b.x - 1 : r.a.x + dx - 1);
    d.goTo(r.a.x, r.a.y);
    d.out += seq::csi;
    if (n != 1) d.out += std::to_string(n);  // ECMA-48's default count is 1
    d.out += dx > 0 ? seq::insertColumns : seq::deleteColumns;
    const Cell fill = broughtIn(d);
    d.pic.cells.moveColumns(r.a.y, r.b.y, r.a.x, r.b.x, dx);
    for (int y = r.a.y; y < r.b.y; ++y) {
        Cell* c = &d.pic.at(dx < 0 ? r.b.x - n : r.a.x, y);
        std::fill(c, c + n, fill);
        bool lost = mendWideHalves(d.pic, y);
        lost = forgetWideNear(d.pic, y, r.a.x - 1, r.a.x + n) |
                   forgetWideNear(d.pic, y, r.b.x - 1 - n - 1, r.b.x) ||
               lost;
        if (lost) d.markRow(y);
    }
    forgetWideAtMargins(d);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Shifts inside a row.

namespace {

struct RowShift {
    int n = 0;       // > 0: n cells inserted at x0; < 0: deleted
    int right = -1;  // the last column that moves
};

// Insert (n > 0) or delete (n < 0) characters at (x, y); `replay`, if given, keeps the bytes.
void charOp(Draw& d, int x, int y, int n, ShiftReplay* replay = nullptr) {
    const std::size_t start = d.out.size();
    d.goTo(x, y);
    const std::size_t moveEnd = d.out.size();
    const int k = n > 0 ? n : -n;
    if (k == 1 && d.caps.has(n > 0 ? Cap::ich1 : Cap::dch1))
        d.send(n > 0 ? Cap::ich1 : Cap::dch1);
    else
        d.send(n > 0 ? Cap::ich : Cap::dch, k);
    if (replay == nullptr || replay->count == 2) return;
    const std::size_t at = replay->bytes.size();
    replay->bytes.append(d.out, start);
    replay->parts[replay->count++] = {x, d.lastMove, at + moveEnd - start,
                                      at + d.out.size() - start};
}

std::size_t charOpCost(const Draw& d, int n) {
    const int k = n > 0 ? n : -n;
    const Cap one = n > 0 ? Cap::ich1 : Cap::dch1;
    return k == 1 && d.caps.has(one) ? d.length(one) : d.cost(n > 0 ? Cap::ich : Cap::dch, k);
}

// How the shift is made: with margins up to `right`, by a pair of shifts that leaves the cells
// after `right` in place, or by one over the rest of the row.
enum class ShiftWay { margins, pair, single };

ShiftWay shiftWay(const Draw& d, RowShift s) {
    if (s.right >= d.pic.size.x - 1) return ShiftWay::single;
    return d.state.marginsAllowed ? ShiftWay::margins : ShiftWay::pair;
}

// What the shift sends, the margins it sets apart (later updates use them again).
std::size_t rowShiftCost(const Draw& d, int y, int x0, RowShift s) {
    std::size_t region = 0;
    if (d.pic.bottom >= 0 && (y < d.pic.top || y > d.pic.bottom))
        region = d.cost(Cap::csr, 0, d.pic.size.y - 1);
    const bool lost = region > 0;
    const auto reach = [&](int x) { return lost ? d.cost(Cap::cup, y, x) : d.moveCost(x, y); };
    switch (shiftWay(d, s)) {
        case ShiftWay::margins: {
            const bool kept = d.pic.marginsOn && d.pic.right == s.right && d.pic.left <= x0;
            return plus(region,
                        plus(kept ? reach(x0) : d.cost(Cap::cup, y, x0), charOpCost(d, s.n)));
        }
        case ShiftWay::pair: {
            const int other = s.n > 0 ? s.right + 1 - s.n : s.right + 1 + s.n;
            const int first = s.n > 0 ? other : x0, second = s.n > 0 ? x0 : other;
            return plus(plus(region, reach(first)), plus(charOpCost(d, -s.n) + charOpCost(d, s.n),
                                                         d.moveCostFrom(first, y, second, y)));
        }
        case ShiftWay::single: return plus(plus(region, reach(x0)), charOpCost(d, s.n));
    }
    return never;
}

// The columns the shift at x0 brings in.
Span broughtInColumns(int x0, RowShift s) {
    return s.n > 0 ? Span{x0, x0 + s.n} : Span{s.right + 1 + s.n, s.right + 1};
}

// The picture after the shift of rows [top, bottom), the cells it brought in showing `fill`;
// `framed`: the frame's cells moved the same way (a view's scroll), so only those the shift
// brings in are new to look at.
void shiftPicture(Draw& d, int top, int bottom, int x0, RowShift s, bool framed, Cell fill) {
    const int w = d.pic.size.x;
    d.pic.cells.moveColumns(top, bottom, x0, s.right + 1, s.n);
    const Span in = broughtInColumns(x0, s);
    const int k = s.n > 0 ? s.n : -s.n;
    for (int y = top; y < bottom; ++y) {
        Cell* row = &d.pic.at(0, y);
        std::fill(row + in.x0, row + in.x1, fill);
        if (d.pic.wide) {
            mendWideHalves(d.pic, y, x0 - 1, s.right + 2);
            forgetWideNear(d.pic, y, x0 - 1, x0 + k);
            forgetWideNear(d.pic, y, s.right - k - 1, std::min(s.right + 1, w - 1));
        }
        if (framed && !d.pic.wide) {
            Span& look = d.state.damaged[y];
            look = look.joined(in);
        } else {
            d.markRow(y);  // cells beyond the changed ones moved too
        }
    }
    forgetWideAtMargins(d);
}

// Rows whose shifts were sent, still to move in the picture: consecutive rows brought the same
// cells in slide together, as the grid moves many rows for little more than one.
struct PendingShift {
    int top = 0, bottom = 0;  // rows [top, bottom)
    Cell fill{};
};

void movePending(Draw& d, PendingShift& p, int x0, RowShift s) {
    if (p.top < p.bottom) shiftPicture(d, p.top, p.bottom, x0, s, true, p.fill);
    p.top = p.bottom = 0;
}

// Row y's shift to move the picture by with those pending, if it joins them. Where a wide
// character may stand, each row is moved before the next is looked at, since moving one may
// forget cells on others (at margins).
void addPending(Draw& d, PendingShift& p, int y, int x0, RowShift s) {
    const Cell fill = broughtIn(d);
    if (p.top < p.bottom && (p.bottom != y || !(p.fill == fill) || d.pic.wide))
        movePending(d, p, x0, s);
    if (d.pic.wide) return shiftPicture(d, y, y + 1, x0, s, true, fill);
    if (p.top == p.bottom) p.top = y, p.fill = fill;
    p.bottom = y + 1;
}

bool regionHolds(const Picture& p, int y) { return p.bottom < 0 || (y >= p.top && y <= p.bottom); }

// `framed` as for shiftPicture; `replay`, if given, keeps what was sent, `cost` what it was
// costed at.
void applyRowShift(Draw& d, int y, int x0, RowShift s, bool framed = false,
                   ShiftReplay* replay = nullptr, std::size_t cost = never) {
    // Some terminals shift characters only inside the scroll region.
    const bool inRegion = regionHolds(d.pic, y);
    if (!inRegion) setRegion(d, 0, d.pic.size.y - 1);
    const ShiftReplay::Modes modes = ShiftReplay::of(d.pic);
    const int fromX = d.pic.cx, fromY = d.pic.cy;
    if (replay != nullptr) replay->count = 0, replay->bytes.clear();
    switch (shiftWay(d, s)) {
        case ShiftWay::margins:
            if (!(d.pic.marginsOn && d.pic.right == s.right && d.pic.left <= x0))
                setMargins(d, 0, s.right);
            charOp(d, x0, y, s.n);
            break;
        case ShiftWay::pair:
            fullWidth(d);
            if (s.n > 0)
                charOp(d, s.right + 1 - s.n, y, -s.n, replay), charOp(d, x0, y, s.n, replay);
            else
                charOp(d, x0, y, s.n, replay), charOp(d, s.right + 1 + s.n, y, -s.n, replay);
            break;
        case ShiftWay::single:
            fullWidth(d);
            charOp(d, x0, y, s.n, replay);
            break;
    }
    if (replay != nullptr) {
        const bool again = replay->count > 0 && inRegion && cost != never &&
                           ShiftReplay::of(d.pic) == modes && fromX >= 0 && fromY >= 0 &&
                           std::all_of(replay->parts, replay->parts + replay->count,
                                       [](const ShiftReplay::Part& p) { return p.move.rowFree; });
        replay->y = again ? y : -1;
        replay->fromX = fromX, replay->fromY = fromY;
        replay->x0 = x0, replay->n = s.n, replay->right = s.right;
        replay->modes = modes;
        replay->cost = cost;
    }
    shiftPicture(d, y, y + 1, x0, s, framed, broughtIn(d));
}

// Whether row y's shift is the kept one sent again, and its cost if so (see ShiftReplay).
std::size_t replayCost(const Draw& d, const ShiftReplay& r, int y, int x0, RowShift s) {
    if (r.y < 0 || r.x0 != x0 || r.n != s.n || r.right != s.right || d.pic.cx != r.fromX ||
        d.pic.cy - r.fromY != y - r.y || !(ShiftReplay::of(d.pic) == r.modes) ||
        !regionHolds(d.pic, y) || !regionHolds(d.pic, d.pic.cy))  // relative steps stay inside
        return never;
    for (int i = 0; i < r.count; ++i) {
        const ShiftReplay::Part& p = r.parts[i];
        if (d.cost(Cap::cup, y, p.x) <= p.move.cost ||
            (p.move.vertical > 0 && d.cost(Cap::vpa, y) <= p.move.vertical))
            return never;
    }
    return r.cost;
}

// Sends the kept shift again on row y; the picture moves with those pending.
void replayRowShift(Draw& d, ShiftReplay& r, int y, int x0, RowShift s, PendingShift& pending) {
    if (d.saveX < 0 || d.saved || d.saveY != y) {
        // No move here passes the place the cursor is to be saved at: the bytes at once.
        d.out += r.bytes;
        d.pic.cx = r.parts[r.count - 1].x, d.pic.cy = y, d.pic.wrapRow = -1;
    } else {
        std::size_t at = 0;
        for (int i = 0; i < r.count; ++i) {
            const ShiftReplay::Part& p = r.parts[i];
            d.out.append(r.bytes, at, p.moveEnd - at);
            d.pic.cx = p.x, d.pic.cy = y, d.pic.wrapRow = -1;
            d.offerSave();
            d.out.append(r.bytes, p.moveEnd, p.end - p.moveEnd);
            at = p.end;
        }
    }
    r.fromY += y - r.y;
    r.y = y;
    addPending(d, pending, y, x0, s);
}

// Where nothing says which columns of a row may be wrong.
constexpr Span everyColumn{0, 1 << 30};

// What drawing row y from x0 costs after the shift, and the shift itself (`op` where known).
// `maybe`: the only columns that can be wrong after the shift, where the caller knows (the
// row's damage and what the shift brings in, on a row nothing but a view's scroll moved).
std::size_t shiftedCost(const Draw& d, int y, int x0, RowShift s, std::size_t enough,
                        std::size_t op = never, Span maybe = everyColumn) {
    if (op == never) op = rowShiftCost(d, y, x0, s);
    if (op == never || op >= enough) return never;
    const Cell fill = broughtIn(d);
    const Cell* shown = &d.pic.at(0, y);
    const Cell* want = &d.wanted(0, y);
    const int w = d.pic.size.x;
    const auto after = [&](int x) -> const Cell& {
        if (x > s.right) return shown[x];
        const int from = x - s.n;
        return from >= x0 && from <= s.right ? shown[from] : fill;
    };
    int first = -1, last = -1;
    if (const int x1 = std::min(w, maybe.x1); x1 - maybe.x0 <= fewCells) {
        // A few cells to look at, cell by cell.
        for (int x = std::max(x0, maybe.x0); x < x1; ++x)
            if (!(want[x] == after(x))) last = x, first = first < 0 ? x : first;
        if (first < 0) return op;
        return plus(op, d.mendCost(y, first, last + 1, after, enough - op));
    }
    // The row after the shift in three pieces, in order, each compared on its own: the cells
    // the shift brings in and those it moves by n (one before the other as n says), then those
    // after `right`, which stay.
    struct Piece {
        int x0, x1;
        bool in;  // shows `fill`, else shown[x - by]
        int by;
    };
    const int k = s.n > 0 ? s.n : -s.n, end = s.right + 1;
    const Piece pieces[] = {
        s.n > 0 ? Piece{x0, std::min(x0 + k, end), true, 0} : Piece{x0, end - k, false, s.n},
        s.n > 0 ? Piece{x0 + k, end, false, s.n} : Piece{std::max(x0, end - k), end, true, 0},
        {end, w, false, 0}};
    // Mending skips right cells and reaches the first wrong one by its address, so only the
    // cells from the first wrong one to the last need the walk.
    const auto firstWrong = [&](Piece p) {
        p.x0 = std::max(p.x0, maybe.x0), p.x1 = std::min(p.x1, maybe.x1);
        int x = p.x0;
        if (p.in)
            while (x < p.x1 && want[x] == fill) ++x;
        else
            x += sameLead(want + x, shown + x - p.by, p.x1 - x);
        return x < p.x1 ? x : -1;
    };
    const auto lastWrong = [&](Piece p) {
        p.x0 = std::max(p.x0, maybe.x0), p.x1 = std::min(p.x1, maybe.x1);
        int x = p.x1 - 1;
        if (p.in)
            while (x >= p.x0 && want[x] == fill) --x;
        else
            x -= sameTail(want + p.x0, shown + p.x0 - p.by, x + 1 - p.x0);
        return x >= p.x0 ? x : -1;
    };
    for (int i = 0; i < 3 && first < 0; ++i) first = firstWrong(pieces[i]);
    if (first < 0) return op;
    for (int i = 2; i >= 0 && last < 0; --i) last = lastWrong(pieces[i]);
    return plus(op, d.mendCost(y, first, last + 1, after, enough - op));
}

// What mending row y from its first wrong cell x0 as it stands costs at least: that cell's
// address and the text of every wrong cell, counted until it passes `enough`. A row the shift
// would put right is mostly wrong as it stands, so this alone often tells the shift cheaper.
std::size_t leastMend(const Draw& d, int y, int x0, std::size_t enough) {
    const Cell* want = &d.wanted(0, y);
    const Cell* shown = &d.pic.at(0, y);
    std::size_t least = d.cost(Cap::cup, y, x0);
    if (least == never) return never;
    const int w = d.pic.size.x;
    int x = x0;
    // Mostly ASCII characters without marks, a byte each: four at a time. Only whether the
    // count passes `enough` matters, so it may pass by a few.
    for (; x + 4 <= w && least <= enough; x += 4) {
        const Cell* c = want + x;
        const Cell* now = shown + x;
        if ((c[0].ch | c[1].ch | c[2].ch | c[3].ch) >= 0x80 ||
            (c[0].hasMarks() | c[1].hasMarks() | c[2].hasMarks() | c[3].hasMarks()))
            break;
        least += static_cast<std::size_t>(!(c[0] == now[0])) + !(c[1] == now[1]) +
                 !(c[2] == now[2]) + !(c[3] == now[3]);
    }
    for (; x < w && least <= enough; ++x) {
        const Cell& c = want[x];
        if (!(c == shown[x])) least += c.ch < 0x80 && !c.hasMarks() ? 1 : cellBytes(c);
    }
    return least;
}

// Whether the shift and mending what it leaves costs less than mending row y from x0 as it
// stands. A row right as it stands is told at its first cell; on any other the shift is
// costed first, and the row as it stands only as far as that cost: most rows a view's scroll
// moved come right by the shift, so the first is cheap and the second stops early. The choice
// is the one both costs in full would make. `op`: what the shift costs, where known; set to it.
// `maybe` as for shiftedCost.
bool cheaperShifted(const Draw& d, int y, int x0, RowShift s, std::size_t& op,
                    Span maybe = everyColumn) {
    const int w = d.pic.size.x;
    int first = x0;
    first += sameLead(&d.wanted(first, y), &d.pic.at(first, y), w - first);
    if (first == w) return false;  // nothing to mend: the shift only costs
    if (op == never) op = rowShiftCost(d, y, x0, s);
    const std::size_t shifted = shiftedCost(d, y, x0, s, never, op, maybe);
    assert(shifted == shiftedCost(d, y, x0, s, never, op));
    if (shifted == never) return false;
    return leastMend(d, y, first, shifted) > shifted || shifted < d.mendCost(y, x0, w, shifted);
}

}  // namespace

namespace {

// The frame's scrolls the writer has not made yet.
std::span<const ScreenBuffer::Scroll> newScrolls(const Draw& d, const ScreenBuffer& frame) {
    const std::vector<ScreenBuffer::Scroll>& all = frame.scrolls();
    return std::span(all).subspan(all.size() - d.state.newScrolls);
}

}  // namespace

void moveByScrolls(const Draw& d, const ScreenBuffer& frame, CellGrid& want) {
    for (const ScreenBuffer::Scroll& s : newScrolls(d, frame)) moveWanted(want, s.area, s.delta);
}

bool applyScrolls(Draw& d, const ScreenBuffer& frame, CellGrid& want) {
    std::vector<char>& rows = d.changed;
    // Cells at the areas' edges stand beside new neighbours: a wide character's half there may
    // show otherwise now. Only such halves depend on their neighbours.
    const auto again = [&](int y, int x0, int x1) {
        x0 = std::max(x0, 0), x1 = std::min(x1, frame.size().x);
        for (int x = x0; x < x1; ++x)
            if (const Cell& c = frame.at(x, y); c.ch >= wideFrom && (isTail(c) || isLead(c)))
                return normaliseCells(frame, y, x0, x1, d.caps.utf8, want);
        return false;
    };
    for (const ScreenBuffer::Scroll& s : newScrolls(d, frame))
        for (int y = s.area.a.y; y < s.area.b.y; ++y)
            if (again(y, s.area.a.x - 1, s.area.a.x + 1) | again(y, s.area.b.x - 1, s.area.b.x + 1))
                rows[y] = 1;
    bool all = true;
    std::vector<char>& before = d.state.rowsBefore;
    for (const ScreenBuffer::Scroll& s : newScrolls(d, frame)) {
        const Rect& r = s.area;
        if (s.delta.y != 0) {
            // The rows still to look at move with the cells.
            before.assign(rows.begin() + r.a.y, rows.begin() + r.b.y);
            if (scrollRowsOf(d, r, s.delta.y)) {
                for (int y = r.a.y; y < r.b.y; ++y) {
                    const int from = y - s.delta.y;
                    rows[y] = rows[y] || from < r.a.y || from >= r.b.y || before[from - r.a.y];
                }
                continue;
            }
        } else if (d.state.marginsAllowed && d.caps.has(Cap::csr)) {
            const int n = s.delta.x > 0 ? s.delta.x : -s.delta.x;
            const int keptFrom = s.delta.x < 0 ? r.a.x : r.a.x + n;
            const int keptTo = s.delta.x < 0 ? r.b.x - n : r.b.x;
            const std::size_t cost = columnScrollCost(d, r, s.delta.x);
            std::size_t gain = 0;
            for (int y = r.a.y; y < r.b.y && gain <= cost; ++y)
                gain += d.mendCost(y, keptFrom, keptTo, cost - gain);
            if (cheapest({gain, cost}) == 1) {
                scrollColumns(d, r, s.delta.x);
                continue;
            }
        } else if (d.caps.has(s.delta.x > 0 ? Cap::ich : Cap::dch) ||
                   d.caps.has(s.delta.x > 0 ? Cap::ich1 : Cap::dch1)) {
            // Row by row, where a pair of shifts pays.
            const RowShift shift{s.delta.x, r.b.x - 1};
            const Span in = broughtInColumns(r.a.x, shift);
            // With this the only scroll, the terminal showing the last frame, and no wide
            // character to be unsure of, a row the shift moves as the view moved it can be
            // wrong after it only where the frame changed since and in what the shift brings in.
            const bool known = d.state.newScrolls == 1 && !d.pic.wide;
            // The last shift kept, from this update or the one before, where it may still
            // be sent again.
            ShiftReplay& replay = d.state.replay;
            PendingShift pending;
            for (int y = r.a.y; y < r.b.y; ++y) {
                std::size_t op = replayCost(d, replay, y, r.a.x, shift);
                const bool replayed = op != never;
                assert(!replayed || op == rowShiftCost(d, y, r.a.x, shift));
                const Span maybe = known && !rows[y] ? d.state.damaged[y].joined(in) : everyColumn;
                if (cheaperShifted(d, y, r.a.x, shift, op, maybe)) {
                    penForBroughtIn(d, y, y, in.x0, in.x1 - 1);
                    if (replayed) {
                        replayRowShift(d, replay, y, r.a.x, shift, pending);
                    } else {
                        movePending(d, pending, r.a.x, shift);  // its moves may look at cells
                        ShiftReplay& next = d.state.replayNext;
                        applyRowShift(d, y, r.a.x, shift, true, &next, op);
                        // The one kept is one that came from the row above, as the next row's
                        // will: the newer, unless only the older did.
                        const auto fromAbove = [](const ShiftReplay& k) {
                            return k.y >= 0 && k.y - k.fromY == 1;
                        };
                        if (next.y >= 0 && (fromAbove(next) || !fromAbove(replay)))
                            std::swap(replay, next);
                    }
                } else {
                    rows[y] = 1;
                    all = false;
                }
            }
            movePending(d, pending, r.a.x, shift);
            continue;
        }
        for (int y = r.a.y; y < r.b.y; ++y) rows[y] = 1;
        all = false;
    }
    return all;
}

void findMovedRows(Draw& d) {
    const TerminalCaps& c = d.caps;
    if (!c.has(Cap::csr) || (!c.has(Cap::indn) && !c.has(Cap::ind)) ||
        (!c.has(Cap::rin) && !c.has(Cap::ri)))
        return;
    const int w = d.pic.size.x, h = d.pic.size.y;
    int changedRows = 0;
    for (int y = 0; y < h && changedRows < searchFromRows; ++y)
        changedRows +=
            !d.span(y).empty() && !std::equal(d.want.row(y), d.want.row(y) + w, d.pic.cells.row(y));
    if (changedRows < searchFromRows) return;
    const MovedRows m = searchMovedRows(d);
    if (m.score == 0) return;
    const FoundScroll f = planFound(d, m);
    // Each cell put right spares printing it: a byte at least.
    if (cheapest({static_cast<std::size_t>(m.score), f.cost}) == 0) return;
    scrollRegion(d, f.top, f.bottom, f.left, f.right, m.shift);
    for (int y = f.top; y <= f.bottom; ++y) d.markRow(y);  // rows the views left alone moved
}

void shiftInRows(Draw& d) {
    const TerminalCaps& c = d.caps;
    const int w = d.pic.size.x;
    for (int y = 0; y < d.pic.size.y; ++y) {
        const Span look = d.span(y);
        if (look.empty()) continue;
        const int x0 =
            look.x0 + sameLead(&d.wanted(look.x0, y), &d.pic.at(look.x0, y), look.x1 - look.x0);
        if (look.x1 - 1 - x0 < rowShiftReach) continue;
        const int x1 =
            look.x1 - 1 - sameTail(&d.wanted(x0 + 1, y), &d.pic.at(x0 + 1, y), look.x1 - 1 - x0);
        if (x1 - x0 < rowShiftReach) continue;
        // Where the terminal shows one cell from the first wrong one to the last (a row a
        // scroll brought in), a deletion leaves x0 wrong and an insertion brings in as many
        // wrong cells as it could put right: no shift gains.
        const Cell& shownFirst = d.pic.at(x0, y);
        if (std::all_of(&shownFirst + 1, &shownFirst + (x1 - x0 + 1),
                        [&](const Cell& cell) { return cell == shownFirst; }))
            continue;
        // A cell is one word: the rows compare as they stand.
        const Cell* want = &d.wanted(0, y);
        const Cell* pic = &d.pic.at(0, y);
        auto mismatches = [&](int from, int to) {
            int n = 0;
            for (int x = from; x <= to; ++x) n += want[x] != pic[x];
            return n;
        };
        const int before = mismatches(x0, w - 1);
        int gainFull = 0, gainPart = 0;
        RowShift full, part;  // over the whole row; up to where the shifted cells stop matching
        auto consider = [&](int n, int right, int after) {
            int& best = right < w - 1 ? gainPart : gainFull;
            if (before - after > best)
                best = before - after, (right < w - 1 ? part : full) = RowShift{n, right};
        };
        for (int n = -rowShiftReach; n <= rowShiftReach; ++n) {  // > 0: insert n cells at x0
            if (n == 0 || (n > 0 ? !c.has(Cap::ich) && !c.has(Cap::ich1)
                                 : !c.has(Cap::dch) && !c.has(Cap::dch1)))
                continue;
            // A shift at x0 shows the first cell it keeps where it leaves it.
            if (n > 0 ? x0 + n >= w || want[x0 + n] != pic[x0]
                      : x0 - n >= w || want[x0] != pic[x0 - n])
                continue;
            // The cells the shift brings in are wrong; the others are compared where they go:
            // up to `end` they match, which is where a shift of only part of the row stops.
            const int k = n > 0 ? n : -n;
            const int lo = n > 0 ? x0 + n : x0, hi = n > 0 ? w - 1 : w - 1 + n;
            int end = lo, wrong = 0;
            end += sameLead(want + end, pic + end - n, hi + 1 - end);
            for (int x = end; x <= hi; ++x) wrong += want[x] != pic[x - n];
            consider(n, w - 1, k + wrong);
            const int right = std::min(w - 1, end - 1 + std::max(0, -n));
            if (right - x0 > k && right < w - 1)
                consider(n, right, k + mismatches(right + 1, w - 1));
        }
        if (gainFull == 0 && gainPart == 0) continue;
        const std::size_t costFull = full.n != 0 ? shiftedCost(d, y, x0, full, never) : never;
        const std::size_t costPart = part.n != 0 ? shiftedCost(d, y, x0, part, costFull) : never;
        // The row as it stands is costed only as far as a shift's cost.
        const std::size_t enough = std::min(costFull, costPart);
        const std::size_t least = leastMend(d, y, x0, enough);
        const std::size_t asIs = least > enough ? least : d.mendCost(y, x0, w, enough);
        switch (cheapest({asIs, costFull, costPart})) {
            case 1: applyRowShift(d, y, x0, full); break;
            case 2: applyRowShift(d, y, x0, part); break;
            default: break;
        }
    }
}

}  // namespace platform::writer
