/*
 * Feeds bytes to a libvterm screen and checks the result against a platform frame. A test builds
 * the model at the frame's size, feeds it and calls differenceFromFrame, which first reduces each
 * frame cell to what a terminal described by ShownAs can show, then compares text, colours and
 * attributes, and last the cursor. Cells are read from libvterm on demand, while cursor visibility
 * is tracked by a callback as bytes arrive.
 */
#pragma once
// libvterm as the terminal in tests: the writer's bytes go in, and what it shows is compared
// with the frame the bytes were made for, cell by cell, by rules worked out here apart from
// the writer.
#include <vterm.h>

#include <string>

#include "platform/cp437.h"
#include "platform/screen.h"
#include "platform/utf8.h"

namespace test_support {

class VtermModel {
public:
    explicit VtermModel(platform::Point size) : vt_(vterm_new(size.y, size.x)) {
        vterm_set_utf8(vt_, 1);
        screen_ = vterm_obtain_screen(vt_);
        // libvterm keeps the pointers to callbacks_ and to this object, so both must stay at one
        // address; that, and the single vterm_free, is why copying is deleted. The reset follows
        // the registration so that properties it sets reach prop.
        callbacks_.settermprop = &VtermModel::prop;
        vterm_screen_set_callbacks(screen_, &callbacks_, this);
        vterm_screen_reset(screen_, 1);
    }
    ~VtermModel() { vterm_free(vt_); }
    VtermModel(const VtermModel&) = delete;
    VtermModel& operator=(const VtermModel&) = delete;

