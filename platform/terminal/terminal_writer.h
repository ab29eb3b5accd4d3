#pragma once
// The terminal writer: from what the terminal shows now and the next frame, the bytes that turn
// one into the other, chosen by cost. A pure function over its own picture of the terminal: no
// I/O, no globals; the backend writes what it returns.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/screen.h"

namespace platform {

// What the terminal can do, from its terminfo description (padding already removed). An empty
// string is a capability the terminal lacks. `param` expands a parameterised string (tparm).
struct TerminalCaps {
    std::string cup, hpa, vpa, cub, cuf, cuu, cud, cub1, cuf1, cuu1, cud1, cr;
    std::string el, ech, ich, ich1, dch, dch1, csr, ind, ri, indn, rin, sc, rc, clear;
    std::string civis, cnorm, cvvis, cursorShape;  // cursorShape: Ss
    bool bce = false;                              // erased cells take the current background
    bool autoMargin = true;                        // am
    bool eatsNewline = true;  // xenl: writing the last column leaves the wrap pending
    int colors = 0;           // 0 monochrome, 8 (bright foregrounds bold), 16 or more
    bool utf8 = true;         // otherwise ASCII look-alikes
    std::string (*param)(const std::string& cap, int p1, int p2) = nullptr;
};

// What the writer may leave set on the terminal between updates, each with fixed bytes that
// undo it whatever the terminal's size and state. release() undoes every entry (as the
// description says where it can); the fatal-signal reset sends them all blind (blindReset), so
// a mode added here cannot be left out of either.
enum class WriterMode { rendition, scrollRegion, margins, marginsMode };
struct WriterModeUndo {
    WriterMode mode;
    const char* name;
    const char* undo;
};
inline constexpr WriterModeUndo writerModes[] = {
    {WriterMode::rendition, "rendition", "\x1b[0m"},            // SGR 0
    {WriterMode::scrollRegion, "scroll region", "\x1b[r"},      // DECSTBM: the whole screen
    {WriterMode::margins, "left and right margins", "\x1b[s"},  // DECSLRM: the whole width
    // DECLRMM off; while it was off already, the CSI s above only saved the cursor.
    {WriterMode::marginsMode, "left and right margin mode", "\x1b[?69l"},
};

class TerminalWriter {
public:
    explicit TerminalWriter(TerminalCaps caps);

    // The terminal's size; its contents count as unknown afterwards.
    void resize(Point size);
    // The terminal's contents, cursor and modes are unknown (a redraw, a resume).
    void invalidate();
    // The terminal has said it has left and right margins (DECLRMM): they may be used.
    void allowMargins(bool on) { marginsAllowed_ = on; }
    bool marginsAllowed() const { return marginsAllowed_; }

    // The bytes that make the terminal show `frame` with `cursor`. A hidden cursor on the screen
    // is moved to its place as well; off the screen it stays where the drawing leaves it.
    std::string update(const ScreenBuffer& frame, const CursorState& cursor);
    // The bytes that undo the writer's own modes (every entry of writerModes) before the
    // terminal is handed back; the picture becomes unknown.
    std::string release();
    // Every entry's undo of writerModes, in order: for a terminal in an unknown state.
    static std::string blindReset();

    const TerminalCaps& caps() const { return caps_; }
    // A capability expanded with its parameters, remembered: tparm is slow and the same moves
    // recur. The bytes stay valid until the next call.
    const std::string& param(const std::string& cap, int p1, int p2) const;

    // The SGR rendition of a PC attribute byte, as the writer sends it.
    struct Pen {
        std::int8_t fg = -1, bg = -1;  // ANSI colour numbers; -1 the terminal's default
        bool bold = false, dim = false, blink = false, reverse = false;
        friend bool operator==(const Pen&, const Pen&) = default;
    };
    Pen penOf(std::uint8_t attr) const;

    // Internal state, public for the helpers in the implementation files.
    struct Picture {
        Point size;
        std::vector<Cell> cells;
        int cx = -1, cy = -1;  // the cursor; -1 unknown (also a pending wrap)
        int wrapRow = -1;      // with cx -1: the row whose last column left a wrap pending
        Pen pen;
        bool penKnown = false;
        bool marginsOn = false;    // DECLRMM set
        int left = 0, right = -1;  // the left and right margins; right -1: the full width
        int top = 0,
            bottom = -1;  // the scroll region, kept between updates; bottom -1: the full height
        bool modesKnown = false;  // margins and region as above (not after invalidate)
        int cursorVisible = -1, cursorBlock = -1;  // -1 unknown
        void loseCursor() { cx = cy = wrapRow = -1; }
        Cell& at(int x, int y) { return cells[static_cast<std::size_t>(y) * size.x + x]; }
        const Cell& at(int x, int y) const {
            return cells[static_cast<std::size_t>(y) * size.x + x];
        }
    };

private:
    struct Expanded {
        int field = -1;  // the capability's offset in caps_
        int p1 = 0, p2 = 0;
        std::string bytes;
    };
    TerminalCaps caps_;
    static constexpr std::size_t expandedSlots = 512;  // a power of two
    mutable std::vector<Expanded> expanded_ = std::vector<Expanded>(expandedSlots);
    mutable std::string uncached_;
    Picture pic_;
    // Sets changedRows_ to the rows of `frame` that differ from the last frame drawn.
    void markChangedRows(const ScreenBuffer& frame);
    std::vector<Cell> want_;  // the frame as drawn, normalised, kept from update to update
    std::vector<Cell> lastFrame_;
    bool lastFrameKept_ = false;  // lastFrame_ holds the last frame and the terminal shows it
    std::vector<char> changedRows_;
    bool marginsAllowed_ = false;
};

}  // namespace platform
