/*
 * Draws a caption for another view and hands the focus to that view on a click or hot key. The
 * caption is lit while the view has the focus: the constructor reads the initial state, and focus
 * broadcasts naming the view keep it current.
 */
#include "platform/label.h"

#include <cctype>
#include <utility>

#include "platform/commands.h"
#include "platform/group.h"
#include "platform/keys.h"

namespace platform {

Label::Label(const Rect& bounds, std::string text_, View* link_)
    : View(bounds), text(std::move(text_)), link(link_) {
    options |= optionPostProcess;
    eventMask |= eventBroadcast;
    light_ = link && (link->state & stateFocused);
}

Palette Label::getPalette() const { return {"\x0A\x0B\x0C", 3}; }

void Label::draw() {
    std::uint8_t color = getColor(light_ ? 2 : 1);
    DrawBuffer b;
    b.moveChar(0, ' ', color, size.x);
    b.moveCStr(1, text, color, getColor(3));
    writeLine(0, 0, size.x, 1, b);
    if (size.y > 1) {
        DrawBuffer blank;
        blank.moveChar(0, ' ', getColor(1), size.x);
        writeLine(0, 1, size.x, size.y - 1, blank);
    }
}

void Label::focusLink(Event& event) {
    // The event is used up even when the link cannot take the focus.
    clearEvent(event);
    if (link && (link->options & optionSelectable) && !(link->state & stateDisabled)) link->focus();
}

void Label::handleEvent(Event& event) {
    View::handleEvent(event);
    switch (event.what) {
        case eventMouseDown: focusLink(event); break;
        case eventKeyDown: {
            char hot = hotKey(text);
            if (hot == 0) break;
            std::uint8_t ch = event.keyDown.charCode();
            // A bare letter counts only in the post-process phase, after the focused view could
            // use it, so typed text is not stolen; Alt with the letter works in any phase.
            bool plain = ch != 0 && !(event.keyDown.shift & (shiftAlt | shiftCtrl)) &&
                         std::toupper(ch) == hot && owner &&
                         owner->phase == Group::Phase::postProcess;
            if (event.keyDown.keyCode == altCode(hot) || plain) focusLink(event);
            break;
        }
        case eventBroadcast:
            if ((event.message.command == cmdReceivedFocus ||
                 event.message.command == cmdReleasedFocus) &&
                link && event.message.infoPtr == link) {
                light_ = event.message.command == cmdReceivedFocus;
                drawView();
            }
            break;
        default: break;
    }
}

}  // namespace platform
