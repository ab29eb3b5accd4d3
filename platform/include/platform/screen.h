#pragma once
// Cells as on the PC colour text screen, the application's cell grid, and a row buffer for
// views to compose a line before writing it.
#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <memory>
#include <new>
#include <string_view>
#include <vector>

#include "platform/geometry.h"
#include "platform/text_stepper.h"

namespace platform {

// A cell holds a Unicode character; the byte calls below draw code-page-437 bytes as their
// glyphs. A wide character takes two cells: its own, then one holding `wideTail`. Up to two
// combining marks drawn with the character are kept (`mark0`, then `mark1`; 0 where there is
// none); further ones are not shown, nor are marks from beyond the first two planes (the
// variation selectors and tags of plane 14, which show nothing themselves).
//
// One 64-bit word: the screen buffer and the terminal writer compare cells by the hundred
// thousand per update and move a window's rows of them at a scroll, and at 8 bytes a row of
// them takes half the cache it took at 16.
struct Cell {
    std::uint64_t ch : 21 = U' ';
    std::uint64_t attr : 8 = 0x07;
    std::uint64_t mark0 : 17 = 0;
    std::uint64_t mark1 : 17 = 0;
    std::uint64_t unused : 1 = 0;  // named, so that equality compares no indeterminate bit

    // The first mark a cell cannot hold.
    static constexpr char32_t markLimit = 0x20000;

