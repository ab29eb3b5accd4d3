#pragma once
// A dialog: a grey window of controls that can move and close but not grow or zoom. Run
// modally (Program::executeDialog or Group::execView) it ends with cmdOK, cmdCancel, cmdYes or
// cmdNo when one of them reaches it, and Esc or the close icon answer cmdCancel; a modeless
// dialog closes by its close icon like any window. Tab and Shift+Tab move the focus through the
// selectable controls in insertion order, and Enter presses the default button, but only when
// the focused control leaves these keys unhandled. Ending with any command but cmdCancel
// broadcasts cmdRecordHistory first, so input lines record their texts in their history lists.
//
// A builder inserts the controls in the order of the dialog's data record, then calls
// selectFirst() so that the dialog opens with the focus on its first selectable control.
#include <cstdint>
#include <string>

#include "platform/window.h"

namespace platform {

class Dialog : public Window {
public:
    Dialog(const Rect& bounds, std::string title);

    Palette getPalette() const override;
    void handleEvent(Event& event) override;
    bool valid(std::uint16_t command) override;
    void endModal(std::uint16_t command) override;
    // Both walk the record from its first field.
    void setData(DataRecord& rec) override;
    void getData(DataRecord& rec) override;
};

}  // namespace platform
