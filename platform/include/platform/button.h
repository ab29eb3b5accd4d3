#pragma once
// A push button with a ~hot~ title and a command. Pressed by the mouse (released over it), by
// Space or Enter while it has the focus, by Alt plus its hot letter, and by the hot letter alone
// when the focused control leaves the key unhandled. A default button is pressed by an Enter
// that nothing else took (the dialog broadcasts cmdDefault); while another button has the focus
// it gives up its default look. Pressing queues the command (without info, so that window
// commands act on the focused window), or with buttonBroadcast sends the owner a synchronous
// broadcast of it carrying the button. A button whose command is disabled is
// drawn greyed and cannot be pressed.
#include <cstdint>
#include <string>

#include "platform/view.h"

namespace platform {

enum : std::uint16_t {
    buttonNormal = 0x0000,
    buttonDefault = 0x0001,
    buttonBroadcast = 0x0004,
};

class Button : public View {
public:
    Button(const Rect& bounds, std::string title, std::uint16_t command, std::uint16_t flags);

    void draw() override;
    // 1 normal, 2 default, 3 focused, 4 disabled, 5 hot letter, 6 shadow.
    Palette getPalette() const override;
    void handleEvent(Event& event) override;
    void setState(std::uint16_t bit, bool enable) override;

    virtual void press();
    // Draws the face down (without its shadow) or up.
    void drawState(bool down);
    // Whether Enter with no focused button would press it now.
    bool isDefault() const { return amDefault_; }

    std::string title;
    std::uint16_t command;
    std::uint16_t flags;

private:
    void updateEnabled();
    bool amDefault_ = false;
};

}  // namespace platform