    std::array<char32_t, 2> marks() const {
        return {static_cast<char32_t>(mark0), static_cast<char32_t>(mark1)};
    }
    bool hasMarks() const { return (mark0 | mark1) != 0; }
    void clearMarks() { mark0 = mark1 = 0; }
    // Adds a mark after those held; false if there is no room for it.
    bool addMark(char32_t m) {
        if (m == 0) return true;
        if (m >= markLimit) return false;
        if (mark0 == 0)
            mark0 = m;
        else if (mark1 == 0)
            mark1 = m;
        else
            return false;
        return true;
    }
    friend bool operator==(const Cell& a, const Cell& b) {
        return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
    }
};
static_assert(sizeof(Cell) == 8);

// The right half of a wide character; never a character of its own.
inline constexpr char32_t wideTail = 0x110000;

// A cell showing a code-page-437 byte's glyph.
Cell byteCell(std::uint8_t byte, std::uint8_t attr);

// Where the terminal cursor stands, shown or hidden; a hidden one marks the focus for screen
// readers and magnifiers. A position off the screen leaves a hidden cursor wherever it is.
struct CursorState {
    Point pos{-1, -1};
    bool visible = false;
    bool block = false;  // insert-cursor state: a full block instead of an underline
    friend bool operator==(const CursorState&, const CursorState&) = default;
};

// The columns [x0, x1) of a row; empty where x0 >= x1.
struct Span {
    int x0 = 0, x1 = 0;
    bool empty() const { return x0 >= x1; }
    // The least span holding both; an empty one holds nothing.
    Span joined(const Span& o) const {
        if (empty()) return o;
        if (o.empty()) return *this;
        return {std::min(x0, o.x0), std::max(x1, o.x1)};
    }
    friend bool operator==(const Span&, const Span&) = default;
};

// Cells row by row, each row contiguous. A scroll of whole rows moves only which row stands
// where: moving the cells of a window's text a line would copy some 27 kB. Each row also has
// room to slide: a scroll of most of its columns moves where the row starts, and puts back the
// few beside, so that a window's text scrolled sideways a column a key is not copied at each.
class CellGrid {
public:
    void assign(Point size, const Cell& fill) {
        w_ = std::max(0, size.x);
        const int h = std::max(0, size.y);
        pitch_ = static_cast<std::size_t>(w_) + slideRoom;
        // A fresh vector, so a smaller grid gives back what a larger one took.
        cells_ = std::vector<Cell>(pitch_ * static_cast<std::size_t>(h), fill);
        starts_.resize(static_cast<std::size_t>(h));
        for (int y = 0; y < h; ++y)
            starts_[y] = static_cast<std::size_t>(y) * pitch_ + slideRoom / 2;
    }
    // The same rows in the same order as `other`.
    void assignRows(const CellGrid& other) {
        assign({other.w_, other.height()}, Cell{});
        for (int y = 0; y < height(); ++y) std::copy(other.row(y), other.row(y) + w_, row(y));
    }
    int width() const { return w_; }
    int height() const { return static_cast<int>(starts_.size()); }
    Cell* row(int y) { return cells_.data() + starts_[y]; }
    const Cell* row(int y) const { return cells_.data() + starts_[y]; }
    Cell& at(int x, int y) { return row(y)[x]; }
    const Cell& at(int x, int y) const { return row(y)[x]; }
    // Columns [x0, x1) of rows [top, bottom) moved by dy (< 0: up): what stood at y - dy
    // stands at y; the cells the move brings in are stale, for the caller to fill. Where the
    // columns are most of the row, the rows are moved whole and the few beside put back.
    void moveRows(int top, int bottom, int dy, int x0, int x1) {
        const int width = x1 - x0, beside = w_ - width;
        if (beside * 4 > w_) {
            const auto rowAt = [&](int y) { return row(y) + x0; };
            if (dy < 0)
                for (int y = top; y < bottom + dy; ++y)
                    std::copy(rowAt(y - dy), rowAt(y - dy) + width, rowAt(y));
            else
                for (int y = bottom - 1; y >= top + dy; --y)
                    std::copy(rowAt(y - dy), rowAt(y - dy) + width, rowAt(y));
            return;
        }
        keepBeside(top, bottom, x0, x1);
        const auto first = starts_.begin() + top, last = starts_.begin() + bottom;
        std::rotate(first, dy < 0 ? first - dy : last - dy, last);
        putBesideBack(top, bottom, x0, x1);
    }
    // Columns [x0, x1) of rows [top, bottom) moved by dx (< 0: left) within those columns:
    // what stood at x - dx stands at x; the cells the move brings in are stale, for the
    // caller to fill. Where the columns are most of the row, each row slides whole and the few
    // beside are put back.
    void moveColumns(int top, int bottom, int x0, int x1, int dx) {
        const int width = x1 - x0, k = dx < 0 ? -dx : dx;
        if ((w_ - width) * 4 > w_ || static_cast<std::size_t>(k) > slideRoom / 2) {
            for (int y = top; y < bottom; ++y) {
                Cell* c = row(y) + x0;
                if (dx < 0)
                    std::copy(c - dx, c + width, c);
                else
                    std::copy_backward(c, c + width - dx, c + width);
            }
            return;
        }
        // The columns the move does not write keep their cells, as a copy would leave them.
        const int to0 = dx < 0 ? x0 : x0 + k, to1 = dx < 0 ? x1 - k : x1;
        keepBeside(top, bottom, to0, to1);
        const std::size_t by = static_cast<std::size_t>(k);
        for (int y = top; y < bottom; ++y) {
            std::size_t offset = starts_[y] % pitch_;
            const std::size_t slot = starts_[y] - offset;
            Cell* const base = cells_.data() + slot;
            // Out of room on that side: the row goes to the other end of its slot, once every
            // so many columns.
            if (dx < 0 && offset + by > slideRoom) {
                std::copy(base + offset, base + offset + w_, base);
                offset = 0;
            } else if (dx > 0 && offset < by) {
                std::copy_backward(base + offset, base + offset + w_, base + slideRoom + w_);
                offset = slideRoom;
            }
            starts_[y] = slot + (dx < 0 ? offset + by : offset - by);
        }
        putBesideBack(top, bottom, to0, to1);
    }
    // Every cell set to c.
    void fill(const Cell& c) { std::fill(cells_.begin(), cells_.end(), c); }

private:
    // Cells a row may slide each way before it is copied to the other end of its slot.
    static constexpr std::size_t slideRoom = 32;

