/*
 * Holds the windows above a background, switches between them, tiles or cascades them and refits
 * them when the desktop changes size. The subview list runs from back to front, so loops that want
 * the frontmost window first walk it in reverse. Tiling and cascading each compute a list of
 * rectangles in the same order as the windows and hand both to arrange(). Bulk moves raise the
 * program's drawLock and finish with a single redraw of the desktop.
 */
#include "platform/desktop.h"

#include <vector>

#include "platform/commands.h"
#include "platform/palette.h"
#include "platform/program.h"
#include "platform/window.h"

namespace platform {

Background::Background(const Rect& bounds, std::uint8_t fill) : View(bounds), pattern(fill) {
    growMode = growHiX | growHiY;
}

void Background::draw() {
    DrawBuffer b;
    // One row is prepared and writeLine repeats it over the full height.
    b.moveChar(0, pattern, getColor(1), size.x);
    writeLine(0, 0, size.x, size.y, b);
}

Palette Background::getPalette() const {
    static const char entry[] = {static_cast<char>(appDesktop)};
    return {entry, 1};
}

Desktop::Desktop(const Rect& bounds) : Group(bounds) {
    growMode = growHiX | growHiY;
    background = new Background(getExtent(), 0xB1);
    insert(background);
}

bool Desktop::isTileable(View* p) {
    return (p->options & optionTileable) && (p->state & stateVisible);
}

namespace {

// Tells which views window switching may stop at: visible, selectable and not the background.
bool cycles(View* p, const Background* bg) {
    return p != bg && (p->state & stateVisible) && (p->options & optionSelectable);
}

Point minimumOf(View* v) {
    Point mn, mx;
    v->sizeLimits(mn, mx);
    return mn;
}

}  // namespace

void Desktop::handleEvent(Event& event) {
    // A wheel notice is meant for the window under the mouse alone, which has had it already.
    if (event.what == eventBroadcast && event.message.command == cmdWheel) return;
    // The group goes first, so a window can use up the command before the desktop acts on it.
    Group::handleEvent(event);
    if (event.what != eventCommand) return;
    switch (event.message.command) {
        case cmdNext:
            selectNextWindow();
            clearEvent(event);
            break;
        case cmdPrev:
            selectPreviousWindow();
            clearEvent(event);
            break;
        default: break;
    }
}

namespace {

// Front to back.
std::vector<View*> tileableWindows(const Desktop& d) {
    std::vector<View*> out;
    for (auto it = d.subviews().rbegin(); it != d.subviews().rend(); ++it)
        if (*it != d.background && Desktop::isTileable(*it)) out.push_back(*it);
    return out;
}

// Finds the smallest square grid width that holds n, then lets a short last row spread over the
// full width. For n = 5 that is 3 columns and 2 rows; on a width of 80 the first row splits at 26
// and 53, and the last row holds 2 windows split at 40.
std::vector<Rect> tileRects(int n, const Rect& r) {
    std::vector<Rect> out;
    if (n <= 0) return out;
    int cols = 1;
    while (cols * cols < n) ++cols;
    int rows = (n + cols - 1) / cols;
    int w = r.width(), h = r.height();
    for (int k = 0; k < n; ++k) {
        int row = k / cols, col = k % cols;
        int inRow = row == rows - 1 ? n - cols * (rows - 1) : cols;
        // Multiplying before dividing gives neighbours the same edge, so rounding leaves neither
        // gaps nor overlaps.
        out.emplace_back(r.a.x + w * col / inRow, r.a.y + h * row / rows,
                         r.a.x + w * (col + 1) / inRow, r.a.y + h * (row + 1) / rows);
    }
    return out;
}

// Checks each rectangle against its window's minimum before moving anything, so the layout is
// applied as a whole or not at all. Both lists must have the same length and order.
void arrange(Desktop& d, const std::vector<View*>& windows, const std::vector<Rect>& rects) {
    for (size_t i = 0; i < windows.size(); ++i) {
        Point mn = minimumOf(windows[i]);
        if (rects[i].width() < mn.x || rects[i].height() < mn.y) return;  // nothing moves
    }
    Program* p = Program::application;
    if (p) ++p->drawLock;
    for (size_t i = 0; i < windows.size(); ++i) {
        // A window left marked as zoomed would be stretched over the whole desktop at the next
        // changeBounds().
        if (auto* w = dynamic_cast<Window*>(windows[i])) w->isZoomed = false;
        windows[i]->changeBounds(rects[i]);
    }
    if (p) --p->drawLock;
    d.drawView();
}

}  // namespace

void Desktop::tile(const Rect& r) {
    std::vector<View*> windows = tileableWindows(*this);
    arrange(*this, windows, tileRects(static_cast<int>(windows.size()), r));
}

void Desktop::cascade(const Rect& r) {
    std::vector<View*> windows = tileableWindows(*this);
    std::vector<Rect> rects;
    int n = static_cast<int>(windows.size());
    // Front to back: the frontmost is furthest right and down.
    for (int k = 0; k < n; ++k) {
        // With three windows the steps are 2, 1 and 0 from front to back. The bottom-right corner
        // is shared, so the front window is the smallest and the likeliest to fall below its
        // minimum.
        int step = n - 1 - k;
        rects.emplace_back(r.a.x + step, r.a.y + step, r.b.x, r.b.y);
    }
    arrange(*this, windows, rects);
}

void Desktop::selectNextWindow() {
    if (!current || !cycles(current, background)) return;
    View* old = current;
    int others = 0;
    for (View* v : subviews())
        if (v != old && cycles(v, background)) ++others;
    // Stops before the reordering when there is no other window to switch to.
    if (others == 0) return;
    // Sends the old window behind the others but still above the background; the scan then selects
    // the frontmost window that qualifies.
    old->putInFrontOf(background);
    for (auto it = subviews().rbegin(); it != subviews().rend(); ++it) {
        if (cycles(*it, background)) {
            (*it)->select();
            return;
        }
    }
}

void Desktop::selectPreviousWindow() {
    // Walks from the back, so it picks the rearmost window, the place where selectNextWindow()
    // puts the one it leaves.
    for (View* v : subviews()) {
        if (cycles(v, background)) {
            if (v != current) v->select();
            return;
        }
    }
}

void Desktop::changeBounds(const Rect& r) {
    Rect oldExtent = getExtent();
    setBounds(r);
    // An extent starts at the origin, so its corner b is the old size. When the size is unchanged
    // the desktop has merely moved, and the subviews keep their bounds.
    if (oldExtent.b == size) {
        drawView();
        return;
    }
    Program* p = Program::application;
    if (p) ++p->drawLock;
    Rect full = getExtent();
    // Works on a copy, since changing bounds may alter the list; the indexOf() test skips views
    // that have left the desktop meanwhile.
    std::vector<View*> views = subviews();
    for (View* v : views) {
        if (indexOf(v) < 0) continue;
        if (v == background) {
            v->changeBounds(full);
            continue;
        }
        auto* w = dynamic_cast<Window*>(v);
        Rect b = v->getBounds();
        // A centred modal view is centred again on the axes it asks for: a width of 58 on a
        // desktop 80 wide starts at column 11. The max keeps a view that is too large from
        // starting left of or above the desktop.
        if ((v->options & optionCentered) && (v->state & stateModal)) {
            if (v->options & optionCenterX)
                b.move(std::max(0, (size.x - b.width()) / 2) - b.a.x, 0);
            if (v->options & optionCenterY)
                b.move(0, std::max(0, (size.y - b.height()) / 2) - b.a.y);
        } else if ((w && w->zoomed()) || b == oldExtent) {
            b = full;  // even below the window's minimum: drawn clipped
        } else if (w) {
            b = Window::clampInto(b, size, minimumOf(v));
        } else {
            // Views that are not windows follow their own grow mode, given the change in size.
            v->calcBounds(b, size - oldExtent.b);
        }
        v->changeBounds(b);
    }
    if (p) --p->drawLock;
    drawView();
}

}  // namespace platform
