/*
 * Simulates a small text editor so that a screen writer can be fed realistic sequences of frames.
 * A step applies one random action to the windows, the dialog or the cursor, and queues a scroll
 * when the front window's view shifts. Rendering hands the queued scrolls to the caller's buffer,
 * paints the whole scene from back to front into a private buffer, and copies it over, filling in
 * the cursor as well. Several steps may come before one render, as the queue is kept until then.
 * The last window in the list is the front one: it takes the edits and places the cursor.
 */
#pragma once
// A desktop of overlapping editor windows and dialogs as frames for the writer, changed by
// random actions of a user, each seed the same every run.
#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "platform/screen.h"
#include "platform/utf8.h"

namespace test_support {

using platform::byteCell;
using platform::Cell;
using platform::charWidth;
using platform::CursorState;
using platform::Point;
using platform::Rect;
using platform::ScreenBuffer;
using platform::wideTail;

// Bounds are half open. The fields top and left say how far the text is scrolled, and col is an
// index into the characters of the current line, which may equal its length.
struct Window {
    Rect r;
    std::vector<std::u32string> lines;
    int top = 0, left = 0, line = 0, col = 0;
    // The area inside the one-cell frame: {0, 0, 20, 5} gives {1, 1, 19, 4}, which is 18 columns
    // by 3 rows.
    Rect text() const { return {{r.a.x + 1, r.a.y + 1}, {r.b.x - 1, r.b.y - 1}}; }
};

// Frames are composed apart and then written into the frame cell by cell, as views write
// them, so the frame's damage record names what changed; a window that scrolls says so, as
// views do (and now and then a scroll is announced that did not happen, which must not show).
class WriterScene {
public:
    // `resizes`: the terminal may change its size too; `wide`: wide characters in the text
    // and the dialog.
    explicit WriterScene(unsigned seed, Point size, bool resizes = true, bool wide = true)
        : rng_(seed), size_(size), resizes_(resizes), wide_(wide) {
        for (int i = 0; i < 3; ++i) addWindow();
    }
    Point size() const { return size_; }

    void step() {
        Window& w = windows_.back();
        // Typing has four of the fifteen numbers and so is the most frequent action; 14 falls to
        // the default. Actions that move the cursor or edit a line call follow afterwards, to
        // bring the view back to the cursor.
        switch (pick(15)) {
            case 0:
            case 1:
            case 2:
            case 3:
                typeChar(w);
                follow(w);
                break;
            case 4:
                deleteChar(w);
                follow(w);
                break;
            case 5:
            case 6:
                // A window gets 60 lines and none is removed, so the upper bound is not below 0
                // and the index stays valid.
                w.line = std::clamp(w.line + (pick(2) ? 1 : -1), 0,
                                    static_cast<int>(w.lines.size()) - 1);
                follow(w);
                break;
            case 7:
                w.line = std::clamp(w.line + (pick(2) ? 1 : -1) * (w.r.b.y - w.r.a.y - 2), 0,
                                    static_cast<int>(w.lines.size()) - 1);
                follow(w);
                break;
            case 8: moveWindow(w); break;
            // The rearmost window goes to the end of the list and so becomes the front one: A, B,
            // C turns into B, C, A.
            case 9: std::rotate(windows_.begin(), windows_.begin() + 1, windows_.end()); break;
            case 10: dialog_ = !dialog_; break;
            case 11:
                // The new size is 20 to 109 columns by 5 to 34 rows. Windows keep their places, so
                // they may now reach past the screen.
                if (pick(8) == 0 && resizes_) size_ = {20 + pick(90), 5 + pick(30)};
                break;
            case 12:
                blockCursor_ = !blockCursor_;
                if (pick(4) == 0) cursorShown_ = !cursorShown_;
                break;
            case 13:
                if (pick(3) == 0) {  // a scroll that did not happen
                    // The area begins on the screen but may end beyond it, and the distance is -4
                    // to 4 along one axis, 0 included.
                    const int x = pick(size_.x), y = pick(size_.y);
                    pending_.push_back({Rect(x, y, x + 1 + pick(size_.x), y + 1 + pick(size_.y)),
                                        pick(2) ? Point{pick(9) - 4, 0} : Point{0, pick(9) - 4}});
                } else {  // along the line, past the window's edges
                    // The jump can go past the end of the line; follow brings the column back to
                    // the line's length.
                    w.col = std::max(0, w.col + (pick(2) ? 1 : -1) * (1 + pick(30)));
                    follow(w);
                }
                break;
            default: splash_ = pick(3) == 0 ? 0 : 1 + pick(40); break;
        }
    }

