/*
 * Turns a screen of character cells into the bytes that update a terminal. paint() compares each
 * visible cell with its own copy of what was last sent, and for a difference adds a cursor move if
 * the cursor is elsewhere, a colour sequence if the colours change, and the glyph. The copy
 * matches the terminal only if the caller sends the returned bytes in full and in order.
 */
#include "vt_output.h"

#include <algorithm>

#include "cp437.h"

namespace banner {

namespace {

void appendCursorMove(std::string& out, int row, int column) {
    out += "\x1b[";
    out += std::to_string(row + 1);
    out += ';';
    out += std::to_string(column + 1);
    out += 'H';
}

}  // namespace

// Swaps bits 0 and 2 and keeps bit 1: 1 becomes 4, and 6 becomes 3.
int terminalColour(int pcColour) {
    return ((pcColour & 1) << 2) | (pcColour & 2) | ((pcColour & 4) >> 2);
}

std::string colourSequence(const Cell& cell) {
    if (cell.defaultColours) return std::string(vt::resetColours);
    // Attribute 0x1E has foreground 14 and background 1: 90 + 3 and 40 + 4 give "\x1b[0;93;44m".
    const int foreground = cell.attribute & 0x0F;
    const int background = (cell.attribute >> 4) & 0x07;
    std::string sequence = "\x1b[0;";
    sequence += std::to_string((foreground < 8 ? 30 : 90) + terminalColour(foreground & 7));
    sequence += ';';
    sequence += std::to_string(40 + terminalColour(background));
    if (cell.attribute & 0x80) sequence += ";5";
    sequence += 'm';
    return sequence;
}

ScreenPainter::ScreenPainter(bool utf8Glyphs) : utf8(utf8Glyphs) {}

std::string ScreenPainter::paint(const Screen& screen, TerminalSize size, int cursorRow,
                                 int cursorColumn) {
    std::string out;
    // An empty paintedSize differs from any size, so invalidate() and the first call lead here
    // too. After the erase the copy must be blank as well, or changed cells could be skipped.
    if (paintedSize != size) {
        out += vt::clearAll;
        painted.fill(blankCell);
        paintedSize = size;
    }
    const int rows = std::clamp(size.rows, 0, screenRows);
    const int columns = std::clamp(size.columns, 0, screenColumns);

    std::string colours;  // the SGR in force; empty: not known
    int atRow = -1;
    int atColumn = -1;
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            const std::size_t index = static_cast<std::size_t>(row * screenColumns + column);
            const Cell& cell = screen[index];
            if (cell == painted[index]) continue;
            if (row != atRow || column != atColumn) appendCursorMove(out, row, column);
            std::string wanted = colourSequence(cell);
            if (wanted != colours) {
                out += wanted;
                colours = std::move(wanted);
            }
            if (utf8) {
                appendUtf8(out, cp437Glyph(cell.character));
            } else {
                out += cp437Ascii(cell.character);
            }
            painted[index] = cell;
            atRow = row;
            // After the terminal's last column the cursor's place is the terminal's
            // business (pending wrap): move explicitly next time.
            atColumn = column + 1 < size.columns ? column + 1 : -1;
        }
    }
    // The next call starts with unknown colours, so the default is left in force between calls.
    if (!colours.empty() && colours != vt::resetColours) out += vt::resetColours;
    if (rows > 0 && columns > 0) {
        const int row = std::clamp(cursorRow, 0, rows - 1);
        const int column = std::clamp(cursorColumn, 0, columns - 1);
        if (row != atRow || column != atColumn) appendCursorMove(out, row, column);
    }
    return out;
}

}  // namespace banner
