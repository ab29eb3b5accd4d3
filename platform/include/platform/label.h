#pragma once
// A ~hot~ caption linked to a control. A click on it, Alt plus its hot letter, or the hot letter
// alone when the focused control leaves the key unhandled, moves the focus to the control. It
// shows as selected while the control has the focus.
#include <string>

#include "platform/view.h"

namespace platform {

class Label : public View {
public:
    Label(const Rect& bounds, std::string text, View* link);

    void draw() override;
    Palette getPalette() const override;  // 1 normal, 2 selected, 3 hot letter
    void handleEvent(Event& event) override;

    std::string text;
    View* link;

private:
    void focusLink(Event& event);
    bool light_ = false;
};

}  // namespace platform
