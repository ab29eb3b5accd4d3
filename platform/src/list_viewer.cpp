/*
 * Shows a scrollable list in one or more columns and keeps one item focused; derived classes
 * supply the text through getText, as ListBox does from a vector of strings. Items run down each
 * column and then on to the next. Keys, mouse and the vertical bar lead to focusItem, which clamps
 * the index, scrolls to show it, updates the bar and redraws. The horizontal bar just shifts the
 * text. Enter, Space or a double click broadcasts a selection to the owner.
 */
#include "platform/list_viewer.h"

#include <algorithm>
#include <utility>

#include "platform/commands.h"
#include "platform/group.h"
#include "platform/keys.h"
#include "platform/scroll_bar.h"

namespace platform {
namespace {

constexpr std::uint8_t divider = 0xB3;  // │

}  // namespace

ListViewer::ListViewer(const Rect& bounds, int numCols_, ScrollBar* h, ScrollBar* v)
    : View(bounds), hScrollBar(h), vScrollBar(v), numCols(std::max(1, numCols_)) {
    options |= optionSelectable | optionFirstClick;
    eventMask |= eventBroadcast;
    if (vScrollBar) {
        // The bar's page in one column is a line short, so one line stays in view; with several
        // columns it is the whole view, and an arrow step is one column.
        int page = numCols == 1 ? size.y - 1 : size.y * numCols;
        vScrollBar->setStep(std::max(1, page), numCols == 1 ? 1 : std::max(1, size.y));
    }
}

Palette ListViewer::getPalette() const { return {"\x1B\x1C\x1D\x1E", 4}; }

std::string ListViewer::getText(int, int) { return {}; }

void ListViewer::drawItemText(DrawBuffer& b, int x, int item, int indent, int width,
                              std::uint8_t color) {
    // Asks for indent characters more than fit, since the first indent are cut off again; text no
    // longer than that draws nothing.
    std::string text = getText(item, width + indent + 2);
    if (static_cast<int>(text.size()) > indent)
        b.moveStr(x,
                  std::string_view(text).substr(static_cast<std::size_t>(indent),
                                                static_cast<std::size_t>(width)),
                  color);
}

void ListViewer::changeBounds(const Rect& r) {
    View::changeBounds(r);
    if (vScrollBar) {
        int page = numCols == 1 ? size.y - 1 : size.y * numCols;
        vScrollBar->setStep(std::max(1, page), numCols == 1 ? 1 : std::max(1, size.y));
    }
    // A smaller view may no longer show the focused item, so it is focused again to scroll it in.
    focusItem(focused);
}

void ListViewer::draw() {
    drawnTop_ = topItem;
    const std::uint8_t normal = getColor(1), focusColor = getColor(2), selected = getColor(3),
                       line = getColor(4);
    const bool active = (state & stateFocused) != 0;
    // The extra cell holds the divider, which the last column does without: 30 cells in 3 columns
    // give a width of 11, columns at 0, 11 and 22, and dividers at 10 and 21.
    const int colWidth = size.x / numCols + 1;
    const int indent = hScrollBar ? hScrollBar->value : 0;
    for (int y = 0; y < size.y; ++y) {
        DrawBuffer b;
        b.moveChar(0, ' ', normal, size.x);
        for (int c = 0; c < numCols; ++c) {
            // Column first: with topItem 10 and 5 rows, column 1, row 2 shows item 17.
            int item = topItem + c * size.y + y;
            int x = c * colWidth;
            std::uint8_t color = normal;
            if (item < range) {
                if (active && item == focused)
                    color = focusColor;
                else if (isSelected(item))
                    color = selected;
            }
            b.moveChar(x, ' ', color, colWidth - 1);
            if (item < range) drawItemText(b, x + 1, item, indent, colWidth - 2, color);
            if (c + 1 < numCols) b.moveChar(x + colWidth - 1, divider, line, 1);
        }
        writeLine(0, y, size.x, 1, b);
    }
    if (range > 0 && focused >= topItem && focused < topItem + itemsPerPage()) {
        int rel = focused - topItem;
        setCursor((rel / std::max(1, size.y)) * colWidth + 1, rel % std::max(1, size.y));
    } else {
        setCursor(0, 0);
    }
}

void ListViewer::updateBars() {
    if (vScrollBar)
        vScrollBar->setParams(focused, 0, std::max(0, range - 1), vScrollBar->pageStep,
                              vScrollBar->arrowStep);
}

void ListViewer::setRange(int range_) {
    range = std::max(0, range_);
    // Pulls both offsets inside the new range before focusItem works with them; an empty list
    // leaves focused at 0.
    if (focused >= range) focused = std::max(0, range - 1);
    if (topItem > focused) topItem = focused;
    updateBars();
    focusItem(focused);
    drawView();
}

void ListViewer::focusItem(int item) {
    item = std::clamp(item, 0, std::max(0, range - 1));
    focused = item;
    const int page = std::max(1, itemsPerPage());
    if (item < topItem) {
        topItem = numCols == 1 ? item : item - item % std::max(1, size.y);
    } else if (item >= topItem + page) {
        // One column moves by the least needed; several move by whole columns. With 3 columns of 5
        // rows and topItem 0, item 17 gives 17 - 2 - 10 = 5.
        topItem = numCols == 1 ? item - page + 1
                               : item - item % std::max(1, size.y) - (numCols - 1) * size.y;
    }
    topItem = std::max(0, topItem);
    updateBars();
    drawViewScrolled(scrolledSinceDrawn());
}

// How far the drawn content has to move: topItem going from 3 to 5 in one column gives y -2. With
// several columns, a move that is not a whole number of columns gives a zero shift.
Point ListViewer::scrolledSinceDrawn() const {
    const int moved = drawnTop_ - topItem;
    if (numCols == 1) return {0, moved};
    if (size.y <= 0 || moved % size.y != 0) return {};
    return {moved / size.y * (size.x / numCols + 1), 0};
}

void ListViewer::selectItem(int) { message(owner, eventBroadcast, cmdListItemSelected, this); }

// Points outside are clamped to the nearest cell, and the result may lie past the last item, so
// callers compare it with range.
int ListViewer::itemAt(Point p) const {
    const int colWidth = size.x / numCols + 1;
    int col = std::clamp(p.x / colWidth, 0, numCols - 1);
    int row = std::clamp(p.y, 0, std::max(0, size.y - 1));
    return topItem + col * size.y + row;
}

void ListViewer::setState(std::uint16_t bit, bool enable) {
    View::setState(bit, enable);
    if (bit & (stateSelected | stateActive | stateFocused)) drawView();
}

void ListViewer::handleEvent(Event& event) {
    View::handleEvent(event);
    switch (event.what) {
        case eventMouseDown: {
            if (range == 0) {
                clearEvent(event);
                break;
            }
            // Saved now because mouseEvent overwrites the event during the drag.
            bool dbl = event.mouse.doubleClick;
            int first = itemAt(makeLocal(event.mouse.where));
            if (first < range) focusItem(first);
            // Runs once for the press itself, then for each drag event. Above or below a single
            // column the focus moves one item at a time, which scrolls the list.
            do {
                Point p = makeLocal(event.mouse.where);
                if (p.y < 0 && numCols == 1)
                    focusItem(focused - 1);
                else if (p.y >= size.y && numCols == 1)
                    focusItem(focused + 1);
                else if (getExtent().contains(p) && itemAt(p) < range)
                    focusItem(itemAt(p));
            } while (mouseEvent(event, eventMouseMove | eventMouseAuto));
            clearEvent(event);
            // A double click selects only if the focus is still on the item first pressed.
            if (dbl && first < range && focused == first) selectItem(focused);
            break;
        }
        case eventKeyDown: {
            if (!(state & stateFocused)) break;
            const int page = std::max(1, itemsPerPage());
            int to = focused;
            switch (event.keyDown.keyCode) {
                case keyUp: to = focused - 1; break;
                case keyDown: to = focused + 1; break;
                case keyRight:
                    if (numCols == 1) return;
                    to = focused + size.y;
                    break;
                case keyLeft:
                    if (numCols == 1) return;
                    to = focused - size.y;
                    break;
                case keyPgDn: to = focused + page; break;
                case keyPgUp: to = focused - page; break;
                // Home and End stay on the visible page; Ctrl+PgUp and Ctrl+PgDn reach the ends of
                // the list.
                case keyHome: to = topItem; break;
                case keyEnd: to = topItem + page - 1; break;
                case keyCtrlPgDn: to = range - 1; break;
                case keyCtrlPgUp: to = 0; break;
                case keyEnter:
                    if (range == 0) return;
                    selectItem(focused);
                    clearEvent(event);
                    return;
                default:
                    if (event.keyDown.charCode() == ' ' && range > 0) {
                        selectItem(focused);
                        clearEvent(event);
                    }
                    return;
            }
            // focusItem clamps, so the targets above need no range checks.
            if (range > 0) focusItem(to);
            clearEvent(event);
            break;
        }
        case eventBroadcast:
            if (event.message.command == cmdScrollBarChanged) {
                if (vScrollBar && event.message.infoPtr == vScrollBar) {
                    // updateBars sets the bar to focused, so this test keeps list and bar from
                    // triggering each other without end.
                    if (vScrollBar->value != focused) focusItem(vScrollBar->value);
                } else if (hScrollBar && event.message.infoPtr == hScrollBar) {
                    drawView();
                }
            }
            break;
        default: break;
    }
}

ListBox::ListBox(const Rect& bounds, int numCols_, ScrollBar* v)
    : ListViewer(bounds, numCols_, nullptr, v) {}

std::string ListBox::getText(int item, int maxLength) {
    if (item < 0 || item >= static_cast<int>(items_.size())) return {};
    const std::string& s = items_[static_cast<std::size_t>(item)];
    return s.substr(0, static_cast<std::size_t>(std::max(0, maxLength)));
}

void ListBox::newList(std::vector<std::string> items) {
    items_ = std::move(items);
    // Starts the new list at the top, before setRange passes these values to the bar.
    focused = topItem = 0;
    setRange(static_cast<int>(items_.size()));
}

}  // namespace platform
