#pragma once
// The desktop: the area between the menu bar and the status line, with its background pattern,
// holding the windows. It cycles, tiles and cascades them.
#include "platform/group.h"

namespace platform {

class Background : public View {
public:
    Background(const Rect& bounds, std::uint8_t pattern);
    void draw() override;
    Palette getPalette() const override;
    std::uint8_t pattern;
};

class Desktop : public Group {
public:
    explicit Desktop(const Rect& bounds);
    void handleEvent(Event& event) override;
    void changeBounds(const Rect& r) override;

    void tile(const Rect& r);
    void cascade(const Rect& r);
    void selectNextWindow();      // cmdNext: current to the back, the front one selected
    void selectPreviousWindow();  // cmdPrev: the back-most visible window to the front
    // Whether a window can take part in cmdNext/cmdPrev/tile/cascade.
    static bool isTileable(View* p);

    Background* background = nullptr;
};

}  // namespace platform
