// Cursor motion: every way the description offers to reach a cell, costed by arithmetic, and
// only the cheapest sent.
#include "terminal_writer_internal.h"

namespace platform::writer {

namespace {

// A way along a row or a column: which capability, how often, and what it costs.
struct Step {
    enum Kind : std::uint8_t {
        none,      // already there
        absolute,  // hpa or vpa to the place
        counted,   // cuf cub cud cuu with a count
        repeated,  // cuf1 cub1 cud1 cuu1 again and again
        reprint,   // the cells the terminal shows between, printed again
        home,      // cr, then right by count or steps
    } kind = none;
    Cap cap = Cap::cr;
    int n = 0;
    std::size_t cost = never;
};

// Keeps the cheaper of two ways; of equals the one offered first.
void offer(Step& best, const Step& s) {
    if (s.cost < best.cost) best = s;
}

Step repeated(const Draw& d, Cap one, int n) {
    return {Step::repeated, one, n,
            d.caps.has(one) ? static_cast<std::size_t>(n) * d.caps[one].size() : never};
}

bool crAllowed(const Draw& d) {
    return d.caps.has(Cap::cr) && !(d.pic.marginsOn && d.pic.left > 0);
}

// Along a row from column `from` to `to`; `y` is the row passed over, or -1 where printing it
// is no way to move. Ways from `below` bytes up are not wanted: one of them may be missed.
// `sawCells` is set where the way found depends on the cells passed over.
Step along(const Draw& d, int from, int to, int y, std::size_t below, bool& sawCells) {
    Step best;
    if (from == to) return {Step::none, Cap::cr, 0, 0};
    offer(best, {Step::absolute, Cap::hpa, to, d.cost(Cap::hpa, to)});
    const int n = to - from;
    if (n > 0) {
        if (d.columnsFree(from, to)) {
            offer(best, {Step::counted, Cap::cuf, n, d.cost(Cap::cuf, n)});
            offer(best, repeated(d, Cap::cuf1, n));
        }
        // Printing what the terminal already shows there, where that is shorter (a cell takes
        // a byte at least).
        const std::size_t enough = std::min(best.cost, below);
        if (y >= 0 && static_cast<std::size_t>(n) < enough && to <= d.wrapColumn(from)) {
            sawCells = true;
            std::size_t bytes = 0;
            int fitting = -1;  // an attribute the pen was found to fit, for text
            for (int x = from; x < to && bytes < enough; ++x) {
                const Cell& cell = d.pic.at(x, y);
                if (cell.ch == unknownCh || isTail(cell) || isLead(cell) ||
                    !(d.wanted(x, y) == cell) ||
                    (!(cell.attr == fitting && !isBlank(cell)) && !d.penFits(cell))) {
                    bytes = never;
                    break;
                }
                if (!isBlank(cell)) fitting = cell.attr;
                bytes += cellBytes(cell);
            }
            offer(best, {Step::reprint, Cap::cr, n, bytes});
        }
    } else if (d.columnsFree(from, to)) {
        offer(best, {Step::counted, Cap::cub, -n, d.cost(Cap::cub, -n)});
        offer(best, repeated(d, Cap::cub1, -n));
    }
    if (crAllowed(d) && to < from) {
        std::size_t rest = 0;
        Cap cap = Cap::cuf;
        if (to > 0) {
            rest = never;
            if (d.columnsFree(0, to)) {
                rest = d.cost(Cap::cuf, to);
                if (const Step r = repeated(d, Cap::cuf1, to); r.cost < rest)
                    rest = r.cost, cap = Cap::cuf1;
            }
        }
        offer(best, {Step::home, cap, to, plus(d.caps[Cap::cr].size(), rest)});
    }
    return best;
}

// Down or up a column from row `from` to `to`.
Step upDown(const Draw& d, int from, int to) {
    Step best;
    if (from == to) return {Step::none, Cap::cr, 0, 0};
    offer(best, {Step::absolute, Cap::vpa, to, d.cost(Cap::vpa, to)});
    if (d.rowsFree(from, to)) {
        const int n = to - from, k = n > 0 ? n : -n;
        offer(best, {Step::counted, n > 0 ? Cap::cud : Cap::cuu, k,
                     d.cost(n > 0 ? Cap::cud : Cap::cuu, k)});
        offer(best, repeated(d, n > 0 ? Cap::cud1 : Cap::cuu1, k));
    }
    return best;
}

// A whole move: cursor addressing, or a step down or up and one along.
struct Move {
    bool address = true;
    bool fromWrap = false;  // a carriage return first clears a pending wrap
    Step vertical, horizontal;
    std::size_t cost = never;
    bool sawCells = false;  // as for along
};

// `below`: only a cost less than this is wanted exactly; from there up the cost given may be
// higher than the least.
Move plan(const Draw& d, int fx, int fy, int x, int y, std::size_t below = never) {
    Move best;
    best.cost = d.cost(Cap::cup, y, x);
    const auto relative = [&](int from, int row, bool wrap) {
        const Step v = upDown(d, row, y);
        const std::size_t vertical = plus(v.cost, wrap ? d.caps[Cap::cr].size() : 0);
        const std::size_t enough = std::min(best.cost, below);
        if (vertical >= enough) return;  // the step along adds to it
        bool sawCells = false;
        const Step h = along(d, from, x, row == y ? y : -1, enough - vertical, sawCells);
        best.sawCells = best.sawCells || sawCells;
        const std::size_t total = plus(vertical, h.cost);
        if (total < best.cost) best = {false, wrap, v, h, total, best.sawCells};
    };
    if (fx < 0 || fy < 0) {
        // A pending wrap leaves the row known, and a carriage return clears it everywhere.
        if (d.pic.wrapRow >= 0 && crAllowed(d)) relative(0, d.pic.wrapRow, true);
        return best;
    }
    if (fx == x && fy == y) return {false, false, {}, {}, 0};
    relative(fx, fy, false);
    return best;
}

void send(Draw& d, const Step& s, int from, int to, int y) {
    switch (s.kind) {
        case Step::none: return;
        case Step::absolute: d.send(s.cap, s.n); return;
        case Step::counted: d.send(s.cap, s.n); return;
        case Step::repeated:
            for (int i = 0; i < s.n; ++i) d.send(s.cap);
            return;
        case Step::reprint:
            for (int x = from; x < to; ++x) appendCellText(d.out, d.pic.at(x, y));
            return;
        case Step::home:
            d.send(Cap::cr);
            if (s.n == 0) return;
            if (s.cap == Cap::cuf1)
                for (int i = 0; i < s.n; ++i) d.send(Cap::cuf1);
            else
                d.send(Cap::cuf, s.n);
            return;
    }
}

}  // namespace

int Draw::wrapColumn(int x) const {
    if (pic.marginsOn && pic.right >= 0 && x <= pic.right) return pic.right;
    return pic.size.x - 1;
}

std::size_t Draw::moveCostFrom(int fx, int fy, int x, int y) const {
    return plan(*this, fx, fy, x, y).cost;
}

std::size_t Draw::moveCost(int x, int y, std::size_t below) const {
    return plan(*this, pic.cx, pic.cy, x, y, below).cost;
}

void Draw::goTo(int x, int y) {
    const Move m = plan(*this, pic.cx, pic.cy, x, y);
    lastMove = {!m.address && !m.fromWrap && m.vertical.kind != Step::absolute && !m.sawCells,
                m.cost, m.vertical.kind == Step::none ? 0 : m.vertical.cost};
    if (m.address) {
        send(Cap::cup, y, x);
    } else {
        const int fromY = m.fromWrap ? pic.wrapRow : pic.cy;
        const int fromX = m.fromWrap ? 0 : pic.cx;
        if (m.fromWrap) send(Cap::cr);
        writer::send(*this, m.vertical, fromY, y, -1);
        writer::send(*this, m.horizontal, fromX, x, y);
    }
    pic.cx = x;
    pic.cy = y;
    pic.wrapRow = -1;
    offerSave();
}

void Draw::offerSave() {
    if (saveX < 0 || saved || pic.cx != saveX || pic.cy != saveY) return;
    saveAt = out.size();
    saved = true;
    savedPen = pic.pen, savedKnown = pic.penKnown;
}

}  // namespace platform::writer
