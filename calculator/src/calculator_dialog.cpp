#include "calculator/calculator_dialog.h"

#include <string>

#include "calculator/calculator_display.h"
#include "platform/button.h"

namespace calculator {

namespace {

// Row by row, as the buttons are inserted; 0x1B shows as a left arrow and 0xF1 as the
// plus-minus sign of code page 437.
constexpr char buttonTitles[] =
    "C\x1B%\xF1"
    "789/"
    "456*"
    "123-"
    "0.=+";
constexpr int buttonCount = sizeof buttonTitles - 1;
static_assert(buttonCount == 20);

}  // namespace

CalculatorDialog::CalculatorDialog()
    : platform::Dialog(platform::Rect(5, 3, 29, 18), "Calculator") {
    options |= platform::optionFirstClick;
    for (int i = 0; i < buttonCount; ++i) {
        const int left = 2 + 5 * (i % 4);
        const int top = 4 + 2 * (i / 4);
        auto* button = new platform::Button(platform::Rect(left, top, left + 5, top + 2),
                                            std::string(1, buttonTitles[i]), cmdCalculatorButton,
                                            platform::buttonBroadcast);
        button->options &= ~platform::optionSelectable;
        insert(button);
    }
    display_ = new CalculatorDisplay(platform::Rect(3, 2, 21, 3));
    insert(display_);
    selectFirst();
}

}  // namespace calculator
