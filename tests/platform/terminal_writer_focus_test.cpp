// The writer's last step for a hidden cursor: it is left where the focus is, by the cheapest
// move, and nothing is sent while neither the screen nor that place changes.
#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "platform/input_decoder.h"
#include "terminal_caps.h"
#include "terminal_writer.h"

namespace platform {
namespace {

CursorState hiddenAt(int x, int y) { return {{x, y}, false, false}; }

struct Case {
    const char* what;
    ScreenBuffer (*frame)();  // the frame of this update
    CursorState cursor;
    std::string xterm, vt100;  // the bytes on xterm-256color and on vt100
};

ScreenBuffer blank() {
    ScreenBuffer s({20, 5});
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 20; ++x) s.at(x, y) = {U' ', 0x70};
    return s;
}

ScreenBuffer oneLetter() {
    ScreenBuffer s = blank();
    s.at(10, 4) = {U'A', 0x70};
    return s;
}

// Each update follows the one above it, from a blank screen with the hidden cursor at (2,0).
const Case steps[] = {
    {"nothing changed, nothing moved", blank, hiddenAt(2, 0), "", ""},
    {"along the row: the column alone", blank, hiddenAt(8, 0), "\x1b[9G", "\x1b[6C"},
    {"to another row: cursor addressing, the first of equals", blank, hiddenAt(3, 2), "\x1b[3;4H",
     "\x1b[3;4H"},
    {"a cell drawn elsewhere, then back to the focus", oneLetter, hiddenAt(3, 2),
     "\n\n\x1b[7CA\x1b[3;4H", "\n\n\x1b[7CA\x1b[3;4H"},
    {"off the screen: left where the drawing ends", blank, hiddenAt(-1, -1), "\n\n\x1b[7C ",
     "\n\n\x1b[7C "},
    {"shown", blank, {{5, 1}, true, false}, "\x1b[2;6H\x1b[?12l\x1b[?25h\x1b[4 q", "\x1b[2;6H"},
    {"hidden where it was shown: hidden, not moved", blank, hiddenAt(5, 1), "\x1b[?25l", ""},
};

TEST(WriterHiddenCursor, StandsAtTheFocusAndCostsNothingWhileNothingMoves) {
    std::setlocale(LC_ALL, "C.UTF-8");
    for (const char* term : {"xterm-256color", "vt100"}) {
        SCOPED_TRACE(term);
        ASSERT_EQ(loadTerminalDescription(term, 1), TerminalFit::usable);
        TerminalWriter writer(terminalCaps(true, false));
        writer.resize({20, 5});
        writer.update(blank(), hiddenAt(2, 0));
        for (const Case& c : steps) {
            const std::string& want = std::string(term) == "vt100" ? c.vt100 : c.xterm;
            EXPECT_EQ(printableBytes(writer.update(c.frame(), c.cursor)), printableBytes(want))
                << c.what;
        }
        releaseTerminalDescription();
    }
}

}  // namespace
}  // namespace platform