    void render(ScreenBuffer& out, CursorState& cur) {
        // Queued scrolls were measured on the old size, so they are dropped when the size changes.
        if (!(out.size() == size_)) out.resize(size_), pending_.clear();
        // Scrolls go first and the full set of cells after them, so the frame ends equal to the
        // composed one whatever a scroll did, a false one included.
        for (const ScreenBuffer::Scroll& p : pending_) out.scroll(p.area, p.delta);
        pending_.clear();
        ScreenBuffer& s = composed_;
        s.resize(size_);
        compose(s, cur);
        for (int y = 0; y < size_.y; ++y)
            for (int x = 0; x < size_.x; ++x) out.put(x, y, s.at(x, y));
    }

private:
    // Later layers cover earlier ones: background, the top and bottom lines, windows, dialog,
    // scattered cells. The cursor follows the same order, so an open dialog takes it from the
    // front window.
    void compose(ScreenBuffer& s, CursorState& cur) const {
        const int W = size_.x, H = size_.y;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) s.at(x, y) = byteCell(0xB1, 0x71);
        for (int x = 0; x < W; ++x) s.at(x, 0) = {U' ', 0x70}, s.at(x, H - 1) = {U' ', 0x70};
        put(s, 2, 0, U"File  Edit  Search", 0x70);
        put(s, 1, H - 1, U"F2 Save  F3 Open", 0x70);
        cur = {};
        for (std::size_t i = 0; i < windows_.size(); ++i)
            drawWindow(s, windows_[i], i + 1 == windows_.size(), cur);
        if (dialog_) {
            // The dialog is always 30x7, so on a narrow screen it reaches past the edge: at 20
            // columns it spans 5 to 35. The helpers clip it.
            Rect d{{W / 4, H / 3}, {W / 4 + 30, H / 3 + 7}};
            for (int y = d.a.y; y < d.b.y; ++y)
                for (int x = d.a.x; x < d.b.x; ++x) set(s, x, y, {U' ', 0x70});
            put(s, d.a.x + 2, d.a.y + 2, wide_ ? U"Save changes? é漢字" : U"Save changes? é", 0x70);
            put(s, d.a.x + 4, d.a.y + 5, U" Yes ", 0x2F);
            // The shadow is two columns on the right, starting a row lower, and one row below,
            // starting two columns in. The corner cells are shaded twice, which changes nothing as
            // the attribute is fixed.
            for (int y = d.a.y + 1; y <= d.b.y; ++y)
                for (int x = d.b.x; x < d.b.x + 2; ++x) shade(s, x, y);
            for (int x = d.a.x + 2; x < d.b.x + 2; ++x) shade(s, x, d.b.y);
            cur = {{d.a.x + 5, d.a.y + 5}, true, false};
        }
        for (int i = 0; i < splash_; ++i) {  // attribute mixes: blink, bright, dark grey
            // The places depend just on the count and the screen size, so they stay put until one
            // of these changes. With splash_ 2 on 80x25, cell 0 is at {62, 0} and cell 1 at {61,
            // 4} with attribute 0x27. The remainders keep both coordinates on the screen, so no
            // clipping is needed.
            int x = static_cast<int>((i * 7919u + splash_ * 31u) % W),
                y = static_cast<int>((i * 104729u) % H);
            s.at(x, y) = {static_cast<char32_t>('a' + i % 26),
                          static_cast<std::uint8_t>((i * 37 + splash_) & 0xFF)};
        }
        // Shape and hiding are applied last, so they hold for the dialog's cursor as well as the
        // window's.
        if (cur.visible) cur.block = blockCursor_, cur.visible = cursorShown_;
    }

