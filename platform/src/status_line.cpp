/*
 * Shows a row of command hints chosen by the help context of the focused view, and turns a click
 * on a hint, or its key, into a command event. The context last drawn is kept in drawnCtx_, and
 * drawing, hit testing and key lookup pick their definition through it, so a click is matched
 * against what is on the screen. An incoming event first refreshes the row if the focused context
 * has changed. While the mouse button is held, pressed_ is the index of the item under the
 * pointer, or -1.
 */
#include "platform/status_line.h"

#include "platform/commands.h"
#include "platform/group.h"
#include "platform/palette.h"
#include "platform/program.h"

namespace platform {
StatusLine::StatusLine(const Rect& bounds, std::vector<StatusDef> defs)
    : View(bounds), defs_(std::move(defs)) {
    // Top and bottom edge both follow the owner's height, so the row keeps its height and its
    // distance from the bottom, while the right edge follows the width.
    growMode = growLoY | growHiX | growHiY;
    options |= optionPreProcess;
    eventMask |= eventBroadcast;
}

Palette StatusLine::getPalette() const { return menuPalette(); }

const StatusDef* StatusLine::defFor(std::uint16_t ctx) const {
    // Both ends of a range are inclusive and the first match wins, so a narrow range must stand
    // before a wider one that contains it.
    for (const StatusDef& d : defs_)
        if (ctx >= d.minCtx && ctx <= d.maxCtx) return &d;
    return nullptr;
}

std::uint16_t StatusLine::focusedHelpCtx() {
    View* v = Program::application;
    View* deepest = v;
    while (Group* g = v->asGroup()) {
        if (!g->current) break;
        v = g->current;
        deepest = v;
    }
    // Zero means no context of its own, so such a view takes the one of its nearest owner that has
    // one.
    for (View* p = deepest; p; p = p->owner)
        if (p->helpCtx) return p->helpCtx;
    return 0;
}

void StatusLine::draw() {
    drawnCtx_ = focusedHelpCtx();
    DrawBuffer b;
    b.moveChar(0, ' ', getColor(menuNormal), size.x);
    if (const StatusDef* d = defFor(drawnCtx_)) {
        int x = 0;
        for (size_t i = 0; i < d->items.size(); ++i) {
            const StatusItem& it = d->items[i];
            if (it.text.empty()) continue;
            int len = cstrLen(it.text);
            // An item needs its text plus a blank on each side: length 10 at x 70 would end at 82,
            // so on an 80-column row drawing stops here.
            if (x + len + 2 > size.x) break;
            bool enabled = commandEnabled(it.command);
            bool sel = pressed_ == static_cast<int>(i);
            std::uint8_t attr = getColor(sel ? (enabled ? menuSelected : menuSelectedDisabled)
                                             : (enabled ? menuNormal : menuDisabled));
            std::uint8_t hot = enabled ? getColor(sel ? menuSelectedHot : menuHot) : attr;
            b.moveChar(x, ' ', attr, len + 2);
            b.moveCStr(x + 1, it.text, attr, hot);
            if (sel) setCursor(x + 1, 0);
            x += len + 2;
        }
    }
    writeLine(0, 0, size.x, 1, b);
}

int StatusLine::itemAt(Point screen) const {
    if (!mouseInView(screen)) return -1;
    const StatusDef* d = defFor(drawnCtx_);
    if (!d) return -1;
    int px = makeLocal(screen).x;
    int x = 0;
    for (size_t i = 0; i < d->items.size(); ++i) {
        const StatusItem& it = d->items[i];
        if (it.text.empty()) continue;
        int w = cstrLen(it.text) + 2;
        if (px >= x && px < x + w) return static_cast<int>(i);
        x += w;
    }
    return -1;
}

void StatusLine::update() {
    if (focusedHelpCtx() != drawnCtx_) drawView();
}

void StatusLine::handleEvent(Event& event) {
    View::handleEvent(event);
    update();
    const StatusDef* d = defFor(drawnCtx_);
    switch (event.what) {
        case eventMouseDown: {
            if (!containsMouse(event)) break;
            clearEvent(event);
            Event e = event;
            pressed_ = itemAt(e.mouse.where);
            drawView();
            while (mouseEvent(e, eventMouseMove | eventMouseAuto)) {
                int now = itemAt(e.mouse.where);
                if (now != pressed_) {
                    pressed_ = now;
                    drawView();
                }
            }
            int chosen = itemAt(e.mouse.where);
            // mouseEvent also reports a release when input ends, and that must not count as
            // choosing the item under the pointer.
            if (Program::application && Program::application->inputEnded()) chosen = -1;
            pressed_ = -1;
            drawView();
            if (d && chosen >= 0) {
                std::uint16_t cmd = d->items[static_cast<size_t>(chosen)].command;
                if (commandEnabled(cmd)) putEvent(Event::command(cmd));
            }
            break;
        }
        case eventKeyDown:
            if (!d || event.keyDown.keyCode == 0) break;
            // Items with empty text are not skipped here, so a key can work without a visible
            // hint. A disabled item leaves the key event for others.
            for (const StatusItem& it : d->items) {
                if (it.keyCode == event.keyDown.keyCode && commandEnabled(it.command)) {
                    clearEvent(event);
                    putEvent(Event::command(it.command));
                    return;
                }
            }
            break;
        case eventBroadcast:
            if (event.message.command == cmdCommandSetChanged) drawView();
            break;
        default: break;
    }
}

}  // namespace platform