    // The columns outside [x0, x1) of rows [top, bottom), kept while the rows move.
    void keepBeside(int top, int bottom, int x0, int x1) {
        const int beside = w_ - (x1 - x0);
        kept_.resize(static_cast<std::size_t>(beside) * (bottom - top));
        Cell* keep = kept_.data();
        for (int y = top; y < bottom; ++y, keep += beside) {
            copyFew(row(y), x0, keep);
            copyFew(row(y) + x1, w_ - x1, keep + x0);
        }
    }
    void putBesideBack(int top, int bottom, int x0, int x1) {
        const int beside = w_ - (x1 - x0);
        const Cell* k = kept_.data();
        for (int y = top; y < bottom; ++y, k += beside) {
            copyFew(k, x0, row(y));
            copyFew(k + x0, beside - x0, row(y) + x1);
        }
    }
    // The cells beside are a window's frame, a cell or two: a call to copy them costs more
    // than the copy.
    static void copyFew(const Cell* from, int n, Cell* to) {
        if (n > 4) {
            std::copy(from, from + n, to);
            return;
        }
        switch (n) {
            case 4: to[3] = from[3]; [[fallthrough]];
            case 3: to[2] = from[2]; [[fallthrough]];
            case 2: to[1] = from[1]; [[fallthrough]];
            case 1: to[0] = from[0]; [[fallthrough]];
            default: break;
        }
    }

    int w_ = 0;
    std::size_t pitch_ = slideRoom;  // cells from one row's slot to the next
    std::vector<Cell> cells_;
    std::vector<std::size_t> starts_;  // where each row's cells begin
    std::vector<Cell> kept_;           // scratch: the columns a move leaves in place
};

class ScreenBuffer {
public:
    explicit ScreenBuffer(Point size = {80, 25}) { resize(size); }
    // A new size: every cell blank and damaged.
    void resize(Point size);
    Point size() const { return size_; }
    const Cell& at(int x, int y) const { return cells_.at(x, y); }
    // For writing a cell in place: it counts as damaged, changed or not.
    Cell& at(int x, int y) {
        damage(y, x, x + 1);
        return cells_.at(x, y);
    }
    void put(int x, int y, Cell c) {
        ++written_;
        Cell& old = cells_.at(x, y);
        if (old == c) return;
        old = c;
        damage(y, x, x + 1);
    }
    // Cells [x, x + n) of row y (all on the screen) from src, as put() writes them one by one,
    // with the row's damage widened once.
    void putRun(int x, int y, int n, const Cell* src) {
        written_ += static_cast<std::size_t>(std::max(n, 0));
        Cell* row = &cells_.at(x, y);
        // Compared from both ends; what lies from the first change to the last is copied whole.
        int first = 0;
        while (first < n && row[first] == src[first]) ++first;
        if (first >= n) return;
        int last = n - 1;
        while (row[last] == src[last]) --last;
        std::copy(src + first, src + last + 1, row + first);
        damage(y, x + first, x + last + 1);
    }
    // Cells written by views since the last flush, whether or not they changed.
    std::size_t written() const { return written_; }
    void resetWritten() { written_ = 0; }

    // The damage record: per row, the columns whose cells changed since the record was last
    // cleared (after the frame went to the terminal). A reader that took the frame before the
    // last clear and sees `damageSerial()` one higher has been told every change; a larger step
    // means a frame was missed.
    Span damaged(int y) const { return damage_[static_cast<std::size_t>(y)]; }
    bool anyDamage() const { return anyDamage_; }
    std::uint32_t damageSerial() const { return damageSerial_; }
    void clearDamage();

