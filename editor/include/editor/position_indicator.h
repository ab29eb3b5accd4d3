#pragma once
// The small view in an editor window's bottom frame line that shows the cursor's line and
// column (from 1, the colon always in cell 7) and the sun glyph when the text is modified,
// drawn over the frame line in the frame's colours (single line while the window is dragged).
#include "editor/text_types.h"
#include "platform/view.h"

namespace editor {

class PositionIndicator : public platform::View {
public:
    explicit PositionIndicator(const platform::Rect& bounds);  // grow mode 0x0A

    void draw() override;
    platform::Palette getPalette() const override;  // window entries 2 and 3
    void setState(std::uint16_t bit, bool enable) override;

    // Stores and redraws only when something differs.
    void setValue(TextPoint newLocation, bool newModified);

    TextPoint location;  // x: column, y: line, both from 0
    bool modified = false;
};

}  // namespace editor
