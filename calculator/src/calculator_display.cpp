/*
 * Connects the calculator's state machine to the screen. Key presses and button broadcasts are
 * both reduced to one character, which goes through calcKey to the engine; the redraw that follows
 * reads the sign and number the engine left.
 */
#include "calculator/calculator_display.h"

#include <string>

#include "platform/button.h"

namespace calculator {

namespace {

constexpr char displayPalette[] = {19};

}  // namespace

CalculatorDisplay::CalculatorDisplay(const platform::Rect& bounds) : platform::View(bounds) {
    options |= platform::optionSelectable;
    eventMask = platform::eventKeyDown | platform::eventBroadcast;
}

void CalculatorDisplay::draw() {
    const int width = size.x;
    const std::uint8_t color = getColor(1);
    platform::DrawBuffer line;
    line.moveChar(0, ' ', color, width);
    std::string text = sign + number;
    // The last column stays blank; a view too narrow for the text shows its end.
    const int room = width - 1;
    // For a width of 18, room is 17: " 12" starts at column 14 and ends at 16, leaving column 17
    // blank.
    if (room > 0) {
        if (static_cast<int>(text.size()) > room) text.erase(0, text.size() - room);
        line.moveStr(room - static_cast<int>(text.size()), text, color);
    }
    writeLine(0, 0, width, size.y, line);
}

platform::Palette CalculatorDisplay::getPalette() const {
    return platform::Palette(displayPalette, sizeof displayPalette);
}

void CalculatorDisplay::handleEvent(platform::Event& event) {
    platform::View::handleEvent(event);
    if (event.what == platform::eventKeyDown) {
        calcKey(event.keyDown.charCode());
        clearEvent(event);
    } else if (event.what == platform::eventBroadcast &&
               event.message.command == cmdCalculatorButton) {
        // The cast relies on each sender of this command passing a Button. A null pointer or empty
        // title gives 0, which the engine ignores.
        const auto* button = static_cast<const platform::Button*>(event.message.infoPtr);
        std::uint8_t ch = 0;
        if (button != nullptr && !button->title.empty())
            ch = static_cast<std::uint8_t>(button->title[0]);
        calcKey(ch);
        clearEvent(event);
    }
}

// Hides the engine's non-virtual calcKey, so a call through an engine reference would skip the
// redraw.
void CalculatorDisplay::calcKey(std::uint8_t ch) {
    CalculatorEngine::calcKey(ch);
    drawView();
}

}  // namespace calculator
