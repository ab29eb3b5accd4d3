/*
 * Implements a framed, titled window that can be moved, resized, zoomed, closed and picked by
 * number. While selected it enables the program-wide commands that its flags allow, and
 * handleEvent acts on them when they arrive. A drag runs its own event loop in dragView, and each
 * new position goes through locate, which applies the size limits and redraws. Closing may delete
 * the object, so nothing may touch the window after close returns.
 */
#include "platform/window.h"

#include <cstdint>

#include "platform/commands.h"
#include "platform/frame.h"
#include "platform/keys.h"
#include "platform/palette.h"
#include "platform/program.h"
#include "platform/scroll_bar.h"

namespace platform {

Window::Window(const Rect& bounds, std::string t, int n)
    : Group(bounds), title(std::move(t)), number(n) {
    state |= stateShadow;
    options |= optionSelectable | optionTopSelect;
    // All four edges scale in proportion to the owner's size.
    growMode = growAll | growRel;
    eventMask |= eventBroadcast;
    frame = new Frame(getExtent());
    insert(frame);
}

Window::~Window() {
    // A window destroyed while selected takes its commands with it; the next selection (if
    // any) enables them again.
    if ((state & stateSelected) && Program::application) updateCommands(false);
}

std::string Window::getTitle(int) { return title; }

// valid can refuse and leave the window open. A window without an owner deletes itself, so it must
// have been created with new.
void Window::close() {
    if (!valid(cmdClose)) return;
    if (owner)
        owner->destroy(this);
    else
        delete this;
}

Rect Window::clampInto(Rect r, Point area, Point min) {
    // The top-left corner moves inside, then the window is cut to the area; a cut below the
    // minimum size is undone by moving the window back (left or up) as far as it needs.
    int x = std::clamp(r.a.x, 0, std::max(0, area.x - 1));
    int y = std::clamp(r.a.y, 0, std::max(0, area.y - 1));
    int w = std::min(r.width(), area.x - x);
    int h = std::min(r.height(), area.y - y);
    // With x 70, width 30, an area of 80 and a minimum of 16, the cut leaves 10; the width goes
    // back to 16 and x moves to 64. If the area is below the minimum, the window starts at 0 and
    // sticks out on the far side.
    if (w < min.x) {
        w = min.x;
        x = std::max(0, std::min(x, area.x - w));
    }
    if (h < min.y) {
        h = min.y;
        y = std::max(0, std::min(y, area.y - h));
    }
    return {x, y, x + w, y + h};
}

void Window::zoom() {
    if (!owner) return;
    Point mn, mx;
    sizeLimits(mn, mx);
    if (!isZoomed) {
        zoomRect = getBounds();
        // Set before locate so that the redraw already sees the new state.
        isZoomed = true;
        Rect full = owner->getExtent();
        if (getBounds() == full)
            frame->drawView();  // only the icon changes
        else
            locate(full);
    } else {
        isZoomed = false;
        // The owner may have shrunk since the bounds were saved, so they are fitted into its
        // present size first.
        Rect r = clampInto(zoomRect, owner->size, mn);
        if (getBounds() == r)
            frame->drawView();
        else
            locate(r);
    }
}

void Window::sizeLimits(Point& min, Point& max) {
    View::sizeLimits(min, max);
    // Replaces the lower limit only; the upper one remains the owner's size.
    min = minWindowSize;
}

Palette Window::getPalette() const {
    switch (colors) {
        case WindowColors::grey: return greyWindowPalette();
        case WindowColors::dialog: return dialogPalette();
        case WindowColors::blue: break;
    }
    return blueWindowPalette();
}

// These commands belong to the program and not to one window, so they are switched off on losing
// the selection, and the next window turns on those its own flags permit.
void Window::updateCommands(bool selected) {
    Program* p = Program::application;
    if (!p) return;
    p->setCommandEnabled(cmdClose, selected && (flags & windowClose));
    p->setCommandEnabled(cmdZoom, selected && (flags & windowZoom));
    p->setCommandEnabled(cmdResize, selected && (flags & (windowMove | windowGrow)));
    p->setCommandEnabled(cmdNext, selected);
    p->setCommandEnabled(cmdPrev, selected);
}

void Window::setState(std::uint16_t bit, bool enable) {
    // The base class goes first so that the code below sees the new value in state.
    Group::setState(bit, enable);
    if (bit == stateSelected) {
        // Calls this method again with another bit, so the branch for stateSelected is not entered
        // twice.
        setState(stateActive, enable);
        Program* p = Program::application;
        if (p && (state & stateModal)) {
            if (enable) {
                // A modal window borrows the commands and must hand them back as they were, so
                // they are saved before being changed.
                savedCommands_ = p->commandSet();
                updateCommands(true);
            } else {
                // Only the commands that updateCommands touches are restored; changes made to
                // others in the meantime stay.
                for (std::uint16_t c : {cmdClose, cmdZoom, cmdResize, cmdNext, cmdPrev})
                    p->setCommandEnabled(c, savedCommands_.has(c));
            }
        } else {
            updateCommands(enable);
        }
    }
}

ScrollBar* Window::standardScrollBar(bool isVertical) {
    Rect r = getExtent();
    // Both bars lie on the frame lines. In an 80 by 25 window the vertical one takes column 79 on
    // rows 1 to 23, and the horizontal one row 24 on columns 2 to 77.
    if (isVertical)
        r = {r.b.x - 1, r.a.y + 1, r.b.x, r.b.y - 1};
    else
        r = {r.a.x + 2, r.b.y - 1, r.b.x - 2, r.b.y};
    auto* bar = new ScrollBar(r);
    insert(bar);
    return bar;
}

// Prefers the bar on the right frame line, falls back to the first vertical one elsewhere, and
// returns null if there is none.
ScrollBar* Window::verticalScrollBar() const {
    ScrollBar* any = nullptr;
    for (View* v : subviews()) {
        auto* bar = dynamic_cast<ScrollBar*>(v);
        if (!bar || !bar->vertical()) continue;
        if (bar->origin.x == size.x - 1) return bar;  // the one on the right frame line
        if (!any) any = bar;
    }
    return any;
}

void Window::handleEvent(Event& event) {
    // A press on the title line of a window that is not selected selects it and drags at once.
    if (event.what == eventMouseDown && !(state & stateSelected) && (options & optionSelectable) &&
        (flags & windowMove) && makeLocal(event.mouse.where).y == 0) {
        select();
        // Selecting can fail, and a window that did not get the selection must not be dragged.
        if (state & stateSelected) dragView(event, dragMove);
        clearEvent(event);
        return;
    }
    Group::handleEvent(event);
    if (event.what == eventCommand) {
        void* info = event.message.infoPtr;
        // A command without a target is taken by whichever window it reaches; one that names a
        // window is left alone by the rest.
        bool forMe = info == nullptr || info == this;
        switch (event.message.command) {
            case cmdResize:
                if (forMe && (flags & (windowMove | windowGrow))) {
                    std::uint8_t mode = 0;
                    if (flags & windowMove) mode |= dragMove;
                    if (flags & windowGrow) mode |= dragGrow;
                    // dragView chooses its loop by the event type, so a cleared event leads to the
                    // keyboard loop.
                    clearEvent(event);
                    dragView(event, mode);
                    clearEvent(event);
                }
                break;
            case cmdClose:
                if (forMe && (flags & windowClose)) {
                    clearEvent(event);
                    // A modal window asks for its own end with cmdCancel instead of being
                    // destroyed here.
                    if (state & stateModal)
                        putEvent(Event::command(cmdCancel));
                    else
                        close();
                    return;  // the window may be gone
                }
                break;
            case cmdZoom:
                if (forMe && (flags & windowZoom)) {
                    zoom();
                    clearEvent(event);
                }
                break;
            default: break;
        }
    } else if (event.what == eventBroadcast) {
        switch (event.message.command) {
            case cmdSelectWindowNum:
                // The pointer field carries the number itself and not an address. Zero marks a
                // window without a number, which cannot be picked this way.
                if (number != 0 && (state & stateVisible) && (options & optionSelectable) &&
                    reinterpret_cast<std::intptr_t>(event.message.infoPtr) == number) {
                    select();
                    clearEvent(event);
                }
                break;
            case cmdWheel:
                if (auto* notice = static_cast<WheelNotice*>(event.message.infoPtr)) {
                    if (ScrollBar* bar = verticalScrollBar()) {
                        // One notch is three arrow steps, so two notches with a step of 1 move the
                        // value by 6. Without a bar the event stays uncleared.
                        bar->setValue(bar->value + notice->notches * 3 * bar->arrowStep);
                        clearEvent(event);
                    }
                }
                break;
            default: break;
        }
    }
}

namespace {

// New bounds for a drag: the size within limits (and the bottom-right corner kept on the
// owner where it can be), the top-left corner inside the owner.
Rect dragBounds(Point o, Point s, Point mn, Point mx, Point area, bool growing) {
    s.x = std::clamp(s.x, mn.x, std::max(mn.x, mx.x));
    s.y = std::clamp(s.y, mn.y, std::max(mn.y, mx.y));
    if (growing) {
        // Growing stops at the owner's far edges unless the minimum size needs more. A plain move
        // skips this, so a window may hang over the right or bottom edge as long as its top-left
        // corner stays inside.
        s.x = std::max(mn.x, std::min(s.x, area.x - o.x));
        s.y = std::max(mn.y, std::min(s.y, area.y - o.y));
    }
    o.x = std::clamp(o.x, 0, std::max(0, area.x - 1));
    o.y = std::clamp(o.y, 0, std::max(0, area.y - 1));
    return {o, o + s};
}

}  // namespace

void Window::dragView(Event& event, std::uint8_t mode) {
    if (!owner || !mode) return;
    Point mn, mx;
    sizeLimits(mn, mx);
    Point area = owner->size;
    Rect saved = getBounds();
    setState(stateDragging, true);
    auto apply = [&](Rect r) {
        // Bounds that do not change leave isZoomed alone; a real move or resize ends the zoomed
        // state.
        if (r != getBounds()) {
            locate(r);
            isZoomed = false;
        }
    };
    if (event.what == eventMouseDown) {
        Point start = owner->makeLocal(event.mouse.where);
        if (mode & dragMove) {
            // Keeps the grabbed spot under the pointer: a window at column 10 pressed at 15 gives
            // -5, so a pointer at 25 puts it at 20.
            Point grab = origin - start;
            while (mouseEvent(event, eventMouseMove | eventMouseAuto)) {
                Point o = owner->makeLocal(event.mouse.where) + grab;
                apply(dragBounds(o, size, mn, mx, area, false));
            }
        } else {
            // The size changes by as much as the pointer travels, wherever the press was.
            Point grab = size - start;
            while (mouseEvent(event, eventMouseMove | eventMouseAuto)) {
                Point s = owner->makeLocal(event.mouse.where) + grab;
                apply(dragBounds(origin, s, mn, mx, area, true));
            }
        }
    } else {
        Program* p = Program::application;
        for (;;) {
            Event e;
            getEvent(e);
            // Stops at the position reached so far, unlike Esc, which goes back to the saved
            // bounds.
            if (p && p->inputEnded()) break;
            // Other events are dropped while the keyboard drag is running.
            if (e.what != eventKeyDown) continue;
            std::uint16_t code = e.keyDown.keyCode;
            bool shift = (e.keyDown.shift & shiftAny) != 0;
            if (code == keyEnter) break;
            if (code == keyEsc) {
                apply(saved);
                break;
            }
            Point o = origin, s = size;
            int dx = 0, dy = 0;
            switch (code) {
                case keyLeft: dx = -1; break;
                case keyRight: dx = 1; break;
                case keyUp: dy = -1; break;
                case keyDown: dy = 1; break;
                case keyCtrlLeft: dx = -8; break;
                case keyCtrlRight: dx = 8; break;
                case keyHome:
                    if (mode & dragMove) o.x = 0;
                    break;
                case keyEnd:
                    if (mode & dragMove) o.x = area.x - s.x;
                    break;
                case keyPgUp:
                    if (mode & dragMove) o.y = 0;
                    break;
                case keyPgDn:
                    if (mode & dragMove) o.y = area.y - s.y;
                    break;
                // Continues the outer loop, so an unrelated key changes nothing.
                default: continue;
            }
            // Shift with an arrow key resizes if mode allows it; otherwise the arrow moves the
            // window, or is ignored when moving is not allowed either.
            bool growing = shift && (mode & dragGrow);
            if (growing) {
                s.x += dx;
                s.y += dy;
            } else if (mode & dragMove) {
                o.x += dx;
                o.y += dy;
            } else {
                continue;
            }
            apply(dragBounds(o, s, mn, mx, area, growing));
        }
    }
    // Both loops are left by break or by their condition, never by return, so the flag is always
    // cleared here.
    setState(stateDragging, false);
}

}  // namespace platform
