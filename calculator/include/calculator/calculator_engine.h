#pragma once
// The calculator's arithmetic and key handling, apart from any view: the number being typed,
// its sign, the pending operator and the left operand, driven one character at a time.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace calculator {

enum CalculatorStatus : std::uint8_t {
    statusFirst = 0,     // a finished value is shown; the next digit starts a new number
    statusEntering = 1,  // a number is being typed
    statusError = 2,     // "Error" is shown and only C acts
};

// The longest number the display holds, in characters.
inline constexpr std::size_t maxNumberLength = 15;

// What a real looks like on the display: its sign (' ' or '-') and its magnitude's digits, or
// an error when its integer part needs more than 15 digits once rounded.
struct DisplayNumber {
    char sign = ' ';
    std::string number;  // empty when error
    bool error = false;
    friend bool operator==(const DisplayNumber&, const DisplayNumber&) = default;
};

// The magnitude rounded half away from zero at the 11th significant digit or the 10th fraction
// digit, whichever comes first, working on the shortest decimal that reads back as the same
// double; trailing fraction zeros and a trailing point dropped. A value that rounds to zero has
// a blank sign. Non-finite values are errors.
DisplayNumber formatDisplayNumber(double value);

// Reads display text: leading blanks, an optional '+', '-' or blank, then digits with at most
// one point anywhere among them ("12." and ".5" read). Anything else, "Error" included, gives 0.
double parseDisplayNumber(std::string_view text);

class CalculatorEngine {
public:
    CalculatorEngine() { clear(); }

    // One character, as a key or a button delivers it (code page 437): digits, '.', backspace
    // (8) and Esc (27) edit the number; '_' and 0xF1 change the sign; + - * / = % and CR (13)
    // are operators; C or c clears; anything else does nothing. In the error state only C acts.
    void calcKey(std::uint8_t ch);

    // Back to "0" with "=" pending; the operand is kept.
    void clear();
    // Starts a new number if a finished value is shown.
    void checkFirst();
    void showError();
    // The shown sign and number as a real (0 for "Error").
    double getDisplay() const;
    // Shows a computed result (see formatDisplayNumber); "Error" when it does not fit.
    void setDisplay(double value);

    CalculatorStatus status = statusFirst;
    std::string number;  // digits with at most one point, no sign; or "Error"
    char sign = ' ';
    // The pending operator: '+', '-', '*', '/', '=', '%' or 13.
    std::uint8_t pendingOperator = '=';
    double operand = 0.0;

private:
    void operatorStep(std::uint8_t op);
};

}  // namespace calculator