    void feed(const std::string& bytes) { vterm_input_write(vt_, bytes.data(), bytes.size()); }
    void resize(platform::Point size) { vterm_set_size(vt_, size.y, size.x); }
    // What the model answered (to a DECRQM, say).
    std::string replies() {
        char buf[256];
        // Takes at most 256 bytes; a longer answer leaves its rest for the next call.
        const size_t n = vterm_output_read(vt_, buf, sizeof buf);
        return std::string(buf, n);
    }
    VTermScreenCell cell(int x, int y) const {
        VTermScreenCell c{};
        // VTermPos is row first, hence y before x.
        vterm_screen_get_cell(screen_, VTermPos{y, x}, &c);
        return c;
    }
    platform::Point cursor() const {
        VTermPos p{};
        vterm_state_get_cursorpos(vterm_obtain_state(vt_), &p);
        return {p.col, p.row};
    }
    bool cursorVisible = true;

private:
    static int prop(VTermProp prop, VTermValue* val, void* user) {
        if (prop == VTERM_PROP_CURSORVISIBLE)
            static_cast<VtermModel*>(user)->cursorVisible = val->boolean;
        return 1;
    }
    VTerm* vt_;
    VTermScreen* screen_;
    VTermScreenCallbacks callbacks_{};
};

// How the terminal was described to the writer, as far as the comparison needs it.
struct ShownAs {
    int colors = 16;   // 0, 8 or 16 and more
    bool utf8 = true;  // otherwise ASCII look-alikes
    bool canHideCursor = true;
};

namespace vterm_detail {

// Swaps bits 0 and 2, since the PC order has blue lowest and ANSI has red there, and keeps the
// brightness bit: 1 becomes 4, 12 becomes 9.
inline int ansiOf(int pc) {
    static constexpr int table[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    return table[pc & 7] + (pc & 8);
}

// The palette index, -1 for the terminal's default colour, or -2 for a direct RGB colour, which no
// expected value equals.
inline int indexOf(const VTermColor& c, bool fg) {
    if (fg ? VTERM_COLOR_IS_DEFAULT_FG(&c) : VTERM_COLOR_IS_DEFAULT_BG(&c)) return -1;
    return VTERM_COLOR_IS_INDEXED(&c) ? c.indexed.idx : -2;
}

}  // namespace vterm_detail

// The first cell (or the cursor) where the model does not show the frame; empty when it does.
inline std::string differenceFromFrame(const VtermModel& m, const platform::ScreenBuffer& f,
                                       const platform::CursorState& cur, const ShownAs& as) {
    using platform::Cell;
    using platform::charWidth;
    using platform::wideTail;
    using namespace vterm_detail;
    const int w = f.size().x, h = f.size().y;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            Cell c = f.at(x, y);
            const bool tailNext = x + 1 < w && f.at(x + 1, y).ch == wideTail;
            bool tail = false;
            if (c.ch == wideTail) {
                // A tail counts only beside the wide character it belongs to; an orphan is
                // expected as a blank. Without UTF-8 the wide character becomes a one-column
                // look-alike, so its tail is a blank too.
                tail = x > 0 && f.at(x - 1, y).ch != wideTail &&
                       charWidth(f.at(x - 1, y).ch) == 2 && as.utf8;
                if (!tail) c.ch = U' ', c.clearMarks();
            } else if (charWidth(c.ch) == 2 && (!tailNext || !as.utf8)) {
                c.ch = as.utf8 ? U' ' : static_cast<unsigned char>(platform::unicodeToAscii(c.ch));
                c.clearMarks();
            } else if (!as.utf8) {
                c.ch = static_cast<unsigned char>(platform::unicodeToAscii(c.ch));
            }
            if (!as.utf8) c.clearMarks();
            const VTermScreenCell v = m.cell(x, y);
            const std::string where = "cell " + std::to_string(x) + "," + std::to_string(y);
            if (tail) {
                // libvterm marks the right half with all bits set. Colours are checked on the left
                // half only.
                if (v.chars[0] != 0xFFFFFFFFu)
                    return where + ": not the right half of a wide character";
                continue;
            }
            const bool blank = c.ch == U' ' && c.mark0 == 0;
            if (blank) {
                // An erased cell reads as 0 and a written space as U' '; both look the same.
                if (v.chars[0] != 0 && v.chars[0] != U' ') return where + ": not blank";
            } else {
                if (v.chars[0] != c.ch)
                    return where + ": char " + std::to_string(v.chars[0]) + " not " +
                           std::to_string(c.ch);
                const auto marks = c.marks();
                // Marks follow the base character in chars, so marks[0] is matched with chars[1].
                // After a real first mark, an empty second one must read 0.
                for (int i = 0; i < 2; ++i)
                    if (v.chars[i + 1] != marks[i] && !(marks[i] == 0 && (i == 0 || marks[0] == 0)))
                        return where + ": marks differ";
            }
            // Attribute 0x1F is foreground 15 on background 1: with 16 colours it expects 15 on 4,
            // with 8 colours bold 7 on 4, and without colour the defaults in bold.
            const int fg = c.attr & 15, bg = (c.attr >> 4) & 7;
            int wantFg = -1, wantBg = -1;
            bool bold = false, reverse = false;
            if (as.colors >= 16)
                wantFg = ansiOf(fg), wantBg = ansiOf(bg);
            else if (as.colors == 8)
                wantFg = ansiOf(fg & 7), wantBg = ansiOf(bg), bold = fg & 8;
            else
                reverse = bg == 7, bold = (fg & 8) && fg != 8;
            if (indexOf(v.bg, false) != wantBg)
                return where + ": background " + std::to_string(indexOf(v.bg, false)) + " not " +
                       std::to_string(wantBg);
            if (static_cast<bool>(v.attrs.reverse) != reverse) return where + ": reverse differs";
            // Foreground, bold and blink do not show on a space, so only its background and
            // reverse count.
            if (blank) continue;
            if (indexOf(v.fg, true) != wantFg)
                return where + ": foreground " + std::to_string(indexOf(v.fg, true)) + " not " +
                       std::to_string(wantFg);
            if (static_cast<bool>(v.attrs.bold) != bold) return where + ": bold differs";
            if (static_cast<bool>(v.attrs.blink) != ((c.attr & 0x80) != 0))
                return where + ": blink differs";
        }
    }
    // A cursor outside the screen is hidden.
    if (cur.visible && cur.pos.x >= 0 && cur.pos.y >= 0 && cur.pos.x < w && cur.pos.y < h) {
        if (!m.cursorVisible) return "cursor hidden";
        if (!(m.cursor() == cur.pos))
            return "cursor at " + std::to_string(m.cursor().x) + "," + std::to_string(m.cursor().y);
    } else if (m.cursorVisible && as.canHideCursor) {
        // Where the terminal cannot hide its cursor, a cursor that should be hidden is accepted at
        // whatever position it has.
        return "cursor shown";
    }
    return {};
}

}  // namespace test_support
