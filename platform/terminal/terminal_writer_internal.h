#pragma once
// Shared by the writer's implementation files: the drawing context and its building blocks.
#include <string>
#include <vector>

#include "terminal_writer.h"

namespace platform::writer {

// Every sequence the writer sends that terminfo does not describe, in one place.
namespace seq {
constexpr const char* csi = "\x1b[";
constexpr const char* sgrEnd = "m";  // SGR: CSI Ps ; Ps ... m, foreground and background together
constexpr const char* marginsModeOn = "\x1b[?69h";   // DECLRMM: left and right margins may be set
constexpr const char* marginsModeOff = "\x1b[?69l";  // resets the margins too
constexpr const char* marginsFull =
    "\x1b[s";  // DECSLRM without parameters (only while DECLRMM is set)
constexpr const char* regionFull = "\x1b[r";  // DECSTBM without parameters: the whole screen
constexpr const char* attributesOff = "\x1b[0m";
// After CSI and a count: DECIC and DECDC, columns inserted and deleted at the cursor's column
// between the margins, within the scroll region.
constexpr const char* insertColumns = "'}";
constexpr const char* deleteColumns = "'~";
}  // namespace seq

// The PC's colour numbers have blue in bit 0 and red in bit 2, ANSI's the other way round; the
// table is its own inverse.
constexpr int swapRedBlue[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// A cell the terminal's contents are not known for: never equal to a frame's cell.
constexpr char32_t unknownCh = 0xFFFFFFFF;
inline bool isBlank(const Cell& c) { return c.ch == U' ' && c.marks[0] == 0; }
inline bool isTail(const Cell& c) { return c.ch == wideTail; }
bool isLead(const Cell& c);

using Picture = TerminalWriter::Picture;
using Pen = TerminalWriter::Pen;

// A stretch of changed cells in a row: [x, end).
struct Run {
    int y, x, end;
};

// One update being drawn: the picture it changes and the bytes so far.
struct Draw {
    const TerminalCaps& caps;
    const TerminalWriter& writer;
    Picture& pic;
    std::string& out;
    const std::vector<Cell>& want;  // the normalised frame over the whole terminal
    // Rows that may differ between the picture and the frame; null: any row may.
    std::vector<char>* changed = nullptr;
    bool rowMayDiffer(int y) const { return !changed || (*changed)[y]; }
    // A save of the cursor (sc) made where the drawing passes the final cursor position. When
    // deferred, only its place in `out` is kept: it is put in at the end if it pays.
    int saveX = -1, saveY = -1;
    bool saved = false, deferSave = false;
    std::size_t saveAt = 0;
    Pen savedPen{};
    bool savedKnown = false;

    const Cell& wanted(int x, int y) const {
        return want[static_cast<std::size_t>(y) * pic.size.x + x];
    }
    const std::string& param(const std::string& cap, int a, int b = 0) const;
    // The cheapest bytes that move the cursor to (x, y), without sending them.
    std::string moveTo(int x, int y) const;
    std::string moveFrom(int fx, int fy, int x, int y) const;  // as from the cursor at (fx, fy)
    bool relativeMove(int fx, int fy, int x, int y, bool crAllowed, std::string& move) const;
    // Relative moves between the two rows (columns) stay clear of the region's (margins') edges.
    bool rowsFree(int from, int to) const;
    bool columnsFree(int from, int to) const;
    void offerSave();
    void goTo(int x, int y);
    // Changes the rendition to the attribute's, or only its background for a blank.
    void penFor(const Cell& c);
    std::string penChange(const Pen& to) const;
    void setPen(const Pen& to);
    bool penFits(const Cell& c) const;  // printing `c` needs no change of rendition
    // The column where printing leaves a pending wrap, for the cursor at x.
    int wrapColumn(int x) const;
    void printCell(int x, int y);
    void drawRow(int y);
    void rowRuns(int y, std::vector<Run>& runs) const;
    void drawRun(const Run& r);
    std::size_t reachCost(const Run& r) const;  // the bytes to start drawing it
    bool eraseRest(int x, int y);  // EL, when the rest of the row is blanks of one background
    int eraseRun(int x, int y, int end);  // ECH over blanks; the first column after them, or x
    std::string cellText(const Cell& c) const;
};

std::string sgr(const Pen& from, bool known, const Pen& to, int colors);
// Normalises the frame's rows marked in `rows` into `want`; the others keep what they hold.
void normaliseFrame(const ScreenBuffer& frame, const Picture& pic, bool utf8,
                    std::vector<Cell>& want, const std::vector<char>& rows);
// Normalises cells [x0, x1) of row y again (a frame of the terminal's size); true if any of
// them changed.
bool normaliseCells(const ScreenBuffer& frame, int y, int x0, int x1, bool utf8,
                    std::vector<Cell>& want);
// After a shift of cells in the picture, halves of wide characters left alone become unknown.
void mendWideHalves(Picture& pic, int y);

// Shifts the changed stretches need: insert/delete character in a row, a rectangle scrolled.
void shiftRows(Draw& d, bool marginsAllowed);
void shiftInRows(Draw& d, bool marginsAllowed);
// The scrolls the views announced, on the normalised frame as they moved the frame.
void moveByScrolls(const ScreenBuffer& frame, std::vector<Cell>& want);
// Then, with the damaged rows normalised, on the terminal, in order, where each is the cheaper
// way; rows left to be drawn are marked changed. False if any was left undone.
bool applyScrolls(Draw& d, const ScreenBuffer& frame, std::vector<Cell>& want, bool marginsAllowed);

}  // namespace platform::writer
