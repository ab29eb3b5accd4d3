/*
 * Turns a mouse click, a hot key, Space or Enter, or the default broadcast into a call of press(),
 * which sends the button's command. Drawing goes through drawState(), which shows the face raised
 * or pushed in from the state bits and amDefault_. Buttons in one owner pass the default role
 * around by broadcast: one without buttonDefault claims it on gaining focus and gives it back on
 * losing focus. The disabled bit follows the command set through updateEnabled().
 */
#include "platform/button.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "platform/commands.h"
#include "platform/group.h"
#include "platform/keys.h"

namespace platform {
namespace {

constexpr std::uint8_t lowerHalf = 0xDC;  // ▄
constexpr std::uint8_t upperHalf = 0xDF;  // ▀
constexpr std::uint8_t fullBlock = 0xDB;  // █

}  // namespace

Button::Button(const Rect& bounds, std::string title_, std::uint16_t command_, std::uint16_t flags_)
    : View(bounds), title(std::move(title_)), command(command_), flags(flags_) {
    // optionPostProcess gives the button a look at keys after the focused view, which is when a
    // plain hot letter may press it from elsewhere.
    options |= optionSelectable | optionFirstClick | optionPostProcess;
    eventMask |= eventBroadcast;
    amDefault_ = (flags & buttonDefault) != 0;
    // Sets the bit directly, since there is nothing on screen yet to redraw; later changes go
    // through updateEnabled().
    if (!commandEnabled(command)) state |= stateDisabled;
}

Palette Button::getPalette() const { return {"\x0D\x0E\x0F\x10\x11\x12", 6}; }

void Button::draw() { drawState(false); }

// The order of the tests is the priority: disabled beats focused, focused beats default. For an 11
// by 2 button faceWidth is 10 and faceRows is 1, so the title sits in row 0, and a title 2 wide
// starts at (10 - 2) / 2 = 4, or at 5 when pushed in.
void Button::drawState(bool down) {
    std::uint8_t face = getColor(1);
    if (state & stateDisabled)
        face = getColor(4);
    else if (state & stateFocused)
        face = getColor(3);
    else if (amDefault_)
        face = getColor(2);
    // A disabled button shows its hot letter in the face colour, so nothing suggests that the key
    // works.
    std::uint8_t hot = (state & stateDisabled) ? face : getColor(5);
    std::uint8_t shadow = getColor(6);
    const int w = size.x;
    const int faceWidth = w - 1;
    const int faceRows = size.y > 1 ? size.y - 1 : 1;
    const int titleRow = (faceRows - 1) / 2;
    const int left = down ? 1 : 0;
    for (int y = 0; y < faceRows; ++y) {
        DrawBuffer b;
        // The whole row starts as shadow, because the face is one column narrower: column 0 stays
        // shadow when pushed in, the last column when raised.
        b.moveChar(0, ' ', shadow, w);
        b.moveChar(left, ' ', face, faceWidth);
        if (y == titleRow) {
            int x = left + std::max(0, (faceWidth - cstrLen(title)) / 2);
            b.moveCStr(x, title, face, hot);
        }
        // Also covers a title wider than the face.
        if (!down) b.moveChar(faceWidth, y == 0 ? lowerHalf : fullBlock, shadow, 1);
        writeLine(0, y, w, 1, b);
    }
    // A one-row button has no row for the lower shadow; its face has already used row 0.
    if (size.y < 2) return;
    DrawBuffer b;
    b.moveChar(0, ' ', shadow, w);
    if (!down) b.moveChar(1, upperHalf, shadow, w - 1);
    writeLine(0, size.y - 1, w, 1, b);
}

// A broadcast goes to the owner at once with this button as its info, while a plain command is
// queued as an event.
void Button::press() {
    if (state & stateDisabled) return;
    if (flags & buttonBroadcast)
        message(owner, eventBroadcast, command, this);
    else
        putEvent(Event::command(
            command));  // no info: cmdClose or cmdZoom then act on the focused window
}

void Button::updateEnabled() {
    bool disabled = !commandEnabled(command);
    // Acts on a real change alone, so a command set broadcast does not redraw buttons whose state
    // stays the same.
    if (disabled != ((state & stateDisabled) != 0)) {
        setState(stateDisabled, disabled);
        drawView();
    }
}

void Button::setState(std::uint16_t bit, bool enable) {
    // The base class goes first, so that the redraw below already sees the new bits.
    View::setState(bit, enable);
    if (bit & (stateSelected | stateActive | stateFocused)) drawView();
    // A button with buttonDefault sends neither message, since it is the one that answers them by
    // dropping or taking back amDefault_.
    if ((bit & stateFocused) && !(flags & buttonDefault) && owner)
        message(owner, eventBroadcast, enable ? cmdGrabDefault : cmdReleaseDefault, this);
}

void Button::handleEvent(Event& event) {
    View::handleEvent(event);
    switch (event.what) {
        case eventMouseDown: {
            if (state & stateDisabled) break;
            Rect face = getExtent();
            face.b.x -= 1;  // the shadow column and row are not part of the face
            if (size.y > 1) face.b.y -= 1;
            bool down = false;
            // The body runs before the first wait, so the press itself already shows the face
            // pushed in. After that it is redrawn just when the mouse crosses the edge of the
            // face.
            do {
                bool inside = face.contains(makeLocal(event.mouse.where));
                if (inside != down) {
                    down = inside;
                    drawState(down);
                }
            } while (mouseEvent(event, eventMouseMove | eventMouseAuto));
            // Where the mouse is when the drag ends decides: sliding off the button before release
            // cancels the press.
            bool inside = face.contains(makeLocal(event.mouse.where));
            if (down) drawState(false);
            clearEvent(event);
            if (inside) press();
            break;
        }
        case eventKeyDown: {
            char hot = hotKey(title);
            const std::uint16_t code = event.keyDown.keyCode;
            const bool focusedHere =
                (state & stateFocused) && owner && owner->phase == Group::Phase::focused;
            // A plain letter counts in the post-process phase or when this button has the focus,
            // so a focused input line can take it as text first. Alt with the letter works in any
            // phase.
            const bool postPhase = owner && owner->phase == Group::Phase::postProcess;
            const bool plainHot = hot != 0 && event.keyDown.charCode() != 0 &&
                                  !(event.keyDown.shift & (shiftAlt | shiftCtrl)) &&
                                  std::toupper(event.keyDown.charCode()) == hot;
            bool pressIt = false;
            if (hot != 0 && code == altCode(hot))
                pressIt = true;
            else if (plainHot && (postPhase || focusedHere))
                pressIt = true;
            else if (focusedHere &&
                     (code == keySpace || event.keyDown.charCode() == ' ' || code == keyEnter))
                pressIt = true;
            if (pressIt && !(state & stateDisabled)) {
                // The event is used up before press() sends a message of its own.
                clearEvent(event);
                if (options & optionSelectable) focus();
                press();
            }
            break;
        }
        case eventBroadcast:
            switch (event.message.command) {
                case cmdDefault:
                    // Tests amDefault_ and not the flag, so a default button stays quiet while
                    // another button holds the role.
                    if (amDefault_ && !(state & stateDisabled)) {
                        clearEvent(event);
                        press();
                    }
                    break;
                case cmdGrabDefault:
                case cmdReleaseDefault:
                    if (flags & buttonDefault) {
                        amDefault_ = event.message.command == cmdReleaseDefault;
                        drawView();
                    }
                    break;
                case cmdCommandSetChanged: updateEnabled(); break;
                default: break;
            }
            break;
        default: break;
    }
}

}  // namespace platform
