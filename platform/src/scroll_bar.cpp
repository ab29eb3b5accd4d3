/*
 * Shows a value within a range as a thumb between two arrows and lets the mouse change it. Drawing
 * and hit testing both place the thumb with thumbPos(), so a press lands on the part that is seen
 * there. Changes to the value, from the mouse or from callers of the setters, pass through
 * setParams(), which clamps, redraws if needed and broadcasts to the owner. A press is followed to
 * its end inside handleEvent(), which runs its own mouse loop.
 */
#include "platform/scroll_bar.h"

#include <algorithm>

#include "platform/commands.h"
#include "platform/group.h"

namespace platform {
namespace {

// The bar's own entries: 1 page area, 2 arrows and thumb (the window's 4 and 5).
constexpr char barPalette[] = "\x04\x05";

constexpr std::uint8_t glyphUp = 0x1E, glyphDown = 0x1F, glyphLeft = 0x11, glyphRight = 0x10;
constexpr std::uint8_t glyphPage = 0xB1, glyphThumb = 0xFE;

// Where on the bar a press falls.
enum class BarArea { none, arrowBack, arrowForward, pageBack, pageForward, thumb };

}  // namespace

ScrollBar::ScrollBar(const Rect& bounds) : View(bounds) {
    growMode = vertical() ? (growLoX | growHiX | growHiY) : (growLoY | growHiX | growHiY);
}

Palette ScrollBar::getPalette() const { return {barPalette, 2}; }

namespace {

int barLength(const ScrollBar& s) { return s.vertical() ? s.size.y : s.size.x; }

// Position of the thumb within the page area (0 .. area length - 1).
int thumbPos(const ScrollBar& s) {
    int area = barLength(s) - 2;
    int range = s.maxVal - s.minVal;
    if (area <= 1 || range <= 0) return 0;
    // Rounds to the nearest cell. On a bar of 12 cells the area is 10, so value 50 of 0 to 100
    // gives (50 * 9 + 50) / 100 = 5. The product is taken in long, and callers add 1 to step over
    // the first arrow.
    long p = (static_cast<long>(s.value - s.minVal) * (area - 1) + range / 2) / range;
    return static_cast<int>(std::clamp<long>(p, 0, area - 1));
}

BarArea areaAt(const ScrollBar& s, Point local) {
    if (!s.getExtent().contains(local)) return BarArea::none;
    int c = s.vertical() ? local.y : local.x;
    int len = barLength(s);
    // The arrows are tested first because a bar of one or two cells has no room for a thumb,
    // though thumbPos() still returns 0 for it.
    if (c == 0) return BarArea::arrowBack;
    if (c == len - 1) return BarArea::arrowForward;
    int t = 1 + thumbPos(s);
    if (c < t) return BarArea::pageBack;
    if (c > t) return BarArea::pageForward;
    return BarArea::thumb;
}

}  // namespace

void ScrollBar::draw() {
    int len = barLength(*this);
    if (len <= 0) return;
    std::uint8_t page = getColor(1), ctrl = getColor(2);
    DrawBuffer b;
    b.moveChar(0, glyphPage, page, len);
    b.moveChar(0, vertical() ? glyphUp : glyphLeft, ctrl, 1);
    if (len > 1) b.moveChar(len - 1, vertical() ? glyphDown : glyphRight, ctrl, 1);
    if (len > 2) b.moveChar(1 + thumbPos(*this), glyphThumb, ctrl, 1);
    if (vertical()) {
        // The buffer holds a row, so an upright bar is written one cell at a time, cell y of the
        // buffer going to row y.
        for (int y = 0; y < len; ++y) writeBuf(0, y, 1, 1, b.cells(len) + y);
    } else {
        writeLine(0, 0, len, 1, b);
    }
}

void ScrollBar::setParams(int v, int minimum, int maximum, int page, int arrow) {
    if (maximum < minimum) maximum = minimum;
    v = std::clamp(v, minimum, maximum);
    const bool valueChanged = v != value;
    // Must be taken before the fields change. Redraw and broadcast are decided apart: on a 12-cell
    // bar with range 0 to 1000, going from 0 to 1 leaves the thumb in place and draws nothing, yet
    // the owner is still told. The broadcast comes last, so receivers read the new fields.
    const int thumbBefore = thumbPos(*this);
    value = v;
    minVal = minimum;
    maxVal = maximum;
    pageStep = page;
    arrowStep = arrow;
    if (thumbPos(*this) != thumbBefore) drawView();
    if (valueChanged) scrollDraw();
}

void ScrollBar::setRange(int minimum, int maximum) {
    // Narrowing the range can clamp the value, and that is broadcast like any other change.
    setParams(value, minimum, maximum, pageStep, arrowStep);
}

void ScrollBar::setStep(int page, int arrow) { setParams(value, minVal, maxVal, page, arrow); }

void ScrollBar::setValue(int v) { setParams(v, minVal, maxVal, pageStep, arrowStep); }

void ScrollBar::scrollDraw() { message(owner, eventBroadcast, cmdScrollBarChanged, this); }

void ScrollBar::handleEvent(Event& event) {
    View::handleEvent(event);
    if (event.what != eventMouseDown) return;
    BarArea part = areaAt(*this, makeLocal(event.mouse.where));
    if (part == BarArea::none) return;
    clearEvent(event);
    if (part == BarArea::thumb) {
        int area = barLength(*this) - 2;
        int range = maxVal - minVal;
        while (mouseEvent(event, eventMouseMove | eventMouseAuto)) {
            // Avoids dividing by zero below when the thumb has a single cell, while the loop still
            // consumes the drag.
            if (area <= 1) continue;
            Point p = makeLocal(event.mouse.where);
            int c = std::clamp((vertical() ? p.y : p.x) - 1, 0, area - 1);
            // Inverse of thumbPos(), so the thumb stays under the mouse: with 10 cells and range 0
            // to 100, cell 5 gives (500 + 4) / 9 = 56, which maps back to cell 5, and cell 9 gives
            // exactly 100.
            long v = minVal + (static_cast<long>(c) * range + (area - 1) / 2) / (area - 1);
            setValue(static_cast<int>(v));
        }
        return;
    }
    // Arrows and page areas step once now and again at each auto-repeat while the mouse stays
    // over the part pressed.
    auto step = [&](BarArea pt) {
        switch (pt) {
            case BarArea::arrowBack: setValue(value - arrowStep); break;
            case BarArea::arrowForward: setValue(value + arrowStep); break;
            case BarArea::pageBack: setValue(value - pageStep); break;
            case BarArea::pageForward: setValue(value + pageStep); break;
            default: break;
        }
    };
    step(part);
    while (mouseEvent(event, eventMouseAuto | eventMouseMove)) {
        if (event.what != eventMouseAuto) continue;
        // The part is worked out anew each time, so paging stops once the thumb arrives under the
        // mouse.
        if (areaAt(*this, makeLocal(event.mouse.where)) == part) step(part);
    }
}

}  // namespace platform
