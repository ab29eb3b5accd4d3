// Shifts: a rectangle scrolled up or down, a stretch of a row moved sideways. Each is made only
// where the cells it puts right outweigh what it costs; the ordinary drawing mends the rest.
#include <algorithm>

#include "terminal_writer_internal.h"

namespace platform::writer {

namespace {

// Roughly what one wrongly shown cell costs to mend, against a shift's bytes.
constexpr int bytesPerCell = 2;

void setMargins(Draw& d, int left, int right) {
    if (d.pic.left == left && d.pic.right == right && d.pic.marginsOn) return;
    if (!d.pic.marginsOn) d.out += seq::marginsModeOn;
    d.pic.marginsOn = true;
    if (left == 0 && right == d.pic.size.x - 1) {
        d.out += seq::marginsFull;
        d.pic.left = 0, d.pic.right = -1;
    } else {
        d.out += std::string(seq::csi) + std::to_string(left + 1) + ";" +
                 std::to_string(right + 1) + "s";  // DECSLRM
        d.pic.left = left, d.pic.right = right;
    }
    d.pic.loseCursor();  // it homes the cursor
}

// Margins back to the full width where they would limit a full-width operation.
void fullWidth(Draw& d) {
    if (d.pic.marginsOn && d.pic.right >= 0) setMargins(d, 0, d.pic.size.x - 1);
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

void setRegion(Draw& d, int top, int bottom) {
    const bool full = top == 0 && bottom == d.pic.size.y - 1;
    if (full ? d.pic.bottom < 0 : d.pic.top == top && d.pic.bottom == bottom) return;
    d.out += d.param(d.caps.csr, top, bottom);
    d.pic.top = full ? 0 : top;
    d.pic.bottom = full ? -1 : bottom;
    d.pic.loseCursor();  // DECSTBM homes the cursor
}

// What the rows a scroll brings in show: blanks in the current background where the terminal
// erases in it, otherwise nothing known.
Cell scrolledIn(const Draw& d) {
    const Pen& p = d.pic.pen;
    if (!d.caps.bce || d.caps.colors == 0 || !d.pic.penKnown || p.reverse || p.bg < 0 || p.bg > 7)
        return Cell{unknownCh, 0, {}};
    return Cell{U' ', static_cast<std::uint8_t>(swapRedBlue[p.bg] << 4), {}};
}

// The rows brought in come in blank in the current background: the one most of their blanks
// want, with the foreground of the first text on that background (it is drawn next).
void penForScrolledIn(Draw& d, int from, int to, int left, int right) {
    if (!d.caps.bce || d.caps.colors == 0) return;
    int count[8] = {};
    for (int y = from; y <= to; ++y)
        for (int x = left; x <= right; ++x)
            if (isBlank(d.wanted(x, y))) ++count[(d.wanted(x, y).attr >> 4) & 7];
    const int bg =
        static_cast<int>(std::max_element(std::begin(count), std::end(count)) - std::begin(count));
    const Cell blank{U' ', static_cast<std::uint8_t>(bg << 4), {}};
    if (count[bg] == 0 || d.penFits(blank) ||
        count[bg] <= static_cast<int>(d.penChange(d.writer.penOf(blank.attr)).size()))
        return;
    for (int y = from; y <= to; ++y)
        for (int x = left; x <= right; ++x)
            if (const Cell& c = d.wanted(x, y); !isBlank(c) && ((c.attr >> 4) & 7) == bg) {
                if (d.writer.penOf(c.attr).reverse) break;
                return d.setPen(d.writer.penOf(c.attr));
            }
    d.penFor(blank);
}

// Scrolls rows [top, bottom] between columns left and right by `shift` (> 0: up) on the
// terminal and in the picture; `markRows`: the rows it moved may now differ from the frame.
void scrollRegion(Draw& d, int top, int bottom, int left, int right, int shift,
                  bool markRows = true) {
    const TerminalCaps& c = d.caps;
    const int w = d.pic.size.x;
    if (left > 0 || right < w - 1)
        setMargins(d, left, right);
    else
        fullWidth(d);
    setRegion(d, top, bottom);
    const int n = shift > 0 ? shift : -shift;
    penForScrolledIn(d, shift > 0 ? bottom - n + 1 : top, shift > 0 ? bottom : top + n - 1, left,
                     right);
    // By index at the region's edge, the cursor inside the margins, or by SU/SD from anywhere.
    const std::string& index = shift > 0 ? c.ind : c.ri;
    const std::string& many = shift > 0 ? c.indn : c.rin;
    const int edge = shift > 0 ? bottom : top;
    const int col = d.pic.cy >= 0 && d.pic.cx >= left && d.pic.cx <= right ? d.pic.cx : left;
    std::string byIndex;
    if (!index.empty()) {
        byIndex = d.moveTo(col, edge);
        for (int i = 0; i < n; ++i) byIndex += index;
    }
    const std::string byCount = d.param(many, n);
    if (!byIndex.empty() && (byCount.empty() || byIndex.size() <= byCount.size())) {
        d.goTo(col, edge);
        for (int i = 0; i < n; ++i) d.out += index;
    } else {
        d.out += byCount;
    }
    const Cell fill = scrolledIn(d);
    const auto rowAt = [&](int y) {
        return d.pic.cells.begin() + static_cast<std::ptrdiff_t>(y) * w + left;
    };
    const int width = right - left + 1;
    if (shift > 0)
        for (int y = top; y <= bottom - shift; ++y)
            std::copy(rowAt(y + shift), rowAt(y + shift) + width, rowAt(y));
    else
        for (int y = bottom; y >= top - shift; --y)
            std::copy(rowAt(y + shift), rowAt(y + shift) + width, rowAt(y));
    for (int y = top; y <= bottom; ++y) {
        const int from = y + shift;
        if (from < top || from > bottom) std::fill(rowAt(y), rowAt(y) + width, fill);
        mendWideHalves(d.pic, y);
        if (d.changed && markRows) (*d.changed)[y] = 1;  // rows the views left alone have moved
    }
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
    std::uint32_t k = c.ch ^ static_cast<std::uint32_t>(c.attr) << 24;
    if (c.marks[0] != 0 || c.marks[1] != 0) k ^= (1 + (c.marks[0] * 31u + c.marks[1]) % 7) << 21;
    return k;
}

struct RowKeys {
    int w;
    std::vector<std::uint32_t> want, pic;
    explicit RowKeys(const Draw& d) : w(d.pic.size.x) {
        want.reserve(d.want.size()), pic.reserve(d.pic.cells.size());
        for (const Cell& c : d.want) want.push_back(cellKey(c));
        for (const Cell& c : d.pic.cells) pic.push_back(cellKey(c));
    }
    int mismatches(int wantRow, int picRow) const {
        const std::uint32_t* a = &want[static_cast<std::size_t>(wantRow) * w];
        const std::uint32_t* b = &pic[static_cast<std::size_t>(picRow) * w];
        int n = 0;
        for (int x = 0; x < w; ++x) n += a[x] != b[x];
        return n;
    }
};

}  // namespace

void shiftRows(Draw& d, bool marginsAllowed) {
    const TerminalCaps& c = d.caps;
    if (c.csr.empty() || (c.indn.empty() && c.ind.empty()) || (c.rin.empty() && c.ri.empty()))
        return;
    const int w = d.pic.size.x, h = d.pic.size.y;
    std::vector<int> before(static_cast<std::size_t>(h));
    int changedRows = 0;
    for (int y = 0; y < h && changedRows < 3; ++y)
        changedRows += d.rowMayDiffer(y) &&
                       !std::equal(d.want.begin() + static_cast<std::ptrdiff_t>(y) * w,
                                   d.want.begin() + static_cast<std::ptrdiff_t>(y + 1) * w,
                                   d.pic.cells.begin() + static_cast<std::ptrdiff_t>(y) * w);
    if (changedRows < 3) return;
    const RowKeys keys(d);
    for (int y = 0; y < h; ++y) before[y] = keys.mismatches(y, y);
    int bestScore = 0, bestShift = 0, bestFrom = 0, bestTo = 0;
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
        if (score > bestScore) bestScore = score, bestShift = s, bestFrom = p, bestTo = q;
    }
    if (bestScore * bytesPerCell < 24) return;
    const int s = bestShift;
    const int top = s > 0 ? bestFrom : bestFrom + s, bottom = s > 0 ? bestTo + s : bestTo;
    int left = 0, right = w - 1;
    if (marginsAllowed) scrollColumns(d, bestFrom, bestTo, s, left, right);
    scrollRegion(d, top, bottom, left, right, s);
}

namespace {

struct RowShift {
    int n = 0;       // > 0: n cells inserted at x0; < 0: deleted
    int right = -1;  // the last column that moves
};

// Insert (n > 0) or delete (n < 0) characters at (x, y).
void charOp(Draw& d, int x, int y, int n) {
    const TerminalCaps& c = d.caps;
    d.goTo(x, y);
    const int k = n > 0 ? n : -n;
    if (n > 0)
        d.out += k == 1 && !c.ich1.empty() ? c.ich1 : d.param(c.ich, k);
    else
        d.out += k == 1 && !c.dch1.empty() ? c.dch1 : d.param(c.dch, k);
}

// Returns the bytes spent on setting margins, which later updates use again.
std::size_t applyRowShift(Draw& d, int y, int x0, RowShift s, bool marginsAllowed) {
    const int w = d.pic.size.x;
    std::size_t setup = 0;
    // Some terminals shift characters only inside the scroll region.
    if (d.pic.bottom >= 0 && (y < d.pic.top || y > d.pic.bottom)) setRegion(d, 0, d.pic.size.y - 1);
    if (s.right < w - 1 && marginsAllowed) {
        if (!(d.pic.marginsOn && d.pic.right == s.right && d.pic.left <= x0)) {
            const std::size_t before = d.out.size();
            setMargins(d, 0, s.right);
            setup = d.out.size() - before;
        }
        charOp(d, x0, y, s.n);
    } else if (s.right < w - 1) {  // a pair of shifts that leaves the cells after `right` in place
        fullWidth(d);
        if (s.n > 0)
            charOp(d, s.right + 1 - s.n, y, -s.n), charOp(d, x0, y, s.n);
        else
            charOp(d, x0, y, s.n), charOp(d, s.right + 1 + s.n, y, -s.n);
    } else {
        fullWidth(d);
        charOp(d, x0, y, s.n);
    }
    std::vector<Cell> row(d.pic.cells.begin() + static_cast<std::ptrdiff_t>(y) * w,
                          d.pic.cells.begin() + static_cast<std::ptrdiff_t>(y + 1) * w);
    for (int x = x0; x <= s.right; ++x) {
        const int from = x - s.n;
        d.pic.at(x, y) = from >= x0 && from <= s.right ? row[from] : scrolledIn(d);
    }
    mendWideHalves(d.pic, y);
    return setup;
}

// The bytes that draw row y after the shift (none for n 0); the picture is left as it was.
std::size_t rowCost(Draw& d, int y, int x0, RowShift s, bool marginsAllowed) {
    const int w = d.pic.size.x;
    std::vector<Cell> cells = std::move(d.pic.cells);
    Picture meta = d.pic;
    const auto rowAt = cells.begin() + static_cast<std::ptrdiff_t>(y) * w;
    std::vector<Cell> row(rowAt, rowAt + w);
    d.pic.cells = std::move(cells);
    std::string scratch;
    Draw probe{d.caps, d.writer, d.pic, scratch, d.want};
    const std::size_t setup = s.n != 0 ? applyRowShift(probe, y, x0, s, marginsAllowed) : 0;
    probe.drawRow(y);
    cells = std::move(d.pic.cells);
    d.pic = std::move(meta);
    std::copy(row.begin(), row.end(), cells.begin() + static_cast<std::ptrdiff_t>(y) * w);
    d.pic.cells = std::move(cells);
    return scratch.size() - setup;
}

}  // namespace

void shiftInRows(Draw& d, bool marginsAllowed) {
    const TerminalCaps& c = d.caps;
    const int w = d.pic.size.x;
    std::vector<std::uint32_t> want(static_cast<std::size_t>(w)), pic(want.size());
    for (int y = 0; y < d.pic.size.y; ++y) {
        if (!d.rowMayDiffer(y)) continue;
        int x0 = 0, x1 = w - 1;
        while (x0 < w && d.wanted(x0, y) == d.pic.at(x0, y)) ++x0;
        while (x1 > x0 && d.wanted(x1, y) == d.pic.at(x1, y)) --x1;
        if (x1 - x0 < 4) continue;
        for (int x = 0; x < w; ++x)
            want[x] = cellKey(d.wanted(x, y)), pic[x] = cellKey(d.pic.at(x, y));
        auto mismatches = [&](int from, int to) {
            int n = 0;
            for (int x = from; x <= to; ++x) n += want[x] != pic[x];
            return n;
        };
        const int before = mismatches(x0, w - 1);
        int gainFull = 0, gainPart = 0;
        RowShift full, part;  // over the whole row; up to where the shifted cells stop matching
        auto consider = [&](int n, int right) {
            int after = right < w - 1 ? mismatches(right + 1, w - 1) : 0;
            for (int x = x0; x <= right; ++x) {
                const int from = x - n;
                after += !(from >= x0 && from <= right && want[x] == pic[from]);
            }
            int& best = right < w - 1 ? gainPart : gainFull;
            if (before - after > best)
                best = before - after, (right < w - 1 ? part : full) = RowShift{n, right};
        };
        for (int n = -4; n <= 4; ++n) {  // n > 0: insert n cells at x0; n < 0: delete
            if (n == 0 ||
                (n > 0 ? c.ich.empty() && c.ich1.empty() : c.dch.empty() && c.dch1.empty()))
                continue;
            consider(n, w - 1);
            int end = x0 + std::max(n, 0);
            while (end < w && end - n < w && want[end] == pic[end - n]) ++end;
            const int right = std::min(w - 1, end - 1 + std::max(0, -n));
            if (right - x0 > (n > 0 ? n : -n) && right < w - 1) consider(n, right);
        }
        if (gainFull == 0 && gainPart == 0) continue;
        constexpr std::size_t never = ~std::size_t{0};
        const std::size_t costFull = full.n != 0 ? rowCost(d, y, x0, full, marginsAllowed) : never;
        const std::size_t costPart = part.n != 0 ? rowCost(d, y, x0, part, marginsAllowed) : never;
        // Drawing the row as it stands costs at least a byte for each changed cell that is not
        // blank (blanks may be erased): a shift cheaper than that is not compared with it.
        std::size_t floor = 0;
        for (int x = x0; x <= x1; ++x) {
            const Cell& cell = d.wanted(x, y);
            floor += !(cell == d.pic.at(x, y)) && !isBlank(cell) && !isTail(cell);
        }
        RowShift best;
        if (std::min(costFull, costPart) < floor) {
            best = costPart < costFull ? part : full;
        } else {
            std::size_t cost = rowCost(d, y, x0, best, marginsAllowed);
            if (costFull < cost) cost = costFull, best = full;
            if (costPart < cost) best = part;
        }
        if (best.n != 0) applyRowShift(d, y, x0, best, marginsAllowed);
    }
}

namespace {

int utf8Length(char32_t ch) { return ch < 0x80 ? 1 : ch < 0x800 ? 2 : ch < 0x10000 ? 3 : 4; }

// What printing a cell takes at least: its text (a wide character's right half comes with its
// left).
int cellBytes(const Cell& c) {
    if (isTail(c)) return 0;
    int n = utf8Length(c.ch);
    for (char32_t m : c.marks)
        if (m) n += utf8Length(m);
    return n;
}

// What mending row y in [x0, x1) costs at least where `shown(x)` is what the terminal shows:
// for each stretch of wrong cells, an address to reach it and the cells' text; counted until
// it passes `enough`.
template <class Shown>
int mendCost(const Draw& d, int y, int x0, int x1, Shown shown, int enough = 1 << 30) {
    int n = 0;
    bool inStretch = false;
    for (int x = x0; x < x1 && n <= enough; ++x) {
        const Cell& c = d.wanted(x, y);
        if (c == shown(x)) {
            inStretch = false;
            continue;
        }
        if (!inStretch) n += static_cast<int>(d.param(d.caps.cup, y, x).size());
        inStretch = true;
        n += cellBytes(c);
    }
    return n;
}

int wrongBytes(const Draw& d, int y, int x0, int x1, int enough) {
    return mendCost(
        d, y, x0, x1, [&](int x) -> const Cell& { return d.pic.at(x, y); }, enough);
}

// How much more mending [x0, x1) of row y costs if the picture's row `from` stood there.
int movedLoss(const Draw& d, int y, int from, int x0, int x1) {
    return mendCost(d, y, x0, x1, [&](int x) -> const Cell& { return d.pic.at(x, from); }) -
           wrongBytes(d, y, x0, x1, 1 << 30);
}

// The same move the screen buffer made, on the normalised frame.
void moveWanted(std::vector<Cell>& want, int w, const Rect& r, Point delta) {
    const int width = r.width();
    const auto rowAt = [&](int y) {
        return want.begin() + static_cast<std::ptrdiff_t>(y) * w + r.a.x;
    };
    if (delta.y < 0)
        for (int y = r.a.y; y < r.b.y + delta.y; ++y)
            std::copy(rowAt(y - delta.y), rowAt(y - delta.y) + width, rowAt(y));
    else if (delta.y > 0)
        for (int y = r.b.y - 1; y >= r.a.y + delta.y; --y)
            std::copy(rowAt(y - delta.y), rowAt(y - delta.y) + width, rowAt(y));
    else
        for (int y = r.a.y; y < r.b.y; ++y) {
            auto c = rowAt(y);
            if (delta.x < 0)
                std::copy(c - delta.x, c + width, c);
            else
                std::copy_backward(c, c + width - delta.x, c + width);
        }
}

std::size_t regionCost(const Draw& d, int top, int bottom) {
    const bool full = top == 0 && bottom == d.pic.size.y - 1;
    if (full ? d.pic.bottom < 0 : d.pic.top == top && d.pic.bottom == bottom) return 0;
    return d.param(d.caps.csr, top, bottom).size();
}

std::size_t marginsCost(const Draw& d, int left, int right) {
    if (left == 0 && right == d.pic.size.x - 1)
        return d.pic.marginsOn && d.pic.right >= 0 ? std::string_view(seq::marginsFull).size() : 0;
    if (d.pic.marginsOn && d.pic.left == left && d.pic.right == right) return 0;
    return (d.pic.marginsOn ? 0 : std::string_view(seq::marginsModeOn).size()) + 8;
}

// Rows [top, bottom] scrolled by `shift` (> 0: up): the region, the margins and the scroll.
std::size_t rowScrollCost(const Draw& d, int top, int bottom, int left, int right, int shift) {
    const int n = shift > 0 ? shift : -shift;
    const TerminalCaps& c = d.caps;
    const std::string& index = shift > 0 ? c.ind : c.ri;
    const std::string& many = shift > 0 ? c.indn : c.rin;
    std::size_t scroll = many.empty() ? ~std::size_t{0} : d.param(many, n).size();
    if (!index.empty())
        scroll = std::min(scroll,
                          d.param(c.cup, shift > 0 ? bottom : top, left).size() + n * index.size());
    return regionCost(d, top, bottom) + marginsCost(d, left, right) + scroll;
}

// Columns of rows [top, bottom] between left and right moved by dx (DECIC / DECDC).
std::size_t columnScrollCost(const Draw& d, int top, int bottom, int left, int right, int dx) {
    const int n = dx > 0 ? dx : -dx;
    return regionCost(d, top, bottom) + marginsCost(d, left, right) +
           d.param(d.caps.cup, top, left).size() + 4 + std::to_string(n).size();
}

void scrollColumns(Draw& d, const Rect& r, int dx) {
    const int w = d.pic.size.x;
    if (r.a.x > 0 || r.b.x < w)
        setMargins(d, r.a.x, r.b.x - 1);
    else
        fullWidth(d);
    setRegion(d, r.a.y, r.b.y - 1);
    penForScrolledIn(d, r.a.y, r.b.y - 1, dx < 0 ? r.b.x + dx : r.a.x,
                     dx < 0 ? r.b.x - 1 : r.a.x + dx - 1);
    d.goTo(r.a.x, r.a.y);
    const int n = dx > 0 ? dx : -dx;
    d.out += std::string(seq::csi) + (n == 1 ? std::string() : std::to_string(n)) +
             (dx > 0 ? seq::insertColumns : seq::deleteColumns);
    const Cell fill = scrolledIn(d);
    for (int y = r.a.y; y < r.b.y; ++y) {
        Cell* c = &d.pic.at(r.a.x, y);
        const int width = r.width();
        if (dx < 0) {
            std::copy(c + n, c + width, c);
            std::fill(c + width - n, c + width, fill);
        } else {
            std::copy_backward(c, c + width - n, c + width);
            std::fill(c, c + n, fill);
        }
        mendWideHalves(d.pic, y);
    }
}

// A vertical scroll of the views: the cheapest way the terminal can make it, if any is cheaper
// than printing what it moves; false where the rows are left to be drawn.
bool scrollRowsOf(Draw& d, const Rect& r, int dy, bool marginsAllowed) {
    const TerminalCaps& c = d.caps;
    if (c.csr.empty() || (dy < 0 ? c.indn.empty() && c.ind.empty() : c.rin.empty() && c.ri.empty()))
        return false;
    const int w = d.pic.size.x, shift = -dy;
    const int top = r.a.y, bottom = r.b.y - 1;
    const int movedTop = shift > 0 ? top : top + dy,
              movedBottom = shift > 0 ? bottom - shift : bottom;
    // The other cells of the rows a full-width scroll moves.
    int outside = 0;
    if (r.a.x > 0 || r.b.x < w)
        for (int y = movedTop; y <= movedBottom; ++y)
            outside += movedLoss(d, y, y + shift, 0, r.a.x) + movedLoss(d, y, y + shift, r.b.x, w);
    const bool exact = marginsAllowed || (r.a.x == 0 && r.b.x == w);
    const std::size_t exactCost =
        exact ? rowScrollCost(d, top, bottom, r.a.x, r.b.x - 1, shift) : ~std::size_t{0};
    const std::size_t fullCost = r.a.x == 0 && r.b.x == w
                                     ? exactCost
                                     : rowScrollCost(d, top, bottom, 0, w - 1, shift) +
                                           static_cast<std::size_t>(std::max(outside, 0));
    // The rows it brings in come blank, where the terminal erases in the current background.
    const int n = shift > 0 ? shift : -shift;
    const int inTop = shift > 0 ? bottom - n + 1 : top;
    const bool blanks = c.bce && c.colors > 0;
    const Cell unknown{unknownCh, 0, {}};
    const auto broughtIn = [&](int x0, int x1) {
        int loss = 0;
        for (int y = inTop; y < inTop + n; ++y)
            loss += mendCost(d, y, x0, x1,
                             [&](int x) -> const Cell& {
                                 const Cell& want = d.wanted(x, y);
                                 return blanks && isBlank(want) ? want : unknown;
                             }) -
                    wrongBytes(d, y, x0, x1, 1 << 30);
        return loss;
    };
    const int inside = broughtIn(r.a.x, r.b.x);
    const int beside = r.a.x > 0 || r.b.x < w ? broughtIn(0, r.a.x) + broughtIn(r.b.x, w) : 0;
    const auto plus = [](std::size_t cost, int loss) {
        return cost == ~std::size_t{0}
                   ? cost
                   : static_cast<std::size_t>(std::max<long>(0, static_cast<long>(cost) + loss));
    };
    const std::size_t exactTotal = plus(exactCost, inside);
    const std::size_t fullTotal =
        r.a.x == 0 && r.b.x == w ? exactTotal : plus(fullCost, inside + beside);
    const std::size_t cost = std::min(exactTotal, fullTotal);
    int gain = 0;
    for (int y = movedTop; y <= movedBottom && gain <= static_cast<int>(cost); ++y)
        gain += wrongBytes(d, y, r.a.x, r.b.x, static_cast<int>(cost) - gain);
    if (static_cast<std::size_t>(gain) <= cost) return false;
    if (exactTotal <= fullTotal) {
        scrollRegion(d, top, bottom, r.a.x, r.b.x - 1, shift, false);
        return true;
    }
    scrollRegion(d, top, bottom, 0, w - 1, shift, false);
    for (int y = top; y <= bottom; ++y) (*d.changed)[y] = 1;  // the cells beside it moved too
    return true;
}

// A horizontal scroll of the views: with margins by DECDC/DECIC over the area; without, row by
// row by a pair of character shifts, where each pays. Returns false where every row is left to
// be drawn.
bool scrollColumnsOf(Draw& d, const Rect& r, int dx, bool marginsAllowed) {
    const TerminalCaps& c = d.caps;
    const int n = dx > 0 ? dx : -dx;
    const int keptFrom = dx < 0 ? r.a.x : r.a.x + n, keptTo = dx < 0 ? r.b.x - n : r.b.x;
    if (marginsAllowed && !c.csr.empty()) {
        const std::size_t cost = columnScrollCost(d, r.a.y, r.b.y - 1, r.a.x, r.b.x - 1, dx);
        int gain = 0;
        for (int y = r.a.y; y < r.b.y && gain <= static_cast<int>(cost); ++y)
            gain += wrongBytes(d, y, keptFrom, keptTo, static_cast<int>(cost) - gain);
        if (static_cast<std::size_t>(gain) <= cost) return false;
        scrollColumns(d, r, dx);
        return true;
    }
    if (dx > 0 ? c.ich.empty() && c.ich1.empty() : c.dch.empty() && c.dch1.empty()) return false;
    const int w = d.pic.size.x;
    const std::size_t op = std::max(c.dch1.size(), c.ich1.size()) + 3;
    bool any = false;
    for (int y = r.a.y; y < r.b.y; ++y) {
        const std::size_t cost = (d.param(c.cup, y, r.a.x).size() + op) * (r.b.x < w ? 2 : 1);
        if (static_cast<std::size_t>(wrongBytes(d, y, keptFrom, keptTo, static_cast<int>(cost))) <=
            cost) {
            (*d.changed)[y] = 1;
            continue;
        }
        if (d.pic.bottom >= 0) setRegion(d, 0, d.pic.size.y - 1);
        penForScrolledIn(d, y, y, dx < 0 ? r.b.x + dx : r.a.x, dx < 0 ? r.b.x - 1 : r.a.x + dx - 1);
        applyRowShift(d, y, r.a.x, RowShift{dx, r.b.x - 1}, false);
        any = true;
    }
    return any;
}

}  // namespace

void moveByScrolls(const ScreenBuffer& frame, std::vector<Cell>& want) {
    for (const ScreenBuffer::Scroll& s : frame.scrolls())
        moveWanted(want, frame.size().x, s.area, s.delta);
}

bool applyScrolls(Draw& d, const ScreenBuffer& frame, std::vector<Cell>& want,
                  bool marginsAllowed) {
    bool all = true;
    std::vector<char>& rows = *d.changed;
    // Cells at the areas' edges stand beside new neighbours: a wide character's half there may
    // show otherwise now.
    for (const ScreenBuffer::Scroll& s : frame.scrolls())
        for (int y = s.area.a.y; y < s.area.b.y; ++y)
            if (normaliseCells(frame, y, s.area.a.x - 1, s.area.a.x + 1, d.caps.utf8, want) |
                normaliseCells(frame, y, s.area.b.x - 1, s.area.b.x + 1, d.caps.utf8, want))
                rows[y] = 1;
    for (const ScreenBuffer::Scroll& s : frame.scrolls()) {
        const Rect& r = s.area;
        if (s.delta.y != 0) {
            // The rows still to look at move with the cells.
            const std::vector<char> before(rows.begin() + r.a.y, rows.begin() + r.b.y);
            if (scrollRowsOf(d, r, s.delta.y, marginsAllowed)) {
                for (int y = r.a.y; y < r.b.y; ++y) {
                    const int from = y - s.delta.y;
                    rows[y] = rows[y] || from < r.a.y || from >= r.b.y || before[from - r.a.y];
                }
                continue;
            }
        } else if (scrollColumnsOf(d, r, s.delta.x, marginsAllowed)) {
            continue;
        }
        for (int y = r.a.y; y < r.b.y; ++y) rows[y] = 1;
        all = false;
    }
    return all;
}

}  // namespace platform::writer
