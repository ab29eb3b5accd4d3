#pragma once
// Shared by the writer's implementation files, one per phase of an update: the cost model,
// the capabilities with their parameters (params), cursor motion (moves), the rendition (pen),
// the cells (cells) and the scrolls (scrolls); terminal_writer.cpp runs them in order.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <span>
#include <string>
#include <vector>

#include "terminal_writer.h"

namespace platform::writer {

// ---------------------------------------------------------------------------------------------
// The cost model. Every choice is between ways of reaching the same screen, each costed in the
// bytes it sends; `cheapest` takes the least, and of equals the first offered. Ways that are not
// open cost `never`.

constexpr std::size_t never = std::numeric_limits<std::size_t>::max();

inline std::size_t cheapest(std::initializer_list<std::size_t> costs) {
    std::size_t best = 0, i = 0, least = never;
    for (std::size_t c : costs) {
        if (c < least) least = c, best = i;
        ++i;
    }
    return best;
}

inline std::size_t plus(std::size_t a, std::size_t b) {
    return a == never || b == never ? never : a + b;
}

// Limits on the effort, not on the bytes:
// Up to this many changed stretches are ordered by what reaching each costs; more are drawn row
// by row (ordering is quadratic, and a screen that changed that much is drawn whole anyway).
constexpr std::size_t greedyRuns = 32;
// Shifts inside a row are looked for up to this many cells either way: a typed or deleted
// character moves a row by one, a wide one by two.
constexpr int rowShiftReach = 4;
// A search for rows that moved starts at this many changed rows: one or two are a line typed in
// and the position indicator, never a scroll.
constexpr int searchFromRows = 3;

// The PC's colour numbers have blue in bit 0 and red in bit 2, ANSI's the other way round; the
// table is its own inverse.
constexpr int swapRedBlue[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// A cell the terminal's contents are not known for: never equal to a frame's cell.
constexpr char32_t unknownCh = 0x1FFFFF;  // the largest a cell holds; no character

// How many of n cells from a and b are the same from the start (sameLead) or the end
// (sameTail). Equal cells are equal words, so stretches that match whole, most of them after a
// shift or a scroll, are told by memcmp; a few, mostly at an edge, cost less than its call.
constexpr int fewCells = 8;
inline int sameLead(const Cell* a, const Cell* b, int n) {
    if (n <= 0 || !(a[0] == b[0])) return 0;
    if (n > fewCells && std::memcmp(a, b, static_cast<std::size_t>(n) * sizeof(Cell)) == 0)
        return n;
    int k = 1;
    while (k < n && a[k] == b[k]) ++k;
    return k;
}
inline int sameTail(const Cell* a, const Cell* b, int n) {
    if (n <= 0 || !(a[n - 1] == b[n - 1])) return 0;
    if (n > fewCells && std::memcmp(a, b, static_cast<std::size_t>(n) * sizeof(Cell)) == 0)
        return n;
    int k = 1;
    while (k < n && a[n - 1 - k] == b[n - 1 - k]) ++k;
    return k;
}

inline bool isBlank(const Cell& c) { return c.ch == U' ' && c.mark0 == 0; }
inline bool isTail(const Cell& c) { return c.ch == wideTail; }
// Nothing below U+1100 is wide, and the right halves' mark is above it too.
constexpr char32_t wideFrom = 0x1100;
// The left half of a wide character, in the normalised frame or the picture (where a left half
// is always followed by its right one).
bool isLead(const Cell& c);

inline int utf8Length(char32_t ch) { return ch < 0x80 ? 1 : ch < 0x800 ? 2 : ch < 0x10000 ? 3 : 4; }
// What printing a cell takes at least: its text (a wide character's right half comes with its
// left).
inline std::size_t cellBytes(const Cell& c) {
    if (isTail(c)) return 0;
    std::size_t n = static_cast<std::size_t>(utf8Length(c.ch));
    for (char32_t m : c.marks())
        if (m) n += static_cast<std::size_t>(utf8Length(m));
    return n;
}
void appendCellText(std::string& out, const Cell& c);

// ---------------------------------------------------------------------------------------------
// Capabilities with parameters (params.cpp).

// The parameterised capabilities compiled once: the forms descriptions use (literal bytes and
// parameters as decimals or characters, after %i and constant sums) are costed by arithmetic
// and written directly; any other form is expanded by the terminfo library and remembered.
class Params {
public:
    explicit Params(const TerminalCaps& caps);
    // The bytes `cap` takes with these parameters; `never` where the terminal lacks it.
    [[gnu::always_inline]] std::size_t cost(Cap cap, int p1, int p2 = 0) const {
        // Moves are costed by the hundred per update: the usual forms by arithmetic here, in
        // the caller, where most of the sums fold.
        const Sum& s = sums_[static_cast<std::size_t>(cap)];
        if (s.kind != Sum::summed) return s.kind == Sum::absent ? never : otherCost(cap, p1, p2);
        return s.fixed + (s.add1 < 0 ? 0 : digits(p1 + s.add1)) +
               (s.add2 < 0 ? 0 : digits(p2 + s.add2));
    }
    void append(std::string& out, Cap cap, int p1, int p2 = 0) const;
    // REP after a character of any length: the bytes that repeat it n times more, where the
    // description's rep prints its character first (`never` otherwise).
    std::size_t repeatCost(int n) const;
    void appendRepeat(std::string& out, int n) const;
    // The fewest bytes any way across cells on a row takes (hpa, cuf, cuf1), whatever the
    // distance: a stretch of cells printed again in fewer is the cheaper way without asking.
    std::size_t leastAcross() const { return leastAcross_; }

    // The decimal digits of v (a minus sign counted as one).
    static std::size_t digits(int v) {
        if (v >= 0 && v < 1000) return v < 10 ? 1 : v < 100 ? 2 : 3;
        std::size_t n = v < 0 ? 2 : 1;
        for (unsigned u = static_cast<unsigned>(v < 0 ? -v : v); u >= 10; u /= 10) ++n;
        return n;
    }

private:
    // The cost of a capability at a glance: lacking, by arithmetic, or otherwise.
    struct Sum {
        enum Kind : std::uint8_t { absent, summed, other } kind = absent;
        std::size_t fixed = 0;
        int add1 = -1, add2 = -1;
    };
    std::size_t otherCost(Cap cap, int p1, int p2) const;
    std::array<Sum, capCount> sums_{};
    struct Piece {
        enum Kind : std::uint8_t { text, decimal, character } kind = text;
        std::uint8_t param = 0;  // 0: p1, 1: p2
        int add = 0;
        std::uint16_t from = 0, length = 0;  // text: its bytes in the capability
        char shortText[8] = {};              // text: the bytes, where they fit
    };
    struct Compiled {
        bool ok = false;
        std::vector<Piece> pieces;
        // The cost by arithmetic alone: the bytes that do not depend on the parameters, and
        // the decimals that do (-1: p1 or p2 unused).
        std::size_t fixed = 0;
        int add1 = -1, add2 = -1;
        bool summed = false;  // at most one decimal of each parameter
    };
    std::size_t costOf(const Compiled& c, const std::string& cap, int p1, int p2,
                       std::size_t firstPiece = 0) const;
    void appendOf(std::string& out, const Compiled& c, const std::string& cap, int p1, int p2,
                  std::size_t firstPiece = 0) const;
    const std::string& expanded(Cap cap, int p1, int p2) const;
    std::size_t leastCost(Cap cap) const;
    const TerminalCaps& caps_;
    std::array<Compiled, capCount> compiled_;
    std::size_t leastAcross_ = 0;
    struct Expanded {
        int cap = -1, p1 = 0, p2 = 0;
        std::string bytes;
    };
    static constexpr std::size_t expandedSlots = 64;  // a power of two
    mutable std::vector<Expanded> expanded_ = std::vector<Expanded>(expandedSlots);
};

// ---------------------------------------------------------------------------------------------
// What the writer knows of the terminal.

// The SGR rendition of a PC attribute byte, as the writer sends it.
struct Pen {
    std::int8_t fg = -1, bg = -1;  // ANSI colour numbers; -1 the terminal's default
    bool bold = false, dim = false, blink = false, reverse = false;
    friend bool operator==(const Pen&, const Pen&) = default;
};

struct Picture {
    Point size;
    CellGrid cells;
    int cx = -1, cy = -1;  // the cursor; -1 unknown (also a pending wrap)
    int wrapRow = -1;      // with cx -1: the row whose last column left a wrap pending
    Pen pen;
    bool penKnown = false;
    bool marginsOn = false;    // DECLRMM set
    int left = 0, right = -1;  // the left and right margins; right -1: the full width
    int top = 0, bottom = -1;  // the scroll region, kept between updates; -1: the full height
    bool modesKnown = false;   // margins and region as above (not after invalidate)
    int cursorVisible = -1, cursorBlock = -1;  // -1 unknown
    bool wide = false;  // wide characters drawn since the picture was last all blank or unknown
    void loseCursor() { cx = cy = wrapRow = -1; }
    Cell& at(int x, int y) { return cells.at(x, y); }
    const Cell& at(int x, int y) const { return cells.at(x, y); }
};

// A stretch of changed cells in a row: [x, end).
struct Run {
    int y, x, end;
};

// A move made (moves.cpp). `rowFree`: its bytes name no row and it looked at no cells, so the
// same move one row lower sends the same bytes, unless cursor addressing (or an absolute step
// down or up) costs less there than its `cost` (its step down or up, `vertical`; 0 where it
// stays on the row: every step costs a byte at least).
struct MoveMade {
    bool rowFree = false;
    std::size_t cost = 0, vertical = 0;
};

// scrolls.cpp: a row's shift as sent, to be sent again on another row of a view's column
// scroll (the next, or the same row at the next update), where it cannot differ: the same
// shift, the cursor where it stood before this row's relative to the row, the same modes, and
// no move that names a row or looked at the cells it passed (see MoveMade). A scroll over 21
// rows plans and formats its moves on one of them, not on every one.
struct ShiftReplay {
    struct Modes {
        bool marginsOn;
        int left, right, top, bottom;
        friend bool operator==(const Modes&, const Modes&) = default;
    };
    static Modes of(const Picture& p) { return {p.marginsOn, p.left, p.right, p.top, p.bottom}; }
    // Each character operation: the column moved to, the move made, where its bytes end and
    // where the operation's end.
    struct Part {
        int x;
        MoveMade move;
        std::size_t moveEnd, end;
    };
    int y = -1;                     // the row it was sent for; -1 none to send again
    int fromX = 0, fromY = 0;       // the cursor before it
    int x0 = 0, n = 0, right = -1;  // the shift: n cells at x0, up to right
    Modes modes{};
    std::size_t cost = never;  // what it was costed at (rowShiftCost)
    Part parts[2]{};
    int count = 0;
    std::string bytes;
};

// pen.cpp: the SGR rendition of a PC attribute on a terminal of that many colours.
Pen penOfAttr(std::uint8_t attr, int colors);

// Everything the writer keeps from update to update.
struct State {
    explicit State(TerminalCaps c) : caps(std::move(c)), params(caps) {
        for (int a = 0; a < 256; ++a)
            pens[static_cast<std::size_t>(a)] =
                penOfAttr(static_cast<std::uint8_t>(a), caps.colors);
    }
    const TerminalCaps caps;
    const Params params;          // over caps
    std::array<Pen, 256> pens{};  // penOfAttr of each attribute: asked for at every stretch
    Picture pic;
    CellGrid want;                  // the frame as drawn, normalised
    std::vector<char> changedRows;  // rows where the picture may differ anywhere
    std::vector<Span> damaged;      // where else it may: the damage, a cell wider each way
    std::vector<Run> runs;
    std::vector<char> differs;     // scratch for a row's changed cells
    std::vector<char> rowsBefore;  // scratch for the rows to look at before a scroll
    std::string out;
    bool marginsAllowed = false;
    bool damageSeen = false;     // the terminal shows the frame of damageSerial whole
    bool pictureUnknown = true;  // every cell unknown: nothing drawn since the invalidation
    std::uint32_t damageSerial = 0;
    std::uint32_t scrollsTaken = 0;  // of the frame of damageSerial, the scrolls already made
    std::size_t newScrolls = 0;      // of the frame's scrolls, the last this many are new
    ShiftReplay replay;
    ShiftReplay replayNext;  // a row's shift as it is sent, kept if it may be sent again
};

// ---------------------------------------------------------------------------------------------
// One update being drawn: the picture it changes and the bytes so far.
struct Draw {
    const TerminalCaps& caps;
    const Params& params;
    Picture& pic;
    std::string& out;
    const CellGrid& want;        // the normalised frame over the whole terminal
    std::vector<char>& changed;  // rows that may differ between the picture and the frame
    State& state;

    const Cell& wanted(int x, int y) const { return want.at(x, y); }
    // The columns of row y where the picture may differ from the frame.
    Span span(int y) const { return changed[y] ? Span{0, pic.size.x} : state.damaged[y]; }
    void markRow(int y) { changed[y] = 1; }
    std::size_t cost(Cap cap, int p1, int p2 = 0) const { return params.cost(cap, p1, p2); }
    void send(Cap cap, int p1, int p2 = 0) { params.append(out, cap, p1, p2); }
    void send(Cap cap) { out += caps[cap]; }
    std::size_t length(Cap cap) const { return caps.has(cap) ? caps[cap].size() : never; }

    // moves.cpp: the cheapest way from (fx, fy) to (x, y) (fx < 0: from where the picture
    // leaves the cursor), and going there. A cost asked for only if it is less than `below`
    // is exact below it; from there up it may be higher than the least.
    std::size_t moveCost(int x, int y, std::size_t below = never) const;
    std::size_t moveCostFrom(int fx, int fy, int x, int y) const;
    void goTo(int x, int y);
    MoveMade lastMove{};  // by goTo
    // Relative moves between the two rows (columns) stay clear of the region's (margins') edges.
    // Both on every move costed: inline.
    bool rowsFree(int from, int to) const {
        if (pic.bottom < 0) return true;
        const auto inside = [&](int y) { return y >= pic.top && y <= pic.bottom; };
        return (inside(from) && inside(to)) || (from < pic.top && to < pic.top) ||
               (from > pic.bottom && to > pic.bottom);
    }
    bool columnsFree(int from, int to) const {
        if (!pic.marginsOn || pic.right < 0) return true;
        const auto inside = [&](int x) { return x >= pic.left && x <= pic.right; };
        return (inside(from) && inside(to)) || (from < pic.left && to < pic.left) ||
               (from > pic.right && to > pic.right);
    }
    // The column where printing leaves a pending wrap, for the cursor at x.
    int wrapColumn(int x) const;

    // pen.cpp
    Pen penOf(std::uint8_t attr) const { return state.pens[attr]; }
    std::size_t penChangeCost(const Pen& to) const {
        return penChangeCost(pic.pen, pic.penKnown, to);
    }
    std::size_t penChangeCost(const Pen& from, bool known, const Pen& to) const;
    void setPen(const Pen& to);
    bool penFits(const Cell& c) const;  // printing `c` needs no change of rendition
    // Changes the rendition to the attribute's, or only its background for a blank.
    void penFor(const Cell& c);

    // cells.cpp
    void rowRuns(int y, std::vector<Run>& runs);
    void drawRun(const Run& r);
    // The bytes to start drawing it; `below` as for moveCost.
    std::size_t reachCost(const Run& r, std::size_t below = never) const;
    void printCell(int x, int y);
    bool eraseRest(int x, int y);  // EL, when the rest of the row is blanks of one background
    int eraseRun(int x, int y, int end);  // ECH over blanks; the first column after them, or x
    // One character printed and repeated (REP) over the cells after it that are the same;
    // the first column after them, or x.
    int repeatRun(int x, int y, int end);
    // A stretch of narrow characters without marks in one rendition (blanks between them in its
    // background), printed as printCell would print them one by one; the first column after
    // them, or x.
    int printPlain(int x, int y, int end);
    // What mending row y in [x0, x1) costs at least where `shown(x)` is what the terminal
    // shows: per stretch of wrong cells a way to reach it, its rendition and its text; counted
    // until it passes `enough`.
    template <class Shown>
    std::size_t mendCost(int y, int x0, int x1, Shown shown, std::size_t enough = never) const;
    std::size_t mendCost(int y, int x0, int x1, std::size_t enough = never) const;

    // The passing save: the cursor saved (sc) where the drawing passes its final place, put in
    // at the end only if restoring it there is cheaper than moving.
    int saveX = -1, saveY = -1;
    bool saved = false;
    std::size_t saveAt = 0;
    Pen savedPen{};
    bool savedKnown = false;
    void offerSave();
};

// SGR from one rendition (known or not) to another, appended; the bytes it takes.
void appendSgr(std::string& out, const Pen& from, bool known, const Pen& to, int colors);
std::size_t sgrCost(const Pen& from, bool known, const Pen& to, int colors);

// cells.cpp: the frame as the terminal can show it. Normalises the columns `spans` name into
// `want`; the others keep what they hold.
void normaliseFrame(const ScreenBuffer& frame, const Picture& pic, bool utf8, CellGrid& want,
                    const std::vector<Span>& spans);
// Normalises cells [x0, x1) of row y again (a frame of the terminal's size); true if any of
// them changed.
bool normaliseCells(const ScreenBuffer& frame, int y, int x0, int x1, bool utf8, CellGrid& want);
// After a shift of cells in the picture, halves of wide characters left alone become unknown
// (in columns [x0, x1) of row y); true if there were any.
bool mendWideHalves(Picture& pic, int y, int x0 = 0, int x1 = 1 << 30);
// Terminals do not agree on what a shift does to a wide character at the edge of what it moves
// (the margins, the screen's edge, where cells are inserted or deleted): any within columns
// [x0, x1] of row y, both halves, becomes unknown, to be drawn again whole; true if there were
// any.
bool forgetWideNear(Picture& pic, int y, int x0, int x1);
// What cells a scroll or a shift brings in show: blanks in the current background where the
// terminal erases in it, otherwise nothing known.
Cell broughtIn(const Draw& d);

// scrolls.cpp: the scrolls the views announced, on the normalised frame as they moved the frame.
void moveByScrolls(const Draw& d, const ScreenBuffer& frame, CellGrid& want);
// Then, with the damaged rows normalised, on the terminal, in order, where each is the cheaper
// way; rows left to be drawn are marked changed. False if any was left undone.
bool applyScrolls(Draw& d, const ScreenBuffer& frame, CellGrid& want);
// Rows that moved without a scroll announced, found by comparison: made a scroll of a region.
void findMovedRows(Draw& d);
// Stretches of a row moved sideways: insert or delete characters.
void shiftInRows(Draw& d);

template <class Shown>
std::size_t Draw::mendCost(int y, int x0, int x1, Shown shown, std::size_t enough) const {
    std::size_t n = 0;
    int stretchEnd = -1;  // the column after the last wrong cell
    Pen pen = pic.pen;
    bool known = pic.penKnown;
    int attr = -1;  // the attribute `pen` is for, -1 none
    const Cell* row = &wanted(0, y);
    for (int x = x0; x < x1 && n <= enough; ++x) {
        const Cell& c = row[x];
        if (c == shown(x)) continue;
        if (stretchEnd < 0) {
            n = plus(n, cost(Cap::cup, y, x));
        } else if (stretchEnd != x) {
            // Across the right cells between: printed again in the same pen, or moved over.
            std::size_t again = 0;
            int i = stretchEnd;
            const auto reprint = [&](std::size_t bound) {
                for (; i < x && again < bound; ++i) {
                    const Cell& between = row[i];
                    again = between.attr == attr && !isTail(between) && !isLead(between)
                                ? again + cellBytes(between)
                                : never;
                }
            };
            reprint(params.leastAcross());
            if (i < x || again >= params.leastAcross()) {
                const int k = x - stretchEnd;
                const std::size_t over =
                    std::min({cost(Cap::hpa, x), cost(Cap::cuf, k),
                              caps.has(Cap::cuf1) ? k * caps[Cap::cuf1].size() : never});
                reprint(over);
                again = std::min(again, over);
            }
            n = plus(n, again);
        }
        // A blank in the background of the pen's attribute needs no change (penOf takes the
        // background and reversal from those bits alone).
        if (c.attr != attr &&
            !(attr >= 0 && known && isBlank(c) && ((c.attr ^ attr) & 0x70) == 0)) {
            const Pen to = penOf(c.attr);
            // A blank needs only its background.
            if (!(known && isBlank(c) && pen.bg == to.bg && pen.reverse == to.reverse)) {
                n = plus(n, penChangeCost(pen, known, to));
                pen = to, known = true, attr = c.attr;
            }
        }
        n = plus(n, cellBytes(c));
        stretchEnd = x + 1;
    }
    return n;
}

}  // namespace platform::writer