    // A view's contents moved: the cells of `area` move by `delta` (rows or columns, not both),
    // the view redraws the whole area next, and the writer may move them on the terminal too.
    // What the move leaves behind counts as damaged until it is drawn, damage from before moves
    // along, and the move is kept (in order) for the writer among the scrolls below.
    void scroll(const Rect& area, Point delta);
    struct Scroll {
        Rect area;
        Point delta;
        friend bool operator==(const Scroll&, const Scroll&) = default;
    };
    // The scrolls since the damage was last cleared, oldest first, and how many were made in
    // all (forgotten ones too), so that a reader of the frame who took some already can tell
    // which are new.
    const std::vector<Scroll>& scrolls() const { return scrolls_; }
    std::uint32_t scrollsMade() const { return scrollsMade_; }
    // More scrolls between two frames are forgotten (their areas damaged whole).
    static constexpr std::size_t maxScrolls = 8;
    void damage(int y, int x0, int x1) {
        Span& d = damage_[static_cast<std::size_t>(y)];
        if (d.empty())
            d = {x0, x1};
        else
            d = {std::min(d.x0, x0), std::max(d.x1, x1)};
        anyDamage_ = true;
    }

private:
    Point size_;
    CellGrid cells_;
    void damageArea(const Rect& r) {
        for (int y = r.a.y; y < r.b.y; ++y) damage(y, r.a.x, r.b.x);
    }
    std::vector<Span> damage_;
    std::vector<Span> movedDamage_;  // scratch for scroll()
    std::vector<Scroll> scrolls_;
    std::uint32_t scrollsMade_ = 0;
    bool anyDamage_ = false;
    std::uint32_t damageSerial_ = 0;
    std::size_t written_ = 0;
};

// A row of cells. Strings with ~hot~ letters toggle between two attributes at each tilde.
// Cells nothing was drawn in are blanks of attribute 0x07; they are made only as far as a
// drawing or a reading reaches, so a short row does not pay for the longest.
class DrawBuffer {
public:
    static constexpr int maxWidth = 1024;
    DrawBuffer() = default;
    DrawBuffer(const DrawBuffer& o) { copyFrom(o); }
    DrawBuffer& operator=(const DrawBuffer& o) {
        if (this != &o) made_ = 0, copyFrom(o);
        return *this;
    }
    void moveChar(int indent, std::uint8_t ch, std::uint8_t attr, int count);
    void moveStr(int indent, std::string_view s, std::uint8_t attr);
    void moveCStr(int indent, std::string_view s, std::uint8_t attr, std::uint8_t hotAttr);
    void moveBuf(int indent, const Cell* src, int count);
    void putChar(int indent, std::uint8_t ch);
    // A Unicode character taking `width` cells (1 or 2), in the attribute the cell has; a wide
    // one without room for its right half shows as a blank. Width 0 adds a combining mark to
    // the character in that cell (the left half of a wide one); marks beyond two are dropped.
    void putUnicode(int indent, char32_t ch, int width = 1);
    // A text of either kind (text_stepper.h), from its `skip`-th cell on, in at most `width`
    // cells from `indent`; a wide character cut by either end shows as a blank. An `attr` of 0
    // keeps the cells' attributes. Returns the cells drawn.
    int moveText(TextKind kind, int indent, std::string_view s, std::uint8_t attr,
                 int width = maxWidth, int skip = 0);
    void putAttribute(int indent, std::uint8_t attr);
    // The first `count` cells.
    const Cell* cells(int count) const {
        ready(count);
        return first();
    }
    const Cell* data() const { return cells(maxWidth); }
    Cell* data() {
        ready(maxWidth);
        return first();
    }
    Cell& operator[](int i) { return at(i); }

private:
    // Cells [made_, n) made blank.
    void ready(int n) const {
        if (n <= made_) return;
        n = std::min(n, maxWidth);
        std::uninitialized_fill(first() + made_, first() + n, Cell{});
        made_ = n;
    }
    Cell& at(int i) {
        ready(i + 1);
        return first()[i];
    }
    Cell* first() const { return std::launder(reinterpret_cast<Cell*>(storage_)); }
    void copyFrom(const DrawBuffer& o) {
        ready(o.made_);
        std::copy(o.first(), o.first() + o.made_, first());
    }
    mutable int made_ = 0;
    alignas(Cell) mutable unsigned char storage_[maxWidth * sizeof(Cell)];
};

// Length of a ~hot~ string as drawn (without its tildes).
int cstrLen(std::string_view s);
// The hot letter of a ~hot~ string, upper-cased; 0 when it has none.
char hotKey(std::string_view s);

}  // namespace platform
