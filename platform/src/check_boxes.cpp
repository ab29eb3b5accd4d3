/*
 * Shows a group of check boxes whose marks are the bits of one 16-bit value, item 0 in the lowest
 * bit. Items run down each column and then on to the next; column() computes that layout for
 * drawing, mouse hits and the cursor alike. Mouse and keys both end in moveSel(), which moves the
 * selection, and press(), which flips a bit. The value travels through data records as a single
 * word.
 */
#include "platform/check_boxes.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "platform/dialog_data.h"
#include "platform/group.h"
#include "platform/keys.h"

namespace platform {
namespace {

constexpr int iconWidth = 5;  // " [X] "

}  // namespace

CheckBoxes::CheckBoxes(const Rect& bounds, std::vector<std::string> items_)
    : View(bounds), items(std::move(items_)) {
    options |= optionSelectable | optionFirstClick | optionPostProcess;
    state |= stateCursorVisible;
    // Items past the sixteenth are dropped, because the value has no bit for them.
    items.resize(std::min<std::size_t>(items.size(), 16));
}

Palette CheckBoxes::getPalette() const { return {"\x18\x19\x1A", 3}; }

// Adds up the widest text of each column to the left, plus the icon and one blank. With two rows
// and texts 4, 6 and 3 wide, item 2 is in the second column and starts at 6 + 5 + 1 = 12.
int CheckBoxes::column(int item) const {
    // Guards the division below.
    if (size.y <= 0) return 0;
    int x = 0;
    int col = item / size.y;
    for (int c = 0; c < col; ++c) {
        int widest = 0;
        for (int i = c * size.y; i < std::min(itemCount(), (c + 1) * size.y); ++i)
            widest = std::max(widest, cstrLen(items[static_cast<std::size_t>(i)]));
        x += widest + iconWidth + 1;
    }
    return x;
}

// Steps through the items of the clicked row and keeps the last one that starts at or left of the
// mouse. In the example at column(), x = 13 in row 0 finds item 2, while x = 11 finds item 0 and
// is then refused, since that item ends before 5 + 4 = 9.
int CheckBoxes::findSel(Point p) const {
    // A height of zero would also make the loop step zero and never end.
    if (!getExtent().contains(p) || size.y <= 0) return -1;
    int best = -1;
    for (int i = p.y; i < itemCount(); i += size.y)
        if (column(i) <= p.x) best = i;
    if (best < 0) return -1;
    if (p.x >= column(best) + iconWidth + cstrLen(items[static_cast<std::size_t>(best)])) return -1;
    return best;
}

// The range test comes before the shift, so a bad index reads as unmarked.
bool CheckBoxes::mark(int item) const { return item >= 0 && item < 16 && (value >> item) & 1; }

void CheckBoxes::press(int item) {
    if (item < 0 || item >= itemCount()) return;
    // XOR flips just this item's bit: with value 5, pressing item 1 gives 7, and pressing it again
    // gives 5.
    value = static_cast<std::uint16_t>(value ^ (1u << item));
    drawView();
}

void CheckBoxes::moveSel(int item) {
    if (item < 0 || item >= itemCount()) return;
    sel = item;
    drawView();
}

void CheckBoxes::draw() {
    const std::uint8_t normal = getColor(1), focused = getColor(2), hot = getColor(3);
    for (int y = 0; y < size.y; ++y) {
        DrawBuffer b;
        b.moveChar(0, ' ', normal, size.x);
        for (int i = y; i < itemCount(); i += size.y) {
            int x = column(i);
            // Columns start further right as i grows, so nothing after this one can be visible.
            if (x >= size.x) break;
            std::uint8_t color = (i == sel && (state & stateFocused)) ? focused : normal;
            const std::string& text = items[static_cast<std::size_t>(i)];
            b.moveChar(x, ' ', color, iconWidth + cstrLen(text));
            b.moveStr(x, mark(i) ? " [X] " : " [ ] ", color);
            b.moveCStr(x + iconWidth, text, color, hot);
        }
        writeLine(0, y, size.x, 1, b);
    }
    // The offset 2 puts the cursor on the mark between the brackets.
    if (itemCount() > 0) setCursor(column(sel) + 2, row(sel));
}

void CheckBoxes::setState(std::uint16_t bit, bool enable) {
    View::setState(bit, enable);
    if (bit & (stateFocused | stateSelected)) drawView();
}

void CheckBoxes::setData(DataRecord& rec) {
    // When the record has no word left, the value stays as it is.
    if (std::uint16_t* w = rec.nextWord()) {
        value = *w;
        drawView();
    }
}

void CheckBoxes::getData(DataRecord& rec) {
    if (std::uint16_t* w = rec.nextWord()) *w = value;
}

void CheckBoxes::handleEvent(Event& event) {
    View::handleEvent(event);
    const int n = itemCount();
    // With no items the wrap-around below would divide by zero.
    if (n == 0) return;
    if (event.what == eventMouseDown) {
        int item = findSel(makeLocal(event.mouse.where));
        if (item < 0) {
            clearEvent(event);
            return;
        }
        moveSel(item);
        // Waits out the drag; the box flips when the mouse is released over the item it was
        // pressed on.
        while (mouseEvent(event, eventMouseMove | eventMouseAuto)) {}
        if (findSel(makeLocal(event.mouse.where)) == item) press(item);
        clearEvent(event);
        return;
    }
    if (event.what != eventKeyDown) return;
    const bool focusedHere =
        (state & stateFocused) && owner && owner->phase == Group::Phase::focused;
    const std::uint16_t code = event.keyDown.keyCode;
    if (focusedHere) {
        switch (code) {
            case keyUp:
                // Adding n keeps the operand from going negative: from item 0 of 5, (0 + 5 - 1) %
                // 5 is 4.
                moveSel((sel + n - 1) % n);
                clearEvent(event);
                return;
            case keyDown:
                moveSel((sel + 1) % n);
                clearEvent(event);
                return;
            case keyRight:
                // One column is size.y items. Left and Right do not wrap, but the key is used up
                // even at the edge.
                if (sel + size.y < n) moveSel(sel + size.y);
                clearEvent(event);
                return;
            case keyLeft:
                if (sel - size.y >= 0) moveSel(sel - size.y);
                clearEvent(event);
                return;
            default:
                if (event.keyDown.charCode() == ' ') {
                    press(sel);
                    clearEvent(event);
                    return;
                }
                break;
        }
    }
    const bool postPhase = owner && owner->phase == Group::Phase::postProcess;
    const std::uint8_t ch = event.keyDown.charCode();
    // A plain hot letter needs the focus here or the post-process phase, so another focused view
    // can use the letter first; the Alt form needs neither.
    const bool plain =
        ch != 0 && !(event.keyDown.shift & (shiftAlt | shiftCtrl)) && (focusedHere || postPhase);
    for (int i = 0; i < n; ++i) {
        char hot = hotKey(items[static_cast<std::size_t>(i)]);
        if (hot == 0) continue;
        if (code == altCode(hot) || (plain && std::toupper(ch) == hot)) {
            // If the focus cannot be moved here, the box is not flipped, yet the key is still used
            // up.
            if (focus()) {
                moveSel(i);
                press(i);
            }
            clearEvent(event);
            return;
        }
    }
}

}  // namespace platform
