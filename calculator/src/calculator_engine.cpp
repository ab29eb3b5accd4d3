/*
 * Runs a calculator one character at a time, with the displayed text as its working value. Editing
 * keys change that text; an operator key reads it back as a double, applies the operator that was
 * already pending, formats the result into the text and then becomes the pending one itself.
 * Evaluation is therefore strictly left to right: 2 + 3 * 4 = gives 20. The status decides whether
 * a digit extends the number or starts a new one, and an error blocks everything but C.
 */
#include "calculator/calculator_engine.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <system_error>

namespace calculator {

namespace {

constexpr int significantDigits = 11;
constexpr int fractionDigits = 10;
constexpr std::size_t maxIntegerDigits = 15;

// Adds one unit in the last place of a decimal digit string; "" becomes "1".
void incrementDigits(std::string& digits) {
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        if (*it != '9') {
            ++*it;
            return;
        }
        *it = '0';
    }
    // Reached only when each digit was a 9 and is now 0: "999" becomes "1000".
    digits.insert(digits.begin(), '1');
}

}  // namespace

DisplayNumber formatDisplayNumber(double value) {
    if (!std::isfinite(value)) return {' ', {}, true};
    const double magnitude = std::fabs(value);

    // The shortest round-trip form "d.ddde+XX" gives the significant digits and the exponent
    // of the first one. Through the C library: the C++ library's own floating-point
    // conversions bring in the maths library, a third of a megabyte of resident memory.
    char buf[64];
    int length = 0;
    // Tries ever more digits until the text reads back as the same double: 0.1 stops at once with
    // "1e-01". Seventeen significant digits suffice for any double, so the loop ends with a match.
    for (int precision = 0; precision <= 17; ++precision) {
        length = std::snprintf(buf, sizeof buf, "%.*e", precision, magnitude);
        if (std::strtod(buf, nullptr) == magnitude) break;
    }
    if (length <= 0 || static_cast<std::size_t>(length) >= sizeof buf) return {' ', {}, true};
    std::string_view text(buf, static_cast<std::size_t>(length));
    const std::size_t ePos = text.find('e');
    std::string digits;
    for (char c : text.substr(0, ePos))
        if (c != '.') digits += c;
    int exponent = 0;
    // from_chars accepts a minus sign but no plus, so the plus is stepped over.
    const char* exponentText = text.data() + ePos + (text[ePos + 1] == '+' ? 2 : 1);
    std::from_chars(exponentText, text.data() + text.size(), exponent);

    // Keep the digits down to decimal place `cut` (10^cut), which is the 11th significant digit
    // or the 10th fraction digit, whichever is higher; round on the digit after it.
    const int cut = std::max(exponent - (significantDigits - 1), -fractionDigits);
    // For 2/3 the exponent is -1, so cut is -10 and keep is 10: ten sixes stay, the next 6 rounds
    // them up, and the result is 0.6666666667.
    const int keep = exponent - cut + 1;
    std::string scaled;  // value / 10^cut, rounded, as an integer
    char roundDigit = '0';
    // With keep 0 the first digit only rounds: 5e-11 becomes one unit, 0.0000000001. A negative
    // keep means the value is below that digit, and it becomes zero.
    if (keep >= 0) {
        const auto k = static_cast<std::size_t>(keep);
        scaled = digits.substr(0, std::min(k, digits.size()));
        scaled.resize(k, '0');
        if (k < digits.size()) roundDigit = digits[k];
    }
    if (roundDigit >= '5') incrementDigits(scaled);

    // Fixed point with exactly ten fraction digits: scale to units of 10^-10.
    scaled.append(static_cast<std::size_t>(cut + fractionDigits), '0');
    const std::size_t firstNonZero = scaled.find_first_not_of('0');
    // Returning before the sign is looked at keeps a minus off zero, negative zero included.
    if (firstNonZero == std::string::npos) return {' ', "0", false};
    scaled.erase(0, firstNonZero);
    if (scaled.size() <= static_cast<std::size_t>(fractionDigits))
        scaled.insert(0, static_cast<std::size_t>(fractionDigits) + 1 - scaled.size(), '0');
    const std::size_t integerDigits = scaled.size() - fractionDigits;
    // Tested after rounding, which can add a digit: 999999999999999 rounds at 11 digits to 10^15,
    // which has 16 and is an error.
    if (integerDigits > maxIntegerDigits) return {' ', {}, true};
    std::string number = scaled.substr(0, integerDigits) + '.' + scaled.substr(integerDigits);

    while (number.back() == '0') number.pop_back();
    // The point stops the loop above, so zeros of the integer part survive: "100.0000000000"
    // becomes "100." and then "100".
    if (number.back() == '.') number.pop_back();
    if (number.size() > maxNumberLength) number.resize(maxNumberLength);
    return {std::signbit(value) ? '-' : ' ', number, false};
}

