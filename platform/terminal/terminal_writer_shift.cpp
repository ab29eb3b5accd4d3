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

void scrollRegion(Draw& d, int top, int bottom, int left, int right, int shift) {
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
    std::vector<Cell> old = d.pic.cells;
    for (int y = top; y <= bottom; ++y) {
        const int from = y + shift;
        for (int x = left; x <= right; ++x)
            d.pic.at(x, y) =
                from >= top && from <= bottom ? old[static_cast<std::size_t>(from) * w + x] : fill;
        mendWideHalves(d.pic, y);
        if (d.changed) (*d.changed)[y] = 1;  // rows the views left alone have moved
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
        d.pic.at(x, y) = from >= x0 && from <= s.right ? row[from] : Cell{unknownCh, 0, {}};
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

}  // namespace platform::writer
