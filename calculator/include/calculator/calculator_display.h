#pragma once
// The calculator's read-out line, which is also the whole calculator: it takes characters from
// key presses that reach it and from the window's buttons, runs them through the calculator's
// state machine and shows the result right-aligned, the last column blank.
#include <cstdint>

#include "calculator/calculator_engine.h"
#include "platform/view.h"

namespace calculator {

// The broadcast a calculator button sends its dialog; the event's info is the button, whose
// title's first character is the key it stands for.
inline constexpr std::uint16_t cmdCalculatorButton = 100;

class CalculatorDisplay : public platform::View, public CalculatorEngine {
public:
    // Selectable; receives only key presses and broadcasts; starts cleared.
    explicit CalculatorDisplay(const platform::Rect& bounds);

    void draw() override;
    // One entry: the owner's input-line colour.
    platform::Palette getPalette() const override;
    // Consumes every key press (a key without a character does nothing) and every
    // cmdCalculatorButton broadcast.
    void handleEvent(platform::Event& event) override;

    // The state machine's step, then a redraw.
    void calcKey(std::uint8_t ch);
};

}  // namespace calculator
