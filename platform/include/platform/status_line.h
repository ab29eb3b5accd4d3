#pragma once
// The status line: the bottom row's key hints. Definitions cover ranges of help contexts; the
// one that covers the focused view's context is shown. An item shows its ~hot~ text (greyed
// while its command is disabled), an item without text is not drawn, and every item's key
// issues its command (queued) while the command is enabled, from any window: the line is a
// pre-process view. A click on an enabled item issues its command.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/view.h"

namespace platform {

struct StatusItem {
    std::string text;  // with ~hot~ parts; empty: not drawn, the key still works
    std::uint16_t keyCode = 0;
    std::uint16_t command = 0;
};

struct StatusDef {
    std::uint16_t minCtx = 0;
    std::uint16_t maxCtx = 0xFFFF;
    std::vector<StatusItem> items;
};

class StatusLine : public View {
public:
    StatusLine(const Rect& bounds, std::vector<StatusDef> defs);

    void draw() override;
    Palette getPalette() const override;
    void handleEvent(Event& event) override;
    // While an entry is held down with the mouse; the cursor is at its name.
    bool holdsFocus() const override { return pressed_ >= 0; }
    StatusLine* asStatusLine() override { return this; }

    // Redraws when the focused view's help context is no longer the one drawn.
    void update();
    // The definition covering a help context, nullptr for none.
    const StatusDef* defFor(std::uint16_t ctx) const;
    // The help context of the focused view (the nearest non-zero one up its owners).
    static std::uint16_t focusedHelpCtx();
    // The drawn item under a screen point in the current definition, -1 for none.
    int itemAt(Point screen) const;

private:
    std::vector<StatusDef> defs_;
    std::uint16_t drawnCtx_ = 0;
    int pressed_ = -1;
};

}  // namespace platform
