/*
 * Provides the base behaviour of views: geometry, drawing, colours, events, focus and state. A
 * view draws into a line buffer, and writeBuf hands each row to putRow, which cuts it by the views
 * in front and climbs the owners to the screen. Colour indexes climb the same chain through
 * getColor. drawView and writeBuf do nothing while the view is not exposed or the program's
 * drawLock is above zero. Moving, showing or hiding a view has its owner redraw the affected area.
 * Among siblings, a higher index lies further in front.
 */
#include "platform/view.h"

#include "platform/commands.h"
#include "platform/group.h"
#include "platform/program.h"

namespace platform {
namespace {

Program* app() { return Program::application; }

// Writes cells [x0, x1) of row y, given in the coordinates of `g`: cut by g's extent and by
// every visible subview of g from `sibling` on (those in front of the writer), darkened under
// their shadows, then passed up to g's owner in the same way, and at the root to the screen.
// `src` holds the cell for column x0. Only a run cut in pieces by a view in front recurses.
void putRow(const Group* g, int y, int x0, int x1, const Cell* src, bool shadowed, int sibling);

void putScreen(const Group* root, int y, int x0, int x1, const Cell* src, bool shadowed) {
    Program* p = app();
    // Only a tree rooted at the running program reaches the screen.
    if (!p || static_cast<const View*>(root) != p) return;
    const Rect& clip = p->clipRect();
    if (y < clip.a.y || y >= clip.b.y) return;
    int from = std::max(x0, clip.a.x), to = std::min(x1, clip.b.x);
    ScreenBuffer& s = p->screen();
    if (y < 0 || y >= s.size().y) return;
    from = std::max(from, 0);
    to = std::min(to, s.size().x);
    if (!shadowed) {
        // Clipping may have moved the start to the right, so the source skips the same number of
        // cells.
        if (from < to) s.putRun(from, y, to - from, src + (from - x0));
        return;
    }
    for (int x = from; x < to; ++x) {
        Cell c = src[x - x0];
        // The character stays and only its attribute is replaced, so text remains visible under a
        // shadow.
        c.attr = 0x08;
        s.put(x, y, c);
    }
}

void putRow(const Group* g, int y, int x0, int x1, const Cell* src, bool shadowed, int sibling) {
    for (;;) {
        if (y < 0 || y >= g->size.y) return;
        if (x0 < 0) {
            // src has to keep pointing at the cell for x0, so it advances by the columns cut off
            // on the left.
            src += -x0;
            x0 = 0;
        }
        x1 = std::min(x1, g->size.x);
        if (x0 >= x1) return;
        const auto& subs = g->subviews();
        for (int i = sibling; i < static_cast<int>(subs.size()); ++i) {
            const View* s = subs[i];
            if (!(s->state & stateVisible)) continue;
            Rect r = s->getBounds();
            // The part under this view is dropped and the rest goes on in pieces. A run over
            // columns 0 to 19 that meets a view on columns 5 to 9 leaves 0 to 4 and 10 to 19, the
            // second reading src from cell 10.
            if (y >= r.a.y && y < r.b.y && x0 < r.b.x && x1 > r.a.x) {
                // Neither the view nor its shadow reaches left of its first column, so this piece
                // can go straight to the next sibling.
                if (x0 < r.a.x) putRow(g, y, x0, r.a.x, src, shadowed, i + 1);
                // Right of the view its own shadow may still fall: look at this sibling again.
                if (x1 > r.b.x) putRow(g, y, r.b.x, x1, src + (r.b.x - x0), shadowed, i);
                return;
            }
            if (s->state & stateShadow) {
                // The shadow: two columns right of the view from its second row, and the row
                // under it from its third column.
                bool inRight = y >= r.a.y + 1 && y < r.b.y + 1;
                // A view on columns 5 to 14 and rows 2 to 5 darkens columns 15 and 16 on rows 3 to
                // 5, and columns 7 to 16 on row 6.
                int sx0 = inRight ? r.b.x : r.a.x + 2, sx1 = r.b.x + 2;
                if (y == r.b.y) sx0 = r.a.x + 2;
                if ((inRight || y == r.b.y) && x0 < sx1 && x1 > sx0) {
                    if (x0 < sx0) putRow(g, y, x0, sx0, src, shadowed, i + 1);
                    int m0 = std::max(x0, sx0), m1 = std::min(x1, sx1);
                    // The flag stays set from here up to the screen, so cells under several
                    // shadows are darkened just once. Views further in front can still hide them.
                    putRow(g, y, m0, m1, src + (m0 - x0), true, i + 1);
                    if (x1 > sx1) putRow(g, y, sx1, x1, src + (sx1 - x0), shadowed, i + 1);
                    return;
                }
            }
        }
        if (!g->owner) {
            // g is the root: its coordinates are the screen's.
            putScreen(g, y, x0, x1, src, shadowed);
            return;
        }
        // Goes on in the owner's coordinates, starting just in front of g, because siblings behind
        // g cannot hide what it shows.
        y += g->origin.y;
        x0 += g->origin.x;
        x1 += g->origin.x;
        sibling = g->indexInOwner() + 1;
        g = g->owner;
    }
}

// Whether every cell of `r` (in v's coordinates) shows v: inside each owner, and no view in
// front of v or of an owner, nor its shadow, over any of it.
bool covers(const View* v, Rect r) {
    for (; v->owner; v = v->owner) {
        const Group* g = v->owner;
        // From here r is in the owner's coordinates, the same as the siblings' bounds it is
        // compared with.
        r.move(v->origin.x, v->origin.y);
        Rect inside = r;
        inside.intersect(g->getExtent());
        if (!(inside == r)) return false;
        const auto& subs = g->subviews();
        for (int i = v->indexInOwner() + 1; i < static_cast<int>(subs.size()); ++i) {
            if (!(subs[i]->state & stateVisible)) continue;
            Rect over = subs[i]->getBounds();
            // Takes the whole box around view and shadow, including corners the shadow leaves
            // clear. The answer may thus be no where nothing is hidden, which merely costs the
            // caller its shortcut.
            if (subs[i]->state & stateShadow) over.b += Point{2, 1};
            over.intersect(r);
            if (!over.empty()) return false;
        }
    }
    return static_cast<const View*>(v) == app();
}

}  // namespace

View::View(const Rect& bounds) { setBounds(bounds); }

View::~View() {
    // Leaves the owner's list so that the owner does not keep a pointer to a destroyed view.
    if (owner) owner->remove(this);
}

void View::setBounds(const Rect& r) {
    origin = r.a;
    size = r.b - r.a;
}

void View::changeBounds(const Rect& r) {
    setBounds(r);
    drawView();
}

// Works out the bounds for an owner whose size has changed by delta. They are derived from
// remembered base bounds and not from the last result, so rounding and clamping do not add up over
// many resizes, and an owner that returns to its old size gets the old layout back.
void View::calcBounds(Rect& bounds, Point delta) {
    Point ownerSize = owner ? owner->size : Point{};
    GrowBase& g = growBase_;
    // Placed or moved since by anything else: the grow mode starts afresh from where it is.
    if (!g.set || g.placed != getBounds() || g.placedOwner != ownerSize - delta) {
        g.bounds = getBounds();
        g.ownerSize = ownerSize - delta;
    }
    bounds = g.bounds;
    auto grow = [&](int& i, int now, int then) {
        if (growMode & growRel) {
            // Scales the edge with the owner, rounding to nearest: edge 30 in an owner that goes
            // from 80 to 100 becomes (3000 + 40) / 80 = 38.
            if (then != 0) i = (i * now + (then >> 1)) / then;
        } else {
            i += now - then;
        }
    };
    if (growMode & growLoX) grow(bounds.a.x, ownerSize.x, g.ownerSize.x);
    if (growMode & growHiX) grow(bounds.b.x, ownerSize.x, g.ownerSize.x);
    if (growMode & growLoY) grow(bounds.a.y, ownerSize.y, g.ownerSize.y);
    if (growMode & growHiY) grow(bounds.b.y, ownerSize.y, g.ownerSize.y);
    Point mn, mx;
    sizeLimits(mn, mx);
    // The inner max keeps the range valid for clamp when the owner is smaller than the minimum
    // size; the minimum then wins. The top-left corner stays and the far edges give way.
    bounds.b.x = bounds.a.x + std::clamp(bounds.width(), mn.x, std::max(mn.x, mx.x));
    bounds.b.y = bounds.a.y + std::clamp(bounds.height(), mn.y, std::max(mn.y, mx.y));
    // The next call compares these with the actual bounds, so a caller that places the view
    // elsewhere makes that place the new base.
    g.placed = bounds;
    g.placedOwner = ownerSize;
    g.set = true;
}

void View::sizeLimits(Point& min, Point& max) {
    min = {0, 0};
    max = owner ? owner->size : Point{0x7FFF, 0x7FFF};
    if (!owner) max = {0x7FFF, 0x7FFF};
}

Rect View::shadowExtent(const Rect& bounds) const {
    Rect r = bounds;
    if (state & stateShadow) {
        r.b.x += 2;
        r.b.y += 1;
    }
    return r;
}

void View::drawUnderRect(const Rect& r) {
    if (owner) owner->redrawArea(r, this);
}

void View::locate(Rect r) {
    Point mn, mx;
    sizeLimits(mn, mx);
    r.b.x = r.a.x + std::clamp(r.width(), mn.x, std::max(mn.x, mx.x));
    r.b.y = r.a.y + std::clamp(r.height(), mn.y, std::max(mn.y, mx.y));
    Rect old = getBounds();
    if (r == old) return;
    // A hidden or ownerless view leaves nothing behind on the screen, so there is no area to
    // repair.
    if (!(state & stateVisible) || !owner) {
        changeBounds(r);
        return;
    }
    // Covers the old and the new place with their shadows. Columns 10 to 19 moved right by 5 give
    // 10 to 26, two of them for the shadow.
    Rect under = shadowExtent(old);
    under.unite(shadowExtent(r));
    changeBounds(r);
    drawUnderRect(under);
}

// Here x and y are the new size, while in moveTo they are the new origin. Both go through locate
// and so obey sizeLimits.
void View::growTo(int x, int y) { locate({origin, {origin.x + x, origin.y + y}}); }
void View::moveTo(int x, int y) { locate({{x, y}, {x + size.x, y + size.y}}); }

void View::draw() {
    DrawBuffer b;
    b.moveChar(0, ' ', getColor(1), size.x);
    writeLine(0, 0, size.x, size.y, b);
}

void View::drawView() {
    if (!exposed()) return;
    if (Program* p = app(); p && p->drawLock > 0) return;
    draw();
    if (Program* p = app()) p->updateCursor();
}

// Gives the screen only if all of the view lies inside the clip and nothing covers it. Otherwise
// some cells there belong to other views, and shifting them would drag foreign content along. On
// success, at receives the view's top-left corner on the screen.
ScreenBuffer* View::uncoveredScreen(Point& at) const {
    Program* p = app();
    if (!exposed() || !p || p->drawLock > 0 || !covers(this, getExtent())) return nullptr;
    const Rect area(makeGlobal({0, 0}), makeGlobal(size));
    Rect inside = p->clipRect();
    inside.intersect(Rect({0, 0}, p->screen().size()));
    inside.intersect(area);
    if (!(inside == area)) return nullptr;
    at = area.a;
    return &p->screen();
}

bool View::scrollContents(Point delta) {
    Point at;
    ScreenBuffer* s = delta == Point{} ? nullptr : uncoveredScreen(at);
    if (s == nullptr) return false;
    s->scroll(Rect(at, at + size), delta);
    return true;
}

void View::drawViewScrolled(Point delta) {
    if (!exposed()) return;
    if (Program* p = app(); p && p->drawLock > 0) return;
    // The result can be ignored: drawView repaints the whole view either way, and the shift just
    // moves what is already on the screen.
    scrollContents(delta);
    drawView();
}

void View::writeBuf(int x, int y, int w, int h, const Cell* cells) {
    if (!exposed() || !owner || w <= 0) return;
    if (Program* p = app(); p && p->drawLock > 0) return;
    for (int row = 0; row < h; ++row) {
        int vy = y + row;
        if (vy < 0 || vy >= size.y) continue;
        int x0 = std::max(x, 0), x1 = std::min(x + w, size.x);
        if (x0 >= x1) continue;
        // Rows in cells are w apart even when columns are cut. With x at -2 the first two cells of
        // each row are skipped.
        const Cell* src = cells + static_cast<size_t>(row) * w + (x0 - x);
        putRow(owner, origin.y + vy, origin.x + x0, origin.x + x1, src, false, indexInOwner() + 1);
    }
}

void View::writeLine(int x, int y, int w, int h, const DrawBuffer& b) {
    if (!exposed() || !owner || w <= 0) return;
    // The same buffer line is repeated on each of the h rows, which is how draw fills a whole view
    // with one line.
    for (int row = 0; row < h; ++row) writeBuf(x, y + row, w, 1, b.cells(w));
}

void View::writeChar(int x, int y, std::uint8_t ch, std::uint8_t attr, int count) {
    DrawBuffer b;
    b.moveChar(0, ch, attr, count);
    writeBuf(x, y, count, 1, b.cells(count));
}

void View::writeStr(int x, int y, std::string_view s, std::uint8_t attr) {
    DrawBuffer b;
    b.moveStr(0, s, attr);
    writeBuf(x, y, static_cast<int>(s.size()), 1, b.cells(static_cast<int>(s.size())));
}

Palette View::getPalette() const { return {}; }

// Translates an index through the palettes of the view and its owners, up to the root, whose entry
// is the final attribute. Indexes start at 1: index 2 takes the second entry here, and that value
// is then the index into the owner's palette. A view with an empty palette passes the index on
// unchanged, and a zero ends the climb.
std::uint8_t View::getColor(std::uint8_t index) const {
    int color = index;
    for (const View* v = this; v && color; v = v->owner) {
        Palette p = v->getPalette();
        if (p.empty()) continue;
        if (color > static_cast<int>(p.size())) return 0xCF;  // an error colour, loud on purpose
        color = static_cast<std::uint8_t>(p[color - 1]);
        if (!v->owner) return static_cast<std::uint8_t>(color);
    }
    return static_cast<std::uint8_t>(color);
}

std::uint16_t View::getColorPair(std::uint8_t lo, std::uint8_t hi) const {
    return static_cast<std::uint16_t>(getColor(lo) | (getColor(hi) << 8));
}

void View::handleEvent(Event& event) {
    if (event.what == eventMouseDown) {
        // A click on a selectable view that is not yet selected is used up by selecting it, unless
        // optionFirstClick lets it through to act as well.
        if (!(state & (stateSelected | stateDisabled)) && (options & optionSelectable)) {
            select();
            bool firstClick = options & optionFirstClick;
            if (!firstClick) clearEvent(event);
        }
    }
}

void View::clearEvent(Event& event) {
    event.what = eventNothing;
    // Leaves a trace of who took the event; message returns this pointer to the sender.
    event.message.infoPtr = this;
}

void View::getEvent(Event& event) {
    if (Program* p = app()) p->getEvent(event);
}

void View::putEvent(const Event& event) {
    if (Program* p = app()) p->putEvent(event);
}

// Waits for the next event that matches the mask and discards others on the way. It returns false
// on release, and the end of input is turned into a release so that drag loops cannot run on
// forever.
bool View::mouseEvent(Event& event, std::uint16_t mask) {
    do {
        getEvent(event);
        if (Program* p = app(); p && p->inputEnded()) {
            event.what = eventMouseUp;
            return false;
        }
    } while (!(event.what & (mask | eventMouseUp)));
    return event.what != eventMouseUp;
}

Point View::makeGlobal(Point p) const {
    for (const View* v = this; v; v = v->owner) p += v->origin;
    return p;
}

Point View::makeLocal(Point p) const {
    for (const View* v = this; v; v = v->owner) p -= v->origin;
    return p;
}

bool View::mouseInView(Point screenPoint) const {
    return getExtent().contains(makeLocal(screenPoint));
}

bool View::containsMouse(const Event& event) const {
    return (state & stateVisible) && mouseInView(event.mouse.where);
}

void View::setState(std::uint16_t bit, bool enable) {
    // Kept so that setting visibility to the value it already has causes no redraw.
    std::uint16_t before = state;
    if (enable)
        state |= bit;
    else
        state &= static_cast<std::uint16_t>(~bit);
    if (!owner) return;
    switch (bit) {
        case stateVisible:
            if (before == state) break;
            // A view inside an unexposed owner stays unexposed, whatever its own visibility.
            if (owner->exposed()) setState(stateExposed, enable);
            if (enable) {
                drawView();
                // drawView paints only within the view's bounds, so the shadow outside them needs
                // the owner.
                if (state & stateShadow) drawUnderRect(shadowExtent(getBounds()));
            } else {
                drawUnderRect(shadowExtent(getBounds()));
            }
            // A selectable view that appears or vanishes may change which one should be current.
            if (options & optionSelectable) owner->resetCurrent();
            break;
        case stateCursorVisible:
        case stateCursorInsert:
            if (Program* p = app()) p->updateCursor();
            break;
        case stateShadow: drawUnderRect(shadowExtent(getBounds())); break;
        case stateFocused:
            if (Program* p = app()) p->updateCursor();
            message(owner, eventBroadcast, enable ? cmdReceivedFocus : cmdReleasedFocus, this);
            break;
        default: break;
    }
}

void View::show() {
    if (!(state & stateVisible)) setState(stateVisible, true);
    // A window shown again takes the selection (a hidden one could only move to the front).
    if ((options & optionTopSelect) && owner && owner->current != this) select();
}

void View::hide() {
    if (state & stateVisible) setState(stateVisible, false);
}

// A hidden view with optionTopSelect still moves to the front, but it becomes current only when
// visible.
void View::select() {
    if (!(options & optionSelectable) || !owner) return;
    if (options & optionTopSelect) makeFirst();
    if (state & stateVisible) owner->setCurrent(this, SelectMode::normal);
}

bool View::focus() {
    bool ok = true;
    if (!(state & (stateSelected | stateModal))) {
        if (owner) {
            // Focus is gained from the outside in: the owners must get it first, and then the
            // owner's current view must agree to let go through valid. If either refuses, the
            // selection at this level stays as it was.
            ok = owner->focus();
            if (ok) {
                if (!owner->current || !(owner->current->options & optionSelectable) ||
                    owner->current->valid(cmdReleasedFocus)) {
                    select();
                } else {
                    ok = false;
                }
            }
        }
    }
    return ok;
}

void View::makeFirst() {
    if (owner && owner->first() != this) putInFrontOf(owner->first());
}

void View::putInFrontOf(View* target) {
    if (!owner || target == this) return;
    Group* g = owner;
    g->reorder(this, target);
    // Sent back, the view uncovers the ones now in front of it: the whole area is drawn again.
    if (state & stateVisible) g->redrawArea(shadowExtent(getBounds()), nullptr);
}

void View::setCursor(int x, int y) {
    cursor = {x, y};
    if (Program* p = app()) p->updateCursor();
}

bool View::valid(std::uint16_t) { return true; }

std::uint16_t View::execute() { return cmdCancel; }

void View::endModal(std::uint16_t command) {
    if (Program* p = app(); p && p->modalView) p->modalView->endModal(command);
}

void View::setData(DataRecord&) {}
void View::getData(DataRecord&) {}

bool View::commandEnabled(std::uint16_t command) {
    Program* p = app();
    // Without a program there is no command set, and all commands count as enabled.
    return !p || p->commandSet().has(command);
}

void View::enableCommand(std::uint16_t command) {
    if (Program* p = app()) p->setCommandEnabled(command, true);
}

void View::disableCommand(std::uint16_t command) {
    if (Program* p = app()) p->setCommandEnabled(command, false);
}

// Delivers the event at once and returns who cleared it, or null if nobody did, so a sender can
// use it as a question.
void* message(View* receiver, std::uint16_t what, std::uint16_t command, void* info) {
    if (!receiver) return nullptr;
    Event e;
    e.what = what;
    e.message = {command, info};
    receiver->handleEvent(e);
    return e.what == eventNothing ? e.message.infoPtr : nullptr;
}

}  // namespace platform
