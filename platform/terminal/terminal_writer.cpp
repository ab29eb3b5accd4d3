// The writer's pipeline: which rows to look at, the scrolls the views announced, rows and
// stretches that moved without one, the cells, then the cursor. The phases live in
// terminal_writer_{params,moves,pen,cells,scrolls}.cpp; every sequence sent is listed, with its
// source, in platform/README.md.
#include "terminal_writer.h"

#include <algorithm>

#include "terminal_writer_internal.h"
#include "terminal_writer_sequences.h"

namespace platform {

using namespace writer;

namespace {

// Sets `damaged` to the columns of `frame` that may differ from the last frame drawn, and
// changedRows to every row where the damage cannot be trusted (then false), to none where it
// can.
bool markChangedRows(State& s, const ScreenBuffer& frame) {
    const int w = s.pic.size.x, h = s.pic.size.y;
    // After an update the terminal shows the frame whole, so only the rows the views changed
    // since then need looking at: the frame's damage record says which, as long as no frame
    // was cleared without reaching the writer.
    const bool trusted =
        s.damageSeen && frame.size() == s.pic.size && frame.damageSerial() - s.damageSerial <= 1;
    // Taken again before the damage was cleared, the frame keeps the scrolls made already.
    const std::uint32_t taken = frame.damageSerial() == s.damageSerial ? s.scrollsTaken : 0;
    s.newScrolls = std::min<std::size_t>(frame.scrolls().size(), frame.scrollsMade() - taken);
    s.scrollsTaken = frame.scrollsMade();
    s.damageSeen = frame.size() == s.pic.size;
    s.damageSerial = frame.damageSerial();
    s.changedRows.assign(static_cast<std::size_t>(h), trusted ? 0 : 1);
    s.damaged.assign(static_cast<std::size_t>(h), trusted ? Span{} : Span{0, w});
    // A cell's neighbours show differently when it changes, if one of them is half of a wide
    // character.
    if (trusted && frame.anyDamage())
        for (int y = 0; y < h; ++y)
            if (const Span d = frame.damaged(y); !d.empty())
                s.damaged[y] = {std::max(d.x0 - 1, 0), std::min(d.x1 + 1, w)};
    return trusted;
}

// After an invalidation the terminal may still have a region or margins of ours: both reset.
void resetModes(Draw& d) {
    if (d.caps.has(Cap::csr)) d.send(Cap::csr, 0, d.pic.size.y - 1);
    if (d.state.marginsAllowed) d.out += seq::marginsModeOff;
    d.pic.loseCursor();
    d.pic.marginsOn = false;
    d.pic.left = 0, d.pic.right = -1;
    d.pic.top = 0, d.pic.bottom = -1;
    d.pic.modesKnown = true;
}

// The whole screen erased in the commonest background of the frame's blanks.
void clearScreen(Draw& d) {
    if (!d.caps.has(Cap::clear)) return;
    int count[256] = {};
    for (int y = 0; y < d.want.height(); ++y)
        for (int x = 0; x < d.want.width(); ++x)
            if (const Cell& c = d.want.at(x, y); isBlank(c)) ++count[c.attr];
    const int best =
        static_cast<int>(std::max_element(std::begin(count), std::end(count)) - std::begin(count));
    const Pen pen = d.penOf(static_cast<std::uint8_t>(best));
    d.setPen(pen);
    d.send(Cap::clear);
    d.pic.cx = d.pic.cy = 0;
    const bool known = d.caps.colors > 0 ? d.caps.bce : !pen.reverse;
    d.pic.wide = false;
    d.pic.cells.fill(known ? Cell{U' ', static_cast<std::uint8_t>(best), {}}
                           : Cell{unknownCh, 0, {}});
}

void drawCells(Draw& d) {
    std::vector<Run>& runs = d.state.runs;
    runs.clear();
    for (int y = 0; y < d.pic.size.y; ++y) d.rowRuns(y, runs);
    if (runs.size() > greedyRuns) {
        for (const Run& r : runs) d.drawRun(r);
        return;
    }
    // The cursor's place as a stretch of its own, visited on the way where saving the cursor
    // there and restoring it at the end is cheaper than addressing it at the end.
    if (d.saveX >= 0 && !d.saved && !runs.empty() &&
        plus(plus(d.moveCost(d.saveX, d.saveY), d.length(Cap::sc)), d.length(Cap::rc)) <
            d.cost(Cap::cup, d.saveY, d.saveX))
        runs.push_back({d.saveY, d.saveX, d.saveX});
    // Few changes: the next drawn is the one cheapest to reach, by cursor motion and rendition.
    while (!runs.empty()) {
        std::size_t best = 0, bestCost = d.reachCost(runs[0]);
        for (std::size_t i = 1; i < runs.size() && bestCost > 0; ++i)
            if (const std::size_t k = d.reachCost(runs[i], bestCost); k < bestCost)
                best = i, bestCost = k;
        d.drawRun(runs[best]);
        runs.erase(runs.begin() + static_cast<std::ptrdiff_t>(best));
    }
}

// The cursor to its place: moved there, or restored where the drawing saved it on its way
// past, whichever is cheaper. A hidden cursor is left at the focus, which screen readers and
// magnifiers follow.
void placeCursor(Draw& d, const CursorState& cursor) {
    const Point p = cursor.pos;
    if (p.x < 0 || p.y < 0 || p.x >= d.pic.size.x || p.y >= d.pic.size.y) return;
    if (!cursor.visible || !d.saved) {
        d.goTo(p.x, p.y);
        return;
    }
    // A pending wrap is cleared first: some terminals keep it across the restore.
    const std::size_t restore =
        d.pic.wrapRow < 0 ? d.length(Cap::rc) : plus(d.length(Cap::cr), d.length(Cap::rc));
    const std::size_t move = d.moveCost(p.x, p.y);
    // The save is not sent yet: it is paid for here.
    if (cheapest({plus(d.length(Cap::sc), restore), move}) == 1) {
        d.goTo(p.x, p.y);
        return;
    }
    d.out.insert(d.saveAt, d.caps[Cap::sc]);
    if (d.pic.wrapRow >= 0) d.send(Cap::cr);
    d.send(Cap::rc);
    d.pic.cx = p.x, d.pic.cy = p.y, d.pic.wrapRow = -1;
    if (d.caps.restoreKeepsPen) d.pic.pen = d.savedPen, d.pic.penKnown = d.savedKnown;
}

// The cursor's visibility and shape.
void cursorModes(Draw& d, const CursorState& cursor) {
    Picture& pic = d.pic;
    if (!cursor.visible) return;
    const int block = cursor.block ? 1 : 0;
    if (pic.cursorVisible == 1 && pic.cursorBlock == block) return;
    // cvvis alone does not show a hidden cursor everywhere (screen's is another mode).
    if (pic.cursorVisible != 1 || (!d.caps.has(Cap::cursorShape) && !cursor.block))
        d.send(Cap::cnorm);
    if (d.caps.has(Cap::cursorShape))
        d.send(Cap::cursorShape, cursor.block ? 2 : 4);  // steady block / underline
    else if (cursor.block)
        d.send(Cap::cvvis);
    pic.cursorVisible = 1;
    pic.cursorBlock = block;
}

}  // namespace

TerminalWriter::TerminalWriter(TerminalCaps caps)
    : state_(std::make_unique<State>(std::move(caps))) {}

TerminalWriter::~TerminalWriter() = default;
TerminalWriter::TerminalWriter(TerminalWriter&&) noexcept = default;
TerminalWriter& TerminalWriter::operator=(TerminalWriter&&) noexcept = default;

const TerminalCaps& TerminalWriter::caps() const { return state_->caps; }

void TerminalWriter::allowMargins(bool on) { state_->marginsAllowed = on; }
bool TerminalWriter::marginsAllowed() const { return state_->marginsAllowed; }

void TerminalWriter::resize(Point size) {
    state_->pic.size = size;
    invalidate();
}

void TerminalWriter::invalidate() {
    State& s = *state_;
    Picture& pic = s.pic;
    s.damageSeen = false;
    s.pictureUnknown = true;
    s.replay.y = -1;  // its bytes were for a terminal in a state now unknown
    pic.cells.assign(pic.size, Cell{unknownCh, 0, {}});
    pic.loseCursor();
    pic.penKnown = false;
    pic.marginsOn = false;
    pic.left = 0, pic.right = -1;
    pic.top = 0, pic.bottom = -1;
    pic.modesKnown = false;
    pic.cursorVisible = pic.cursorBlock = -1;
    pic.wide = false;
}

const std::string& TerminalWriter::update(const ScreenBuffer& frame, const CursorState& cursorIn) {
    State& s = *state_;
    Picture& pic = s.pic;
    s.out.clear();
    if (pic.size.x <= 0 || pic.size.y <= 0) return s.out;
    CursorState cursor = cursorIn;
    cursor.visible = cursor.visible && cursor.pos.x >= 0 && cursor.pos.y >= 0 &&
                     cursor.pos.x < pic.size.x && cursor.pos.y < pic.size.y;
    const bool trusted = markChangedRows(s, frame);
    Draw d{s.caps, s.params, pic, s.out, s.want, s.changedRows, s};
    if (!pic.modesKnown) resetModes(d);
    const bool fresh = s.pictureUnknown;
    s.pictureUnknown = false;
    if (!cursor.visible && pic.cursorVisible != 0 && s.caps.has(Cap::civis)) {
        d.send(Cap::civis);  // hidden before drawing, so it never flickers across the screen
        pic.cursorVisible = 0;
    }
    // The views' own scrolls first: they say what moved, where comparing would have to search.
    const bool scrolled = trusted && s.newScrolls > 0;
    if (scrolled) moveByScrolls(d, frame, s.want);
    normaliseFrame(frame, pic, s.caps.utf8, s.want, s.damaged);
    bool searchRows = true;  // whether rows may have moved that no scroll made on the terminal
    if (scrolled) searchRows = !applyScrolls(d, frame, s.want);
    if (fresh) {
        clearScreen(d);
    } else {
        if (searchRows) findMovedRows(d);
        shiftInRows(d);
    }
    if (cursor.visible && s.caps.has(Cap::sc) && s.caps.has(Cap::rc)) {
        d.saveX = cursor.pos.x, d.saveY = cursor.pos.y;
        d.offerSave();
    }
    drawCells(d);
    placeCursor(d, cursor);
    cursorModes(d, cursor);
    return s.out;
}

std::string TerminalWriter::release() {
    State& s = *state_;
    Picture& pic = s.pic;
    std::string out;
    for (const WriterModeUndo& m : writerModes) {
        switch (m.mode) {
            case WriterMode::rendition: out += m.undo; break;
            case WriterMode::scrollRegion:
                if ((pic.bottom >= 0 || !pic.modesKnown) && s.caps.has(Cap::csr))
                    s.params.append(out, Cap::csr, 0, pic.size.y - 1);
                break;
            case WriterMode::margins: break;  // the margin mode's reset resets them too
            case WriterMode::marginsMode:
                if (pic.marginsOn) out += m.undo;
                break;
        }
    }
    invalidate();
    return out;
}

std::string TerminalWriter::blindReset() {
    std::string out;
    for (const WriterModeUndo& m : writerModes) out += m.undo;
    return out;
}

}  // namespace platform