    // Gives 0 to n - 1, so n must be above 0. A plain remainder is used because the generator's
    // output is fixed by the standard, while that of the library's distributions may differ
    // between implementations.
    int pick(int n) { return static_cast<int>(rng_() % static_cast<unsigned>(n)); }
    char32_t randomChar() {
        // Of 40 draws one gives an ideograph, one a kana and three a space. Without wide
        // characters those first two become spaces as well.
        int k = pick(40);
        if (k == 0 && wide_) return 0x4E00 + pick(500);  // wide
        if (k == 1 && wide_) return 0x3042 + pick(50);   // wide kana
        if (k < 5) return U' ';
        return static_cast<char32_t>('a' + pick(26));
    }
    void addWindow() {
        Window w;
        // On 80x25 the width is 20 to 79 and the height 5 to 23, and the position keeps the window
        // between the top and bottom lines. The lower limit of 1 keeps pick from dividing by zero
        // on small screens, where a window may not fit.
        int ww = 20 + pick(std::max(1, size_.x - 20)), wh = 5 + pick(std::max(1, size_.y - 6));
        int x = pick(std::max(1, size_.x - ww)), y = 1 + pick(std::max(1, size_.y - wh - 1));
        w.r = {{x, y}, {x + ww, y + wh}};
        for (int i = 0; i < 60; ++i) {
            std::u32string line;
            int n = pick(70);
            for (int j = 0; j < n; ++j) line += randomChar();
            // The mark goes in the middle; in a line of one character that is index 0, so a mark
            // may also start a line.
            if (pick(5) == 0 && !line.empty())
                line.insert(line.size() / 2, 1, U'\u0301');  // a combining mark
            w.lines.push_back(line);
        }
        windows_.push_back(w);
    }
    void follow(Window& w) {
        const int rows = w.r.b.y - w.r.a.y - 2, cols = w.r.b.x - w.r.a.x - 2;
        const Point was{w.left, w.top};
        if (w.line < w.top) w.top = w.line;
        if (w.line >= w.top + rows) w.top = w.line - rows + 1;
        // The column is cut to the line's length before the sideways check, since moving to a
        // shorter line may itself require scrolling left.
        w.col = std::min(w.col, static_cast<int>(w.lines[w.line].size()));
        if (w.col < w.left) w.left = w.col;
        if (w.col >= w.left + cols) w.left = w.col - cols + 1;
        if (!(was == Point{w.left, w.top}))
            pending_.push_back({w.text(), {was.x - w.left, was.y - w.top}});
    }
    void typeChar(Window& w) {
        std::u32string& l = w.lines[w.line];
        w.col = std::min(w.col, static_cast<int>(l.size()));
        l.insert(l.begin() + w.col, randomChar());
        ++w.col;
    }
    void deleteChar(Window& w) {
        std::u32string& l = w.lines[w.line];
        // Removes the character before the cursor. At column 0 nothing happens; lines are not
        // joined.
        if (w.col > 0 && w.col <= static_cast<int>(l.size())) l.erase(l.begin() + --w.col);
    }
    void moveWindow(Window& w) {
        // Up to two columns and one row either way, with no limit, so a window may drift partly or
        // wholly off the screen.
        const int dx = pick(5) - 2, dy = pick(3) - 1;
        w.r.a.x += dx, w.r.b.x += dx, w.r.a.y += dy, w.r.b.y += dy;
    }
    void set(ScreenBuffer& s, int x, int y, Cell c) const {
        // Windows and the dialog may lie outside the screen, so the range is checked here before
        // the buffer is touched.
        if (x >= 0 && y >= 0 && x < size_.x && y < size_.y) s.at(x, y) = c;
    }
    void shade(ScreenBuffer& s, int x, int y) const {
        if (x >= 0 && y >= 0 && x < size_.x && y < size_.y) s.at(x, y).attr = 0x08;
    }
    // Text from x on, its first `skip` cells left out, wide characters taking two cells (a
    // blank where an end cuts one); returns the column after it.
    int put(ScreenBuffer& s, int x, int y, std::u32string_view text, std::uint8_t attr,
            int limit = 1 << 20, int skip = 0) const {
        const int start = x;
        // Starting to the left of the real column lets the skipped cells fall before start. For a
        // letter, a wide character and b at column 5 with skip 2, x runs from 3: the letter is
        // dropped, the wide one at 4 leaves a blank in 5, and b lands in 6.
        x -= skip;
        for (char32_t ch : text) {
            const int width = charWidth(ch);
            if (width == 0) {
                // A mark takes no column and is stored in the cell just drawn. If that cell was
                // skipped, the mark is dropped with it. This comes before the limit check so that
                // the character in the last column still gets its mark.
                if (x > start && x > 0 && x <= limit && x - 1 < size_.x && y >= 0 && y < size_.y)
                    s.at(x - 1, y).mark0 = ch;
                continue;
            }
            if (x >= limit) break;
            if (x + width <= start) {
                x += width;
                continue;
            }
            // With limit 10 a wide character at column 9 would end at 11, so a blank is drawn and
            // the next line adds no right half.
            if (x < start || x + width > limit)
                set(s, std::max(x, start), y, {U' ', attr});  // cut by an end
            else
                set(s, x, y, {ch, attr});
            if (width == 2 && x + 1 < limit && x >= start) set(s, x + 1, y, {wideTail, attr});
            x += width;
        }
        return x;
    }
    void drawWindow(ScreenBuffer& s, const Window& w, bool active, CursorState& cur) const {
        const std::uint8_t frame = active ? 0x1F : 0x17;
        for (int y = w.r.a.y; y < w.r.b.y; ++y)
            for (int x = w.r.a.x; x < w.r.b.x; ++x) {
                bool edge = y == w.r.a.y || y == w.r.b.y - 1 || x == w.r.a.x || x == w.r.b.x - 1;
                set(s, x, y,
                    {edge ? (y == w.r.a.y || y == w.r.b.y - 1 ? U'═' : U'║') : U' ',
                     edge ? frame : std::uint8_t{0x1E}});
            }
        // The scroll bar replaces the right side of the frame between the corners, so it must be
        // drawn after the frame.
        for (int y = w.r.a.y + 1; y < w.r.b.y - 1; ++y) set(s, w.r.b.x - 1, y, {U'▒', 0x31});
        const int rows = w.r.b.y - w.r.a.y - 2;
        // The limit is the right frame column itself, which is excluded, so long lines stop before
        // the frame.
        for (int i = 0; i < rows && w.top + i < static_cast<int>(w.lines.size()); ++i)
            put(s, w.r.a.x + 1, w.r.a.y + 1 + i, w.lines[w.top + i], 0x1E, w.r.b.x - 1, w.left);
        std::u32string pos;
        // The position is shown counting from 1, so the start of the text reads 1:1.
        for (char c : std::to_string(w.line + 1) + ":" + std::to_string(w.col + 1))
            pos += static_cast<char32_t>(c);
        put(s, w.r.a.x + 2, w.r.b.y - 1, pos, frame);
        // The cursor is placed relative to the scrolled text: with the left edge at 10, col 25 and
        // left 20, it stands in column 10 + 1 + 5 = 16.
        if (active)
            cur = {{w.r.a.x + 1 + w.col - w.left, w.r.a.y + 1 + w.line - w.top}, true, false};
    }

    std::mt19937 rng_;
    Point size_;
    bool resizes_;
    bool wide_;
    std::vector<Window> windows_;
    std::vector<ScreenBuffer::Scroll> pending_;  // announced for the next frame
    // Kept between frames but painted over completely each time, so nothing of the previous frame
    // remains in it.
    ScreenBuffer composed_;
    bool dialog_ = false, blockCursor_ = false, cursorShown_ = true;
    // Both the number of scattered cells and part of the formula for their places and colours.
    int splash_ = 0;
};

}  // namespace test_support
