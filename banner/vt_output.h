#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "screen.h"

namespace banner {

// Every escape sequence the program sends to the terminal.
namespace vt {
inline constexpr std::string_view clearAll = "\x1b[H\x1b[2J";  // home, erase the whole display
inline constexpr std::string_view hideCursor = "\x1b[?25l";    // DECTCEM off
inline constexpr std::string_view resetColours = "\x1b[0m";    // SGR 0: the default colours
inline constexpr std::string_view restoreLook = "\x1b[0m\x1b[?25h";  // at exit: SGR 0, DECTCEM on
// Also built by the painter: "\x1b[ROW;COLUMNH" (CUP, 1-based) and
// "\x1b[0;FG;BG[;5]m" (SGR: 30-37/90-97 foreground, 40-47 background, 5 blink).
}  // namespace vt

struct TerminalSize {
    int rows;
    int columns;
    friend bool operator==(const TerminalSize&, const TerminalSize&) = default;
};

// The terminal's colour number (RGB order: 1 red, 4 blue) for a PC colour 0-7
// (BGR order: 1 blue, 4 red).
int terminalColour(int pcColour);

// The SGR sequence that shows `cell`'s colours: SGR 0 for the console's cells,
// else foreground (8-15 as the bright 90-97), background and the blink bit.
std::string colourSequence(const Cell& cell);

// Keeps track of what the terminal shows and sends only what changed. The screen
// memory goes to the terminal's top-left corner, clipped to a smaller terminal.
class ScreenPainter {
public:
    explicit ScreenPainter(bool utf8Glyphs);

    // The bytes that make the terminal show `screen` with the cursor at the given
    // cell (clamped to what is visible), after what earlier calls sent. The first
    // call, and a call with another size, clears the whole terminal first.
    std::string paint(const Screen& screen, TerminalSize size, int cursorRow, int cursorColumn);
    // Forget what the terminal shows: the next paint starts from a clear terminal.
    void invalidate() { paintedSize.reset(); }

private:
    bool utf8;
    std::optional<TerminalSize> paintedSize;
    Screen painted{};
};

}  // namespace banner
