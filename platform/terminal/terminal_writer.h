#pragma once
// The terminal writer: from what the terminal shows now and the next frame, the bytes that turn
// one into the other, chosen by cost. A pure function over its own picture of the terminal: no
// I/O, no globals; the backend writes what it returns.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/screen.h"

namespace platform {

namespace writer {
struct State;
}

// The terminfo string capabilities the writer (and the backend, for the cursor's modes) use.
// clang-format off
enum class Cap : std::uint8_t {
    // cursor motion
    cup, hpa, vpa, cub, cuf, cuu, cud, cub1, cuf1, cuu1, cud1, cr,
    // cells
    el, ech, ich, ich1, dch, dch1, rep,
    // scrolling
    csr, ind, ri, indn, rin,
    // the cursor and the screen
    sc, rc, clear, civis, cnorm, cvvis,
    cursorShape,  // Ss
    count
};
// clang-format on
inline constexpr std::size_t capCount = static_cast<std::size_t>(Cap::count);

// What the terminal can do, from its terminfo description (padding already removed). An empty
// string is a capability the terminal lacks. `param` expands a parameterised string (tparm).
struct TerminalCaps {
    std::array<std::string, capCount> strings;
    const std::string& operator[](Cap c) const { return strings[static_cast<std::size_t>(c)]; }
    std::string& operator[](Cap c) { return strings[static_cast<std::size_t>(c)]; }
    bool has(Cap c) const { return !(*this)[c].empty(); }
    bool bce = false;              // erased cells take the current background
    bool autoMargin = true;        // am
    bool eatsNewline = true;       // xenl: writing the last column leaves the wrap pending
    int colors = 0;                // 0 monochrome, 8 (bright foregrounds bold), 16 or more
    bool utf8 = true;              // otherwise ASCII look-alikes
    bool restoreKeepsPen = false;  // rc puts back the rendition sc saved (DECSC and DECRC)
    // rep repeats any character, not only the one-byte ones its description names: off where a
    // terminal multiplexer stands between (tmux repeats only ASCII).
    bool repeatsAnyCharacter = true;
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
    ~TerminalWriter();
    TerminalWriter(TerminalWriter&&) noexcept;
    TerminalWriter& operator=(TerminalWriter&&) noexcept;

    // The terminal's size; its contents count as unknown afterwards.
    void resize(Point size);
    // The terminal's contents, cursor and modes are unknown (a redraw, a resume).
    void invalidate();
    // The terminal has said it has left and right margins (DECLRMM): they may be used.
    void allowMargins(bool on);
    bool marginsAllowed() const;

    // The bytes that make the terminal show `frame` with `cursor`, valid until the next call.
    // Only the rows the frame's damage record names are looked at, and the scrolls it keeps
    // are made on the terminal where that is cheaper. A hidden cursor on the screen is moved
    // to its place as well; off the screen it stays where the drawing leaves it.
    const std::string& update(const ScreenBuffer& frame, const CursorState& cursor);
    // The bytes that undo the writer's own modes (every entry of writerModes) before the
    // terminal is handed back; the picture becomes unknown.
    std::string release();
    // Every entry's undo of writerModes, in order: for a terminal in an unknown state.
    static std::string blindReset();

    const TerminalCaps& caps() const;

private:
    std::unique_ptr<writer::State> state_;
};

}  // namespace platform
