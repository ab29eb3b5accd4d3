#pragma once
// A cluster of check boxes with ~hot~ texts, laid out in columns as high as the view. Item i
// shows bit i of one 16-bit word and toggles only that bit; the other bits pass through. Space
// toggles the focused item; Up and Down move through the items, Left and Right between columns;
// a click toggles the item under the mouse; Alt plus an item's hot letter (or the letter alone
// while the cluster has the focus, or when the focused control leaves it) focuses the cluster
// and toggles that item. Data: one word field.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/view.h"

namespace platform {

class CheckBoxes : public View {
public:
    CheckBoxes(const Rect& bounds, std::vector<std::string> items);

    void draw() override;
    Palette getPalette() const override;  // 1 normal, 2 focused item, 3 hot letter
    void handleEvent(Event& event) override;
    void setState(std::uint16_t bit, bool enable) override;
    void setData(DataRecord& rec) override;
    void getData(DataRecord& rec) override;

    bool mark(int item) const;
    void press(int item);  // toggles the item's bit
    void moveSel(int item);
    int itemCount() const { return static_cast<int>(items.size()); }
    // The item whose cells hold a point in the view's coordinates, or -1.
    int findSel(Point p) const;
    int column(int item) const;
    int row(int item) const { return size.y > 0 ? item % size.y : 0; }

    std::vector<std::string> items;
    std::uint16_t value = 0;
    int sel = 0;
};

}  // namespace platform
