/*
 * Turns keys and commands into dialog behaviour after Window::handleEvent has had the event. Esc
 * is requeued as a cancel command, and the closing commands end a modal run through endModal,
 * which broadcasts for history before it hands over to the window. The data calls rewind the
 * record first, so its fields are handed out from the start on each transfer.
 */
#include "platform/dialog.h"

#include <utility>

#include "platform/commands.h"
#include "platform/dialog_data.h"
#include "platform/keys.h"
#include "platform/palette.h"

namespace platform {

Dialog::Dialog(const Rect& bounds, std::string title_) : Window(bounds, std::move(title_), 0) {
    growMode = 0;
    flags = windowMove | windowClose;
    colors = WindowColors::dialog;
}

Palette Dialog::getPalette() const { return dialogPalette(); }

void Dialog::handleEvent(Event& event) {
    Window::handleEvent(event);
    switch (event.what) {
        case eventKeyDown:
            switch (event.keyDown.keyCode) {
                case keyEsc:
                    if (state & stateModal) {
                        clearEvent(event);
                        // The queued command comes back through handleEvent and closes by the
                        // cmdCancel case below.
                        putEvent(Event::command(cmdCancel, this));
                    }
                    break;
                case keyEnter:
                    // Enter is used up only if message() reports a taker; otherwise the key stays
                    // in the event.
                    if (message(this, eventBroadcast, cmdDefault, nullptr)) clearEvent(event);
                    break;
                case keyTab:
                    focusNext((event.keyDown.shift & shiftAny) == 0);
                    clearEvent(event);
                    break;
                case keyShiftTab:
                    focusNext(false);
                    clearEvent(event);
                    break;
                default: break;
            }
            break;
        case eventCommand:
            switch (event.message.command) {
                case cmdOK:
                case cmdCancel:
                case cmdYes:
                case cmdNo:
                    if (state & stateModal) {
                        // Copied out because endModal needs it after the event is cleared.
                        std::uint16_t command = event.message.command;
                        clearEvent(event);
                        endModal(command);
                    }
                    break;
                default: break;
            }
            break;
        case eventPaste:
            // Only input lines take a paste; nothing else in a dialog may act on it.
            clearEvent(event);
            break;
        default: break;
    }
}

// Cancel skips the subviews' checks, so bad contents cannot hold the dialog open.
bool Dialog::valid(std::uint16_t command) { return command == cmdCancel || Window::valid(command); }

void Dialog::endModal(std::uint16_t command) {
    if ((state & stateModal) && command != cmdCancel)
        message(this, eventBroadcast, cmdRecordHistory, this);
    Window::endModal(command);
}

void Dialog::setData(DataRecord& rec) {
    rec.rewind();
    Window::setData(rec);
}

void Dialog::getData(DataRecord& rec) {
    rec.rewind();
    Window::getData(rec);
}

}  // namespace platform
