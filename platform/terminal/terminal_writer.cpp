#include "terminal_writer.h"

#include <algorithm>
#include <cwchar>
#include <map>

#include "platform/cp437.h"
#include "platform/utf8.h"
#include "terminal_writer_internal.h"

namespace platform {

namespace writer {

namespace {

int ansiColor(int pc) { return swapRedBlue[pc & 7] + (pc & 8); }

// Printable ASCII is one cell in every locale, and most of every frame.
int charWidth(char32_t ch) {
    return ch >= 0x20 && ch < 0x7F ? 1 : ::wcwidth(static_cast<wchar_t>(ch));
}

bool printable(char32_t ch) {
    return ch >= 0x20 && !(ch >= 0x7F && ch < 0xA0) && ch < 0x110000 &&
           !(ch >= 0xD800 && ch < 0xE000);
}

std::string repeat(const std::string& s, int n) {
    std::string r;
    for (int i = 0; i < n; ++i) r += s;
    return r;
}

const std::string& shorter(const std::string& a, const std::string& b) {
    return b.size() < a.size() ? b : a;
}

}  // namespace

bool isLead(const Cell& c) {
    return c.ch != wideTail && c.ch != unknownCh && c.ch > 0x7F && charWidth(c.ch) == 2;
}

std::string sgr(const Pen& from, bool known, const Pen& to, int colors) {
    std::string codes;
    auto add = [&](int code) {
        if (!codes.empty()) codes += ';';
        codes += std::to_string(code);
    };
    // Switching an attribute off: ECMA-48's reset codes where the terminal has colours (the
    // VT100 knows only the full reset).
    const bool offNeeded = (from.bold && !to.bold) || (from.dim && !to.dim) ||
                           (from.blink && !to.blink) || (from.reverse && !to.reverse) ||
                           (from.fg >= 0 && to.fg < 0) || (from.bg >= 0 && to.bg < 0);
    Pen base = from;
    if (!known || (offNeeded && colors == 0)) {
        add(0);
        base = Pen{};
    } else {
        if ((base.bold && !to.bold) || (base.dim && !to.dim)) {
            add(22);
            base.bold = base.dim = false;
        }
        if (base.blink && !to.blink) add(25), base.blink = false;
        if (base.reverse && !to.reverse) add(27), base.reverse = false;
    }
    if (to.bold && !base.bold) add(1);
    if (to.dim && !base.dim) add(2);
    if (to.blink && !base.blink) add(5);
    if (to.reverse && !base.reverse) add(7);
    if (to.fg != base.fg) add(to.fg < 0 ? 39 : to.fg < 8 ? 30 + to.fg : 90 + to.fg - 8);
    if (to.bg != base.bg) add(to.bg < 0 ? 49 : 40 + to.bg);
    if (codes.empty()) return {};
    if (codes == "0") codes.clear();
    return std::string(seq::csi) + codes + seq::sgrEnd;
}

void normaliseFrame(const ScreenBuffer& frame, const Picture& pic, bool utf8,
                    std::vector<Cell>& want, const std::vector<char>& rows) {
    const int w = pic.size.x, h = pic.size.y;
    const int fw = std::min(w, frame.size().x), fh = std::min(h, frame.size().y);
    // Beyond a smaller frame the terminal keeps what it shows.
    if (fw < w || fh < h)
        want = pic.cells;
    else
        want.resize(pic.cells.size());
    for (int y = 0; y < fh; ++y) {
        if (!rows[y]) continue;
        for (int x = 0; x < fw; ++x) {
            Cell c = frame.at(x, y);
            if (c.ch >= 0x20 && c.ch < 0x7F && c.marks[0] == 0 && c.marks[1] == 0) {
                if (c.ch == U' ') c.attr &= 0x70;  // printable ASCII shows as it is
                want[static_cast<std::size_t>(y) * w + x] = c;
                continue;
            }
            const bool tailNext = x + 1 < fw && frame.at(x + 1, y).ch == wideTail;
            if (c.ch == wideTail) {
                const Cell& before = x > 0 ? frame.at(x - 1, y) : c;
                const bool leadBefore = x > 0 && before.ch != wideTail && printable(before.ch) &&
                                        charWidth(before.ch) == 2;
                if (!(utf8 && leadBefore))
                    c.ch = U' ', c.marks = {};
                else
                    c.marks = {};
            } else if (!printable(c.ch)) {
                c.ch = U' ', c.marks = {};
            } else if (!utf8) {
                c.ch = static_cast<unsigned char>(unicodeToAscii(c.ch));
                if (!printable(c.ch)) c.ch = U'?';
                c.marks = {};
            } else {
                const int width = charWidth(c.ch);
                if (width < 0)
                    c.ch = U'?';
                else if (width == 0 || (width == 2 && !tailNext))
                    c.ch = U' ', c.marks = {};
                for (char32_t& m : c.marks)
                    if (m != 0 && (!printable(m) || charWidth(m) != 0)) m = 0;
                if (c.marks[0] == 0) c.marks[1] = 0;
            }
            if (isBlank(c)) c.attr &= 0x70;  // a blank shows only its background
            want[static_cast<std::size_t>(y) * w + x] = c;
        }
    }
}

void mendWideHalves(Picture& pic, int y) {
    for (int x = 0; x < pic.size.x; ++x) {
        Cell& c = pic.at(x, y);
        if (isTail(c) && (x == 0 || !isLead(pic.at(x - 1, y)))) c.ch = unknownCh;
        if (isLead(c) && (x + 1 >= pic.size.x || !isTail(pic.at(x + 1, y)))) c.ch = unknownCh;
    }
}

const std::string& Draw::param(const std::string& cap, int a, int b) const {
    return writer.param(cap, a, b);
}

std::string Draw::cellText(const Cell& c) const {
    std::string s;
    appendUtf8(s, c.ch);
    for (char32_t m : c.marks)
        if (m) appendUtf8(s, m);
    return s;
}

int Draw::wrapColumn(int x) const {
    if (pic.marginsOn && pic.right >= 0 && x <= pic.right) return pic.right;
    return pic.size.x - 1;
}

bool Draw::penFits(const Cell& c) const {
    if (!pic.penKnown) return false;
    const Pen p = writer.penOf(c.attr);
    if (!isBlank(c)) return pic.pen == p;
    return pic.pen.bg == p.bg && pic.pen.reverse == p.reverse;
}

std::string Draw::penChange(const Pen& to) const {
    return sgr(pic.pen, pic.penKnown, to, caps.colors);
}

void Draw::setPen(const Pen& to) {
    out += penChange(to);
    pic.pen = to;
    pic.penKnown = true;
}

void Draw::penFor(const Cell& c) {
    if (penFits(c)) return;
    Pen to = writer.penOf(c.attr);
    if (isBlank(c) && pic.penKnown) {  // keep the foreground: the next text may want it
        Pen keep = pic.pen;
        keep.bg = to.bg;
        keep.reverse = to.reverse;
        if (penChange(keep).size() < penChange(to).size()) to = keep;
    }
    setPen(to);
}

// Horizontal moves; y is the row passed over, or -1 where printing it is no way to move.
static std::string moveAlong(const Draw& d, int from, int to, int y, bool crAllowed) {
    if (from == to) return {};
    const TerminalCaps& c = d.caps;
    std::string best = d.param(c.hpa, to);
    auto consider = [&](std::string s) {
        if (!s.empty() && (best.empty() || s.size() < best.size())) best = std::move(s);
    };
    const int n = to - from;
    if (n > 0) {
        if (d.columnsFree(from, to)) {
            consider(d.param(c.cuf, n));
            if (!c.cuf1.empty() && n <= 4) consider(repeat(c.cuf1, n));
        }
        // Printing what the terminal already shows there, where that is shorter.
        if (n <= 12 && y >= 0 && to <= d.wrapColumn(from)) {
            std::string text;
            bool ok = true;
            for (int x = from; x < to && ok; ++x) {
                const Cell& cell = d.pic.at(x, y);
                ok = cell.ch != unknownCh && !isTail(cell) && !isLead(cell) && d.penFits(cell) &&
                     d.wanted(x, y) == cell;
                if (ok) text += d.cellText(cell);
            }
            if (ok) consider(text);
        }
    } else if (d.columnsFree(from, to)) {
        consider(d.param(c.cub, -n));
        if (!c.cub1.empty() && -n <= 4) consider(repeat(c.cub1, -n));
    }
    if (crAllowed && to < from) {
        std::string s = c.cr;
        if (to > 0) {
            std::string rest;
            if (d.columnsFree(0, to)) {
                rest = d.param(c.cuf, to);
                if (!c.cuf1.empty() && to <= 4)
                    rest = rest.empty() ? repeat(c.cuf1, to) : shorter(rest, repeat(c.cuf1, to));
            }
            if (rest.empty())
                s.clear();
            else
                s += rest;
        }
        consider(s);
    }
    return best;
}

bool Draw::rowsFree(int from, int to) const {
    if (pic.bottom < 0) return true;
    auto inside = [&](int y) { return y >= pic.top && y <= pic.bottom; };
    return (inside(from) && inside(to)) || (from < pic.top && to < pic.top) ||
           (from > pic.bottom && to > pic.bottom);
}

bool Draw::columnsFree(int from, int to) const {
    if (!pic.marginsOn || pic.right < 0) return true;
    auto inside = [&](int x) { return x >= pic.left && x <= pic.right; };
    return (inside(from) && inside(to)) || (from < pic.left && to < pic.left) ||
           (from > pic.right && to > pic.right);
}

bool Draw::relativeMove(int fx, int fy, int x, int y, bool crAllowed, std::string& move) const {
    move.clear();
    // Only on its own row are the cells passed over the ones between.
    const int n = y - fy;
    std::string h = moveAlong(*this, fx, x, n == 0 ? y : -1, crAllowed);
    if (fx != x && h.empty()) return false;
    if (n == 0) {
        move = std::move(h);
        return true;
    }
    // The shortest way to reach row y keeping the column; the first of equals.
    const std::string* best = nullptr;
    std::string absolute, counted, stepped;
    auto consider = [&](const std::string& v) {
        if (!v.empty() && (!best || v.size() < best->size())) best = &v;
    };
    absolute = param(caps.vpa, y);
    consider(absolute);
    if (rowsFree(fy, y)) {
        const std::string& one = n > 0 ? caps.cud1 : caps.cuu1;
        const int k = n > 0 ? n : -n;
        counted = param(n > 0 ? caps.cud : caps.cuu, k);
        consider(counted);
        if (!one.empty() && k <= 4) stepped = repeat(one, k), consider(stepped);
    }
    if (!best) return false;
    move = *best + h;
    return true;
}

std::string Draw::moveTo(int x, int y) const { return moveFrom(pic.cx, pic.cy, x, y); }

std::string Draw::moveFrom(int fx, int fy, int x, int y) const {
    std::string best = param(caps.cup, y, x);
    const bool crAllowed = !caps.cr.empty() && !(pic.marginsOn && pic.left > 0);
    std::string move;
    if (fx < 0 || fy < 0) {
        // A pending wrap leaves the row known, and a carriage return clears it everywhere.
        if (pic.wrapRow >= 0 && crAllowed && relativeMove(0, pic.wrapRow, x, y, crAllowed, move) &&
            (best.empty() || caps.cr.size() + move.size() < best.size()))
            best = caps.cr + move;
        return best;
    }
    if (fx == x && fy == y) return {};
    if (relativeMove(fx, fy, x, y, crAllowed, move) && (best.empty() || move.size() < best.size()))
        best = move;
    return best;
}

void Draw::goTo(int x, int y) {
    out += moveTo(x, y);
    pic.cx = x;
    pic.cy = y;
    pic.wrapRow = -1;
    offerSave();
}

void Draw::offerSave() {
    if (saveX < 0 || saved || pic.cx != saveX || pic.cy != saveY) return;
    if (deferSave)
        saveAt = out.size();
    else
        out += caps.sc;
    saved = true;
    savedPen = pic.pen, savedKnown = pic.penKnown;
}

void Draw::printCell(int x, int y) {
    const Cell& c = wanted(x, y);
    const int w = pic.size.x;
    const bool lead = isLead(c) && x + 1 < w && isTail(wanted(x + 1, y));
    // The last cell of a terminal that scrolls when it is written cannot be drawn.
    if (!caps.eatsNewline && caps.autoMargin && y == pic.size.y - 1 &&
        x + (lead ? 1 : 0) >= w - 1) {
        pic.at(x, y) = c;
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
    out += cellText(c);
    const int wrapAt = wrapColumn(x);
    // A narrow character over half of a wide one wipes its other half.
    if (!lead && x + 1 < w && isTail(pic.at(x + 1, y))) pic.at(x + 1, y).ch = unknownCh;
    if (isTail(pic.at(x, y)) && x > 0) pic.at(x - 1, y).ch = unknownCh;
    pic.at(x, y) = c;
    if (lead) pic.at(x + 1, y) = wanted(x + 1, y);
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
    if (caps.el.empty() || !isBlank(first) || (pic.marginsOn && pic.right >= 0)) return false;
    const Pen to = writer.penOf(first.attr);
    if (caps.colors > 0 ? !caps.bce : to.reverse) return false;
    int n = 0;
    for (int i = x; i < pic.size.x; ++i) {
        const Cell& c = wanted(i, y);
        if (!isBlank(c) || c.attr != first.attr) return false;
        if (!(pic.at(i, y) == c)) n = i - x + 1;
    }
    const bool fits = pic.penKnown && pic.pen.bg == to.bg && !pic.pen.reverse;
    const std::size_t eraseCost = (fits ? 0 : penChange(to).size()) + caps.el.size();
    const std::size_t printCost =
        (penFits(first) ? 0 : penChange(to).size()) + static_cast<std::size_t>(n);
    if (printCost <= eraseCost) return false;
    goTo(x, y);
    if (!fits) setPen(to);
    out += caps.el;
    for (int i = x; i < pic.size.x; ++i) pic.at(i, y) = wanted(i, y);
    return true;
}

int Draw::eraseRun(int x, int y, int end) {
    const Cell& first = wanted(x, y);
    if (caps.ech.empty() || !isBlank(first) || caps.colors == 0 || !caps.bce) return x;
    if (pic.marginsOn && pic.right >= 0 && x <= pic.right) end = std::min(end, pic.right + 1);
    int e = x;
    while (e < end && isBlank(wanted(e, y)) && wanted(e, y).attr == first.attr) ++e;
    const int n = e - x;
    if (n < 5) return x;
    const Pen to = writer.penOf(first.attr);
    const bool fits = pic.penKnown && pic.pen.bg == to.bg && !pic.pen.reverse;
    const std::size_t skip = e < pic.size.x ? moveFrom(x, y, e, y).size() : 0;
    const std::size_t eraseCost =
        (fits ? 0 : penChange(to).size()) + param(caps.ech, n).size() + skip;
    const std::size_t printCost =
        (penFits(first) ? 0 : penChange(to).size()) + static_cast<std::size_t>(n);
    if (eraseCost >= printCost) return x;
    goTo(x, y);
    if (!fits) setPen(to);
    out += param(caps.ech, n);
    offerSave();
    for (int i = x; i < e; ++i) {
        if (isTail(pic.at(i, y)) && i > 0) pic.at(i - 1, y).ch = unknownCh;
        pic.at(i, y) = wanted(i, y);
    }
    if (e < pic.size.x && isTail(pic.at(e, y))) pic.at(e, y).ch = unknownCh;
    return e;
}

void Draw::rowRuns(int y, std::vector<Run>& runs) const {
    if (!rowMayDiffer(y)) return;
    const int w = pic.size.x;
    int first = 0;
    while (first < w && pic.at(first, y) == wanted(first, y)) ++first;
    if (first == w) return;
    std::vector<char> differs(static_cast<std::size_t>(w));
    for (int x = first; x < w; ++x) differs[x] = !(pic.at(x, y) == wanted(x, y));
    // A wide character is drawn whole: a change to either half, in the frame or on the
    // terminal, redraws both.
    for (bool again = true; again;) {
        again = false;
        for (int x = 0; x < w; ++x) {
            if (!differs[x]) continue;
            auto mark = [&](int i) {
                if (i >= 0 && i < w && !differs[i]) differs[i] = again = true;
            };
            if (isTail(wanted(x, y)) || isTail(pic.at(x, y))) mark(x - 1);
            if (isLead(wanted(x, y)) || isLead(pic.at(x, y))) mark(x + 1);
        }
    }
    for (int x = 0; x < w;) {
        if (!differs[x]) {
            ++x;
            continue;
        }
        int end = x;
        while (end < w && differs[end]) ++end;
        runs.push_back({y, x, end});
        x = end;
    }
}

void Draw::drawRun(const Run& r) {
    const int w = pic.size.x, y = r.y;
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
        printCell(x, y);
        x += isLead(wanted(x, y)) && x + 1 < w && isTail(wanted(x + 1, y)) ? 2 : 1;
    }
}

void Draw::drawRow(int y) {
    std::vector<Run> runs;
    rowRuns(y, runs);
    for (const Run& r : runs) drawRun(r);
}

std::size_t Draw::reachCost(const Run& r) const {
    const Cell& c = wanted(r.x, r.y);
    return moveTo(r.x, r.y).size() + (penFits(c) ? 0 : penChange(writer.penOf(c.attr)).size());
}

}  // namespace writer

using namespace writer;

TerminalWriter::TerminalWriter(TerminalCaps caps) : caps_(std::move(caps)) {}

const std::string& TerminalWriter::param(const std::string& cap, int p1, int p2) const {
    static const std::string none;
    if (cap.empty() || !caps_.param) return none;
    // Remembered by the capability's place among the writer's own.
    const auto* base = reinterpret_cast<const char*>(&caps_);
    const auto* at = reinterpret_cast<const char*>(&cap);
    if (at < base || at >= base + sizeof caps_) return uncached_ = caps_.param(cap, p1, p2);
    const int field = static_cast<int>(at - base);
    const std::size_t slot =
        (static_cast<std::size_t>(field) * 31u + static_cast<std::size_t>(p1) * 131u +
         static_cast<std::size_t>(p2) * 7919u) &
        (expandedSlots - 1);
    Expanded& e = expanded_[slot];
    if (e.field != field || e.p1 != p1 || e.p2 != p2) e = {field, p1, p2, caps_.param(cap, p1, p2)};
    return e.bytes;
}

TerminalWriter::Pen TerminalWriter::penOf(std::uint8_t attr) const {
    Pen p;
    const int fg = attr & 0x0F, bg = (attr >> 4) & 7;
    p.blink = (attr & 0x80) != 0;
    if (caps_.colors >= 16) {
        p.fg = static_cast<std::int8_t>(ansiColor(fg));
        p.bg = static_cast<std::int8_t>(ansiColor(bg));
    } else if (caps_.colors >= 8) {
        p.fg = static_cast<std::int8_t>(ansiColor(fg & 7));
        p.bg = static_cast<std::int8_t>(ansiColor(bg));
        p.bold = (fg & 8) != 0;
    } else {
        // Light grey backgrounds (menus, dialogs, the desktop, selections) show reversed;
        // bright foregrounds bold, dark grey dim.
        p.reverse = bg == 7;
        if (fg == 8)
            p.dim = true;
        else if (fg & 8)
            p.bold = true;
    }
    return p;
}

void TerminalWriter::resize(Point size) {
    pic_.size = size;
    invalidate();
}

void TerminalWriter::markChangedRows(const ScreenBuffer& frame) {
    const int w = pic_.size.x, h = pic_.size.y;
    changedRows_.assign(static_cast<std::size_t>(h), 1);
    // After an update the terminal shows the last frame whole, so a row the views left as it
    // was needs nothing; a frame of another size is taken whole.
    const bool comparable = lastFrameKept_ && frame.size() == pic_.size;
    lastFrame_.resize(static_cast<std::size_t>(w) * h);
    lastFrameKept_ = frame.size() == pic_.size;
    if (!lastFrameKept_) return;
    for (int y = 0; y < h; ++y) {
        Cell* last = &lastFrame_[static_cast<std::size_t>(y) * w];
        bool same = comparable;
        for (int x = 0; x < w && same; ++x) same = last[x] == frame.at(x, y);
        changedRows_[y] = !same;
        if (!same) std::copy(&frame.at(0, y), &frame.at(0, y) + w, last);
    }
}

void TerminalWriter::invalidate() {
    lastFrameKept_ = false;
    pic_.cells.assign(static_cast<std::size_t>(std::max(0, pic_.size.x * pic_.size.y)),
                      Cell{unknownCh, 0, {}});
    pic_.loseCursor();
    pic_.penKnown = false;
    pic_.marginsOn = false;
    pic_.left = 0, pic_.right = -1;
    pic_.top = 0, pic_.bottom = -1;
    pic_.modesKnown = false;
    pic_.cursorVisible = pic_.cursorBlock = -1;
}

// The whole screen erased in the commonest background of the frame's blanks.
static void clearScreen(Draw& d) {
    if (d.caps.clear.empty()) return;
    std::map<int, int> count;
    for (const Cell& c : d.want)
        if (isBlank(c)) ++count[c.attr];
    int best = 0x00, most = -1;
    for (auto [attr, n] : count)
        if (n > most) best = attr, most = n;
    const Pen pen = d.writer.penOf(static_cast<std::uint8_t>(best));
    d.setPen(pen);
    d.out += d.caps.clear;
    d.pic.cx = d.pic.cy = 0;
    const bool known = d.caps.colors > 0 ? d.caps.bce : !pen.reverse;
    for (Cell& c : d.pic.cells)
        c = known ? Cell{U' ', static_cast<std::uint8_t>(best), {}} : Cell{unknownCh, 0, {}};
}

// Up to this many changed stretches are ordered by cost; more are drawn row by row.
constexpr std::size_t greedyRuns = 32;

// Without `save` the cursor is moved to its place at the end; with it, saved where the drawing
// passes its place (`passing`) or gone to first (`early`), and restored where that is shorter.
enum class Saving { none, passing, early };

static void drawCells(Draw& d, Saving save, const CursorState& cursor, bool fresh) {
    if (fresh) clearScreen(d);
    if (save != Saving::none) d.saveX = cursor.pos.x, d.saveY = cursor.pos.y;
    // Passing by, the drawing is the same with or without the save: one pass decides.
    d.deferSave = save == Saving::passing;
    if (save == Saving::early) d.goTo(cursor.pos.x, cursor.pos.y);
    d.offerSave();
    std::vector<Run> runs;
    for (int y = 0; y < d.pic.size.y; ++y) d.rowRuns(y, runs);
    if (runs.size() > greedyRuns) {
        for (const Run& r : runs) d.drawRun(r);
    } else {
        // Few changes: the next drawn is the one cheapest to reach, by cursor motion and rendition.
        while (!runs.empty()) {
            std::size_t best = 0, bestCost = d.reachCost(runs[0]);
            for (std::size_t i = 1; i < runs.size() && bestCost > 0; ++i)
                if (const std::size_t k = d.reachCost(runs[i]); k < bestCost)
                    best = i, bestCost = k;
            d.drawRun(runs[best]);
            runs.erase(runs.begin() + static_cast<std::ptrdiff_t>(best));
        }
    }
    if (!cursor.visible) {
        // A hidden cursor is left at the focus, which screen readers and magnifiers follow.
        if (cursor.pos.x >= 0 && cursor.pos.y >= 0 && cursor.pos.x < d.pic.size.x &&
            cursor.pos.y < d.pic.size.y)
            d.goTo(cursor.pos.x, cursor.pos.y);
        return;
    }
    const std::string move = d.moveTo(cursor.pos.x, cursor.pos.y);
    // A pending wrap is cleared first: some terminals keep it across the restore.
    const std::string restore = d.pic.wrapRow < 0   ? d.caps.rc
                                : d.caps.cr.empty() ? std::string()
                                                    : d.caps.cr + d.caps.rc;
    // The restore must beat the move; a save not yet sent must also pay for its own bytes.
    const bool restorePays = d.deferSave ? d.caps.sc.size() + restore.size() <= move.size()
                                         : restore.size() < move.size();
    if (d.saved && !restore.empty() && restorePays) {
        if (d.deferSave) d.out.insert(d.saveAt, d.caps.sc);
        d.out += restore;
        d.pic.cx = cursor.pos.x, d.pic.cy = cursor.pos.y, d.pic.wrapRow = -1;
        if (d.caps.sc ==
            "\x1b"
            "7")
            d.pic.pen = d.savedPen, d.pic.penKnown = d.savedKnown;  // DECRC restores the rendition
    } else {
        d.goTo(cursor.pos.x, cursor.pos.y);
    }
}

// After an invalidation the terminal may still have a region or margins of ours: both reset.
static void resetModes(const TerminalCaps& caps, Picture& pic, bool marginsAllowed,
                       std::string& out) {
    if (!caps.csr.empty() && caps.param) out += caps.param(caps.csr, 0, pic.size.y - 1);
    if (marginsAllowed) out += seq::marginsModeOff;
    pic.loseCursor();
    pic.marginsOn = false;
    pic.left = 0, pic.right = -1;
    pic.top = 0, pic.bottom = -1;
    pic.modesKnown = true;
}

std::string TerminalWriter::update(const ScreenBuffer& frame, const CursorState& cursorIn) {
    std::string out;
    if (pic_.size.x <= 0 || pic_.size.y <= 0) return out;
    CursorState cursor = cursorIn;
    cursor.visible = cursor.visible && cursor.pos.x >= 0 && cursor.pos.y >= 0 &&
                     cursor.pos.x < pic_.size.x && cursor.pos.y < pic_.size.y;
    std::vector<Cell>& want = want_;
    std::vector<char>& rows = changedRows_;
    markChangedRows(frame);
    normaliseFrame(frame, pic_, caps_.utf8, want, rows);
    if (!pic_.modesKnown) resetModes(caps_, pic_, marginsAllowed_, out);
    const bool fresh = std::all_of(pic_.cells.begin(), pic_.cells.end(),
                                   [](const Cell& c) { return c.ch == unknownCh; });
    if (!cursor.visible && pic_.cursorVisible != 0 && !caps_.civis.empty()) {
        out += caps_.civis;  // hidden before drawing, so it never flickers across the screen
        pic_.cursorVisible = 0;
    }
    if (!fresh) {  // shifts first; then the cells, with and without a saved cursor
        Draw shifts{caps_, *this, pic_, out, want, &rows};
        shiftRows(shifts, marginsAllowed_);
        shiftInRows(shifts, marginsAllowed_);
    }
    const bool canSave = cursor.visible && !caps_.sc.empty() && !caps_.rc.empty();
    // Going to the cursor first and saving it is worth trying only where it is a step away.
    const bool near =
        canSave && !fresh && pic_.cx >= 0 &&
        Draw{caps_, *this, pic_, out, want}.moveTo(cursor.pos.x, cursor.pos.y).size() <= 2;
    Picture early;
    std::string earlyOut;
    if (near) {
        early = pic_, earlyOut = out;
        Draw b{caps_, *this, early, earlyOut, want, &rows};
        drawCells(b, Saving::early, cursor, fresh);
    }
    Draw a{caps_, *this, pic_, out, want, &rows};
    drawCells(a, canSave ? Saving::passing : Saving::none, cursor, fresh);
    if (near && earlyOut.size() <= out.size()) pic_ = std::move(early), out = std::move(earlyOut);
    if (cursor.visible) {
        const int block = cursor.block ? 1 : 0;
        if (pic_.cursorVisible != 1 || pic_.cursorBlock != block) {
            // cvvis alone does not show a hidden cursor everywhere (screen's is another mode).
            if (pic_.cursorVisible != 1 || (caps_.cursorShape.empty() && !cursor.block))
                out += caps_.cnorm;
            if (!caps_.cursorShape.empty() && caps_.param)
                out += caps_.param(caps_.cursorShape, cursor.block ? 2 : 4,
                                   0);  // steady block / underline
            else if (cursor.block)
                out += caps_.cvvis;
            pic_.cursorVisible = 1;
            pic_.cursorBlock = block;
        }
    }
    return out;
}

std::string TerminalWriter::release() {
    std::string out;
    for (const WriterModeUndo& m : writerModes) {
        switch (m.mode) {
            case WriterMode::rendition: out += m.undo; break;
            case WriterMode::scrollRegion:
                if ((pic_.bottom >= 0 || !pic_.modesKnown) && !caps_.csr.empty() && caps_.param)
                    out += caps_.param(caps_.csr, 0, pic_.size.y - 1);
                break;
            case WriterMode::margins: break;  // the margin mode's reset resets them too
            case WriterMode::marginsMode:
                if (pic_.marginsOn) out += m.undo;
                break;
        }
    }
    invalidate();
    return out;
}

std::string TerminalWriter::blindReset() {
    std::string out;
    for (const WriterModeUndo& m : writerModes) out += m.undo;
    return out;
}

}  // namespace platform