double parseDisplayNumber(std::string_view text) {
    std::size_t i = text.find_first_not_of(' ');
    if (i == std::string_view::npos) return 0.0;
    bool negative = false;
    if (text[i] == '+' || text[i] == '-' || text[i] == ' ') negative = text[i++] == '-';

    const std::string_view body = text.substr(i);
    std::size_t digitCount = 0;
    std::size_t points = 0;
    for (char c : body) {
        if (c >= '0' && c <= '9')
            ++digitCount;
        else if (c == '.')
            ++points;
        else
            return 0.0;
    }
    if (digitCount == 0 || points > 1) return 0.0;

    // Digits and one point only, so the C library reads it as written (LC_NUMERIC stays "C").
    const std::string digits(body);
    char* end = nullptr;
    const double value = std::strtod(digits.c_str(), &end);
    if (end != digits.c_str() + digits.size()) return 0.0;
    return negative ? -value : value;
}

void CalculatorEngine::clear() {
    status = statusFirst;
    number = "0";
    sign = ' ';
    pendingOperator = '=';
}

// The pending operator and operand stay, so the first digit after + begins the right operand. A
// sign change made on the finished value is dropped here.
void CalculatorEngine::checkFirst() {
    if (status != statusFirst) return;
    status = statusEntering;
    number = "0";
    sign = ' ';
}

void CalculatorEngine::showError() {
    status = statusError;
    number = "Error";
    sign = ' ';
}

double CalculatorEngine::getDisplay() const {
    return parseDisplayNumber(std::string(1, sign) + number);
}

void CalculatorEngine::setDisplay(double value) {
    DisplayNumber shown = formatDisplayNumber(value);
    if (shown.error) {
        showError();
        return;
    }
    sign = shown.sign;
    number = std::move(shown.number);
}

void CalculatorEngine::calcKey(std::uint8_t ch) {
    if (ch >= 'a' && ch <= 'z') ch = static_cast<std::uint8_t>(ch - 'a' + 'A');
    // The blank falls through to the default case, so the key does nothing.
    if (status == statusError && ch != 'C') ch = ' ';

    switch (ch) {
        case '0':
        case '1':
        case '2':
        case '3':
        case '4':
        case '5':
        case '6':
        case '7':
        case '8':
        case '9':
            checkFirst();
            // A lone zero is replaced rather than extended, so 0 then 7 shows "7".
            if (number == "0") number.clear();
            if (number.size() < maxNumberLength) number += static_cast<char>(ch);
            break;
        case '.':
            checkFirst();
            if (number.find('.') == std::string::npos && number.size() < maxNumberLength)
                number += '.';
            break;
        case 8:
        case 27:
            // On a finished value this already resets the number to "0", so backspace discards a
            // result whole instead of trimming it.
            checkFirst();
            if (number.size() <= 1)
                number = "0";
            else
                number.pop_back();
            break;
        case '_':
        // Does not start a new number, so a result can be negated in place and used as the next
        // left operand.
        case 0xF1: sign = sign == ' ' ? '-' : ' '; break;
        case '+':
        case '-':
        case '*':
        case '/':
        case '=':
        case '%':
        case 13: operatorStep(ch); break;
        case 'C': clear(); break;
        default: break;
    }
}

void CalculatorEngine::operatorStep(std::uint8_t op) {
    // Skipped when no number was typed since the last operator, so a second operator just replaces
    // the first: 5 + * 3 = gives 15.
    if (status == statusEntering) {
        // Set before the arithmetic, so that a showError below can still leave statusError in
        // place.
        status = statusFirst;
        double r = getDisplay();
        // After + or - the percentage is of the left operand: 200 + 10 % adds 20 and shows 220.
        // After * or / it is a plain hundredth: 50 * 10 % shows 5.
        if (op == '%') {
            if (pendingOperator == '+' || pendingOperator == '-')
                r = operand * r / 100.0;
            else if (pendingOperator == '*' || pendingOperator == '/')
                r = r / 100.0;
        }
        switch (pendingOperator) {
            case '+': setDisplay(operand + r); break;
            case '-': setDisplay(operand - r); break;
            case '*': setDisplay(operand * r); break;
            case '/':
                if (r == 0.0)
                    showError();
                else
                    setDisplay(operand / r);
                break;
            default: break;  // '=', '%' and CR leave the typed number as typed
        }
    }
    pendingOperator = op;
    // Read back from the display, so a chain continues with the rounded value: 2 / 3 = leaves
    // 0.6666666667, and * 3 = then shows 2.0000000001. After an error it is 0.
    operand = getDisplay();
}

}  // namespace calculator
