/*
 * Draws a window's border, title, number and icons, and turns mouse presses on them into commands
 * or drags. closeIconX and zoomIconX give the icon columns to both draw and handleEvent, so what
 * is seen and what can be clicked stay in step. The frame keeps no copy of the title, flags or
 * active state but asks its owner each time, and it copes with an owner that is not a Window.
 */
#include "platform/frame.h"

#include <string>

#include "platform/commands.h"
#include "platform/text_width.h"
#include "platform/window.h"

namespace platform {
namespace {

struct LineSet {
    std::uint8_t h, v, tl, tr, bl, br;
};
constexpr LineSet singleLine{0xC4, 0xB3, 0xDA, 0xBF, 0xC0, 0xD9};
constexpr LineSet doubleLine{0xCD, 0xBA, 0xC9, 0xBB, 0xC8, 0xBC};

constexpr std::uint8_t glyphCloseIcon = 0xFE;  // the small square
constexpr std::uint8_t glyphZoom = 0x18;       // up arrow
constexpr std::uint8_t glyphUnzoom = 0x12;     // up-down arrow

}  // namespace

Frame::Frame(const Rect& bounds) : View(bounds) {
    growMode = growHiX | growHiY;
    eventMask |= eventMouseUp;
}

Window* Frame::window() const { return dynamic_cast<Window*>(owner); }

Palette Frame::getPalette() const { return {}; }

// Keeps the end of a title that is too wide. With one column per character, "abcdefgh" in 6
// columns keeps the last 4 and gives "..efgh". Below 3 columns there is no room for the dots and a
// character, so the result is empty.
std::string Frame::fitTitle(std::string_view title, int width) {
    if (width <= 0) return {};
    if (textWidth(localeKind(), title) <= width) return std::string(title);
    if (width < 3) return {};
    const std::size_t start = textFitEnd(localeKind(), title, width - 2);
    if (start == title.size()) return {};
    return ".." + std::string(title.substr(start));
}

int Frame::closeIconX() const {
    Window* w = window();
    // The icon takes three columns from the one returned; -1 means there is none, for lack of the
    // flag or of width.
    return (w && (w->flags & windowClose) && size.x >= 8) ? 2 : -1;
}

int Frame::zoomIconX() const {
    Window* w = window();
    return (w && (w->flags & windowZoom) && size.x >= 12) ? size.x - 5 : -1;
}

void Frame::draw() {
    Window* w = window();
    bool active = w ? (w->state & stateActive) != 0 : (state & stateActive) != 0;
    bool dragging = (state & stateDragging) != 0;
    std::uint8_t attr = dragging ? getColor(3) : active ? getColor(2) : getColor(1);
    std::uint8_t iconAttr = getColor(3);
    std::uint8_t fill = getColor(1);
    // The double line marks the active window, except during a drag, when it turns single.
    const LineSet& ls = (active && !dragging) ? doubleLine : singleLine;
    int width = size.x, height = size.y;
    if (width <= 0 || height <= 0) return;

    DrawBuffer b;
    b.moveChar(0, ls.h, attr, width);
    b.putChar(0, ls.tl);
    b.putChar(width - 1, ls.tr);

    // Places reserved on the top line whether or not the icons show, so the title stays put.
    int cx = closeIconX(), zx = zoomIconX();
    // left and right bound the space for number and title, right being exclusive. In a 30-column
    // window with both icons, left is 6 and right is 24. A one-digit number goes to column 23 and
    // moves right to 22, leaving 14 columns of title.
    int left = cx >= 0 ? cx + 4 : 2;
    int right = zx >= 0 ? zx - 1 : width - 2;
    if (w && w->number > 0) {
        std::string num = std::to_string(w->number);
        int nx = right - static_cast<int>(num.size());
        // On a narrow window the number is left out rather than run into the close icon.
        if (nx > left) {
            b.moveStr(nx, num, attr);
            right = nx - 1;
        }
    }
    int room = right - left - 2;  // a blank on either side of the title
    if (w && room > 0) {
        std::string t = fitTitle(w->getTitle(room), room);
        if (!t.empty()) {
            int len = textWidth(localeKind(), t) + 2;
            // Centred on the whole width, then pushed clear of icons and number. The title fits in
            // room, so len is at most right - left and the bounds of the clamp cannot cross.
            int x = std::clamp((width - len) / 2, left, right - len);
            b.moveChar(x, ' ', attr, len);
            b.moveText(localeKind(), x + 1, t, attr);
        }
    }
    if (active) {
        if (cx >= 0) {
            b.moveChar(cx, '[', attr, 1);
            b.moveChar(cx + 1, glyphCloseIcon, iconAttr, 1);
            b.moveChar(cx + 2, ']', attr, 1);
        }
        if (zx >= 0) {
            b.moveChar(zx, '[', attr, 1);
            b.moveChar(zx + 1, w->zoomed() ? glyphUnzoom : glyphZoom, iconAttr, 1);
            b.moveChar(zx + 2, ']', attr, 1);
        }
    }
    writeLine(0, 0, width, 1, b);
    if (height == 1) return;

    b.moveChar(0, ' ', fill, width);
    b.moveChar(0, ls.v, attr, 1);
    b.moveChar(width - 1, ls.v, attr, 1);
    // One buffer serves all the inner rows; at height 2 there are none.
    if (height > 2) writeLine(0, 1, width, height - 2, b);

    b.moveChar(0, ls.h, attr, width);
    b.putChar(0, ls.bl);
    b.putChar(width - 1, ls.br);
    // These two columns are the ones handleEvent takes as the grow corner.
    if (active && w && (w->flags & windowGrow) && width >= 2) {
        b.moveChar(width - 2, singleLine.h, iconAttr, 1);
        b.moveChar(width - 1, singleLine.br, iconAttr, 1);
    }
    writeLine(0, height - 1, width, 1, b);
}

void Frame::setState(std::uint16_t bit, bool enable) {
    View::setState(bit, enable);
    // Redraws for the two bits that change the colours and line style.
    if (bit & (stateActive | stateDragging)) drawView();
}

void Frame::handleEvent(Event& event) {
    View::handleEvent(event);
    Window* w = window();
    if (event.what != eventMouseDown || !w) return;
    Point p = makeLocal(event.mouse.where);
    bool active = (w->state & stateActive) != 0;

    // An icon acts when the button is released over it.
    auto trackIcon = [&](int x) {
        // mouseEvent refills event while the button is held, so after the loop event.mouse.where
        // is the place of release.
        while (mouseEvent(event, eventMouseMove | eventMouseAuto)) {}
        Point q = makeLocal(event.mouse.where);
        return q.y == 0 && q.x >= x && q.x < x + 3;
    };

    if (p.y == 0) {
        int cx = closeIconX(), zx = zoomIconX();
        // The icons answer only in an active window, as they are drawn only there.
        if (active && cx >= 0 && p.x >= cx && p.x < cx + 3) {
            // Released elsewhere, no command is sent, but the press is still used up.
            if (trackIcon(cx)) putEvent(Event::command(cmdClose, w));
            clearEvent(event);
            return;
        }
        if (active && zx >= 0 && p.x >= zx && p.x < zx + 3) {
            if (trackIcon(zx)) putEvent(Event::command(cmdZoom, w));
            clearEvent(event);
            return;
        }
        // Tested before the move, or the drag would swallow the double click.
        if (event.mouse.doubleClick && (w->flags & windowZoom)) {
            putEvent(Event::command(cmdZoom, w));
            clearEvent(event);
            return;
        }
        // Unlike the icons, the title line can drag a window that is not active.
        if (w->flags & windowMove) {
            w->dragView(event, dragMove);
            clearEvent(event);
        }
        return;
    }
    if (active && (w->flags & windowGrow) && p.y == size.y - 1 && p.x >= size.x - 2) {
        w->dragView(event, dragGrow);
        clearEvent(event);
    }
}

}  // namespace platform
