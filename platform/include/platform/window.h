#pragma once
// A window: a group framed by a Frame, with a number (0 for none), a title, the abilities in
// `flags`, a zoom state and interactive moving and resizing. Windows live in the desktop.
#include <cstdint>
#include <string>

#include "platform/command_set.h"
#include "platform/group.h"

namespace platform {

class Frame;
class ScrollBar;

// What a window lets the user do.
enum : std::uint8_t {
    windowMove = 0x01,
    windowGrow = 0x02,
    windowClose = 0x04,
    windowZoom = 0x08,
    windowAll = 0x0F,
};

// Kinds of interactive drag (View::dragMode and dragView's mode).
enum : std::uint8_t {
    dragMove = 0x01,
    dragGrow = 0x02,
};

// Which palette a window maps into the application palette with.
enum class WindowColors : std::uint8_t { blue, grey, dialog };

class Window : public Group {
public:
    static constexpr Point minWindowSize{16, 6};

    // The frame is built and inserted here; the window starts with a shadow, selectable and
    // brought to the front when selected, with every ability in `flags`.
    Window(const Rect& bounds, std::string title, int number);
    ~Window() override;

    // The title the frame shows, at most maxLength characters wanted (the frame fits it anyway).
    virtual std::string getTitle(int maxLength);
    // Asks valid(cmdClose); when it agrees the window destroys itself (do not touch it after).
    virtual void close();
    // To the whole owner and back to the saved bounds (clamped into the owner).
    virtual void zoom();
    // Minimum minWindowSize, maximum the owner's size.
    void sizeLimits(Point& min, Point& max) override;

    Palette getPalette() const override;
    // cmdClose, cmdZoom and cmdResize (for this window or info nullptr), cmdSelectWindowNum
    // (info: the number as intptr_t), cmdWheel (info: WheelNotice*).
    void handleEvent(Event& event) override;
    // Selected implies active; enables the window commands (4-8) it can do while selected (a
    // modal window restores the states it found when it is deselected).
    void setState(std::uint16_t bit, bool enable) override;

    // Moves (dragMove) or resizes (dragGrow) the window within its owner and its size limits.
    // With a mouse press the mouse drags until release: a move keeps the grab point under the
    // mouse, a resize moves the bottom-right corner. With any other event the keyboard drives
    // it: arrows move, Shift+arrows resize, Enter keeps, Esc restores the old bounds.
    // stateDragging is set on the window (and so on every subview) while it lasts.
    void dragView(Event& event, std::uint8_t mode);

    // A scroll bar along the right (vertical) or bottom (horizontal) frame line, inserted.
    ScrollBar* standardScrollBar(bool vertical);
    // The window's vertical scroll bar (the one the wheel drives), or nullptr.
    ScrollBar* verticalScrollBar() const;

    bool zoomed() const { return isZoomed; }
    // Keeps `r` reachable inside an owner of size `area`: its top-left corner moved inside,
    // then cut to the area, but not below `min` (moved back left or up to keep that size).
    static Rect clampInto(Rect r, Point area, Point min);

    Frame* frame = nullptr;
    std::string title;
    int number = 0;
    std::uint8_t flags = windowAll;
    Rect zoomRect;  // the bounds to return to while zoomed
    bool isZoomed = false;
    WindowColors colors = WindowColors::blue;

private:
    void updateCommands(bool selected);
    // A modal window gives back, when it ends, the window commands it found.
    CommandSet savedCommands_;
};

}  // namespace platform
