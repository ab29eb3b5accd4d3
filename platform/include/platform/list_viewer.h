#pragma once
// A scrolling list of `range` items in one or more columns (filled top to bottom, then left to
// right, with a divider between columns), one focused item, and optional scroll bars that
// follow it. Up, Down, PgUp, PgDn, Home, End, Ctrl+PgUp and Ctrl+PgDn (and Left and Right
// between columns) move the focus; a click focuses the item under the mouse; Enter, Space or a
// double click selects the focused item, which broadcasts cmdListItemSelected with the viewer
// to the owner. Subclasses give the items' texts. A horizontal bar's value is the number of
// columns the texts are shifted left; whoever knows the texts' widths sets its range.
#include <string>
#include <vector>

#include "platform/view.h"

namespace platform {

class ScrollBar;

class ListViewer : public View {
public:
    ListViewer(const Rect& bounds, int numCols, ScrollBar* hScrollBar, ScrollBar* vScrollBar);

    void draw() override;
    // 1 normal, 2 focused (while the viewer has the focus), 3 selected, 4 divider.
    Palette getPalette() const override;
    void handleEvent(Event& event) override;
    void setState(std::uint16_t bit, bool enable) override;
    void changeBounds(const Rect& r) override;

    virtual std::string getText(int item, int maxLength);
    virtual bool isSelected(int item) const { return item == focused; }
    virtual void selectItem(int item);
    // Focuses an item (clamped into the range) and scrolls it into view.
    virtual void focusItem(int item);
    void setRange(int range);
    int itemsPerPage() const { return size.y * numCols; }

    ScrollBar* hScrollBar;
    ScrollBar* vScrollBar;
    int numCols;
    int topItem = 0;
    int focused = 0;
    int range = 0;

protected:
    // Draws an item's text at x in at most `width` cells, its first `indent` cells scrolled
    // out. By default getText's bytes as code-page-437 glyphs; lists of names override it.
    virtual void drawItemText(DrawBuffer& b, int x, int item, int indent, int width,
                              std::uint8_t color);
    // The item under a point in the view's coordinates (may be past the range).
    int itemAt(Point p) const;

private:
    void updateBars();
    // How far the items moved since the view last drew them: rows, or whole columns.
    Point scrolledSinceDrawn() const;
    int drawnTop_ = 0;  // topItem when the items were last drawn
};

// A ListViewer of strings. It exchanges no dialog data.
class ListBox : public ListViewer {
public:
    ListBox(const Rect& bounds, int numCols, ScrollBar* vScrollBar);

    std::string getText(int item, int maxLength) override;
    // Replaces the items; the focus goes to the first.
    void newList(std::vector<std::string> items);
    const std::vector<std::string>& list() const { return items_; }

private:
    std::vector<std::string> items_;
};

}  // namespace platform
