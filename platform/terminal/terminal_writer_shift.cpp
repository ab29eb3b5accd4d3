// Shifts: a rectangle scrolled up or down, a stretch of a row moved sideways. Each is made only
// where the cells it puts right outweigh what it costs; the ordinary drawing mends the rest.
#include <algorithm>

#include "terminal_writer_internal.h"

namespace platform::writer {

namespace {

// Roughly what one wrongly shown cell costs to mend, against a shift's bytes.
constexpr int bytesPerCell = 2;

int mismatches(const Draw& d, int wantRow, int picRow, int from, int to) {
    int n = 0;
    for (int x = from; x <= to; ++x) n += !(d.wanted(x, wantRow) == d.pic.at(x, picRow));
    return n;
}

void setMargins(Draw& d, int left, int right) {
    if (d.pic.left == left && d.pic.right == right && d.pic.marginsOn) return;
    if (!d.pic.marginsOn) d.out += seq::marginsModeOn;
    d.pic.marginsOn = true;
    if (left == 0 && right == d.pic.size.x - 1) {
        d.out += seq::marginsFull;
        d.pic.left = 0, d.pic.right = -1;
    } else {
        d.out += std::string(seq::csi) + std::to_string(left + 1) + ";" + std::to_string(right + 1) + "s";  // DECSLRM
        d.pic.left = left, d.pic.right = right;
    }
    d.pic.cx = d.pic.cy = -1;  // it homes the cursor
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

void scrollRegion(Draw& d, int top, int bottom, int left, int right, int shift) {
    const TerminalCaps& c = d.caps;
    const int w = d.pic.size.x, h = d.pic.size.y;
    if (left > 0 || right < w - 1) setMargins(d, left, right);
    else fullWidth(d);
    d.out += d.param(c.csr, top, bottom);
    d.pic.cx = d.pic.cy = -1;  // DECSTBM homes the cursor
    const int n = shift > 0 ? shift : -shift;
    if (shift > 0 && !c.indn.empty() && (n > 1 || c.ind.empty())) {
        d.out += d.param(c.indn, n);
    } else if (shift < 0 && !c.rin.empty() && (n > 1 || c.ri.empty())) {
        d.out += d.param(c.rin, n);
    } else {
        d.goTo(left, shift > 0 ? bottom : top);
        for (int i = 0; i < n; ++i) d.out += shift > 0 ? c.ind : c.ri;
    }
    d.out += d.param(c.csr, 0, h - 1);
    d.pic.cx = d.pic.cy = -1;
    std::vector<Cell> old = d.pic.cells;
    for (int y = top; y <= bottom; ++y) {
        const int from = y + shift;
        for (int x = left; x <= right; ++x)
            d.pic.at(x, y) = from >= top && from <= bottom ? old[static_cast<std::size_t>(from) * w + x] : Cell{unknownCh, 0, {}};
        mendWideHalves(d.pic, y);
    }
}

}  // namespace

void shiftRows(Draw& d, bool marginsAllowed) {
    const TerminalCaps& c = d.caps;
    if (c.csr.empty() || (c.indn.empty() && c.ind.empty()) || (c.rin.empty() && c.ri.empty())) return;
    const int w = d.pic.size.x, h = d.pic.size.y;
    std::vector<int> before(static_cast<std::size_t>(h));
    int changedRows = 0;
    for (int y = 0; y < h; ++y) changedRows += (before[y] = mismatches(d, y, y, 0, w - 1)) > 0;
    if (changedRows < 3) return;
    int bestScore = 0, bestShift = 0, bestFrom = 0, bestTo = 0;
    std::vector<int> gain(static_cast<std::size_t>(h));
    for (int s = 1 - h; s < h; ++s) {
        if (s == 0) continue;
        for (int y = 0; y < h; ++y) {
            const int from = y + s;
            gain[y] = from < 0 || from >= h ? -(1 << 20) : before[y] - mismatches(d, y, from, 0, w - 1);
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
    if (marginsAllowed) {  // only the columns the shift puts right: the rest stays as it is
        std::vector<int> colGain(static_cast<std::size_t>(w));
        for (int x = 0; x < w; ++x)
            for (int y = bestFrom; y <= bestTo; ++y)
                colGain[x] += (d.wanted(x, y) == d.pic.at(x, y + s)) - (d.wanted(x, y) == d.pic.at(x, y));
        int l, r;
        if (bestBand(colGain, l, r) > 0) left = l, right = r;
    }
    scrollRegion(d, top, bottom, left, right, s);
}

void shiftInRows(Draw& d, bool marginsAllowed) {
    const TerminalCaps& c = d.caps;
    const int w = d.pic.size.x;
    for (int y = 0; y < d.pic.size.y; ++y) {
        int x0 = 0, x1 = w - 1;
        while (x0 < w && d.wanted(x0, y) == d.pic.at(x0, y)) ++x0;
        while (x1 > x0 && d.wanted(x1, y) == d.pic.at(x1, y)) --x1;
        if (x1 - x0 < 4) continue;
        const int before = mismatches(d, y, y, x0, w - 1);
        int bestGain = 0, bestN = 0, bestRight = w - 1;
        auto consider = [&](int n, int right) {
            int after = right < w - 1 ? mismatches(d, y, y, right + 1, w - 1) : 0;
            for (int x = x0; x <= right; ++x) {
                const int from = x - n;
                after += !(from >= x0 && from <= right && d.wanted(x, y) == d.pic.at(from, y));
            }
            if (before - after > bestGain) bestGain = before - after, bestN = n, bestRight = right;
        };
        for (int n = -4; n <= 4; ++n) {  // n > 0: insert n cells at x0; n < 0: delete
            if (n == 0 || (n > 0 ? c.ich.empty() && c.ich1.empty() : c.dch.empty() && c.dch1.empty())) continue;
            consider(n, w - 1);
            if (!marginsAllowed) continue;
            // With margins, the stretch the shift puts right ends where the shifted cells stop matching.
            int end = x0 + std::max(n, 0);
            while (end < w && end - n < w && d.wanted(end, y) == d.pic.at(end - n, y)) ++end;
            const int right = std::min(w - 1, end - 1 + std::max(0, -n));
            if (right > x0 && right < w - 1) consider(n, right);
        }
        if (bestGain * bytesPerCell < 8 + (bestRight < w - 1 ? 8 : 0)) continue;
        if (bestRight < w - 1) {
            if (!(d.pic.marginsOn && d.pic.right == bestRight && d.pic.left <= x0)) setMargins(d, 0, bestRight);
        } else {
            fullWidth(d);
        }
        const int right = d.pic.marginsOn && d.pic.right >= 0 ? d.pic.right : w - 1;
        d.goTo(x0, y);
        const int n = bestN > 0 ? bestN : -bestN;
        if (bestN > 0) d.out += n == 1 && !c.ich1.empty() ? c.ich1 : d.param(c.ich, n);
        else d.out += n == 1 && !c.dch1.empty() ? c.dch1 : d.param(c.dch, n);
        std::vector<Cell> row(d.pic.cells.begin() + static_cast<std::ptrdiff_t>(y) * w, d.pic.cells.begin() + static_cast<std::ptrdiff_t>(y + 1) * w);
        for (int x = x0; x <= right; ++x) {
            const int from = x - bestN;
            d.pic.at(x, y) = from >= x0 && from <= right ? row[from] : Cell{unknownCh, 0, {}};
        }
        mendWideHalves(d.pic, y);
    }
}

}  // namespace platform::writer
