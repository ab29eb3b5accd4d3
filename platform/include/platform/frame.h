#pragma once
// The frame of a window: its border (single line while passive or dragging, double while
// active), the title, the window number, the close and zoom icons and the resize corner. It
// turns mouse presses on them into cmdClose, cmdZoom and drags of its window.
#include <string>
#include <string_view>

#include "platform/view.h"

namespace platform {

class Window;

class Frame : public View {
public:
    explicit Frame(const Rect& bounds);

    void draw() override;
    Palette getPalette() const override;  // the window's entries 1-3 pass through
    void handleEvent(Event& event) override;
    void setState(std::uint16_t bit, bool enable) override;

    // The title as shown in at most `width` cells: whole when it fits, otherwise its end behind
    // "..", in whole characters (so it may take a cell less). Empty when not even ".." and one
    // character fit. Titles follow the locale (text_width.h).
    static std::string fitTitle(std::string_view title, int width);

    // Cells of the top line the icons take (x of their first cell); -1 when not drawn.
    int closeIconX() const;
    int zoomIconX() const;

private:
    Window* window() const;
};

}  // namespace platform
