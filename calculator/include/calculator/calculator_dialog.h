#pragma once
// The calculator's window: a modeless dialog with twenty key buttons, which broadcast their
// character to it, and the display, which does all the work and always holds the focus.
#include "platform/dialog.h"

namespace calculator {

class CalculatorDisplay;

class CalculatorDialog : public platform::Dialog {
public:
    // At (5, 3)-(29, 18) in its owner, titled "Calculator"; the click that activates it also
    // reaches the button under the mouse.
    CalculatorDialog();

    CalculatorDisplay* display() const { return display_; }

private:
    CalculatorDisplay* display_ = nullptr;
};

}  // namespace calculator
