/*
 * Checks the calculator's arithmetic apart from any view, by typing key scripts into the engine
 * and comparing the text, status, pending operator and operand they leave. Tables cover whole key
 * sequences, the formatting of doubles and the parsing of display text. The three belong together:
 * a result is formatted for the display, and the next operator takes its operand back from that
 * rounded text, so formatting decides later results too.
 */
#include "calculator/calculator_engine.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <limits>
#include <ostream>
#include <string>
#include <string_view>

namespace calculator {

// GoogleTest finds this printer by argument-dependent lookup, so it has to stand in the namespace
// of DisplayNumber; inside the unnamed namespace below it would not be found.
void PrintTo(const DisplayNumber& d, std::ostream* os) {
    *os << (d.error ? std::string("error") : "'" + std::string(1, d.sign) + d.number + "'");
}

namespace {

// Key scripts are strings of the characters a key or button delivers: "\b" backspace, "\x1b"
// Esc, "\r" Enter, "\xF1" the plus-minus button.
void press(CalculatorEngine& calc, std::string_view keys) {
    // The cast keeps '\xF1' at 241; where char is signed it would otherwise be passed on as a
    // negative number.
    for (char c : keys) calc.calcKey(static_cast<std::uint8_t>(c));
}

// The display as drawn: the sign (a blank or '-') in front of the number.
std::string shown(const CalculatorEngine& calc) { return calc.sign + calc.number; }

struct KeyCase {
    std::string_view name;
    // A hex escape takes in every hex digit that follows it, so a script with a digit after "\xF1"
    // is split into two literals; "\xF13" in one piece would be a single, oversized character.
    std::string_view keys;
    std::string_view display;
    // Tells apart texts that look alike: after statusEntering the next digit is appended, after
    // statusFirst it begins a new number. "2*3=" with a sign change shows -6 but stays at
    // statusFirst, so a following 4 shows 4 and not -64.
    CalculatorStatus status;
};

// Percent depends on the pending operator. With + or - it is a share of the left operand: 200-10%
// takes 10% of 200, which is 20, and shows 180. With * or / the number is divided by 100: 50/10%
// is 50/0.1, or 500. Operands come from the rounded display, so 1/3*3 multiplies 0.3333333333 and
// shows 0.9999999999.
constexpr KeyCase keyCases[] = {
    {"initial", "", " 0", statusFirst},
    {"leading zeros dropped", "007", " 7", statusEntering},
    {"leading point", ".", " 0.", statusEntering},
    {"second point ignored", "1.2.3", " 1.23", statusEntering},
    {"sixteenth character dropped", "1234567890123456", " 123456789012345", statusEntering},
    {"point dropped at fifteen", "123456789012345.", " 123456789012345", statusEntering},
    {"typed number shown as typed", "0.1234567890123", " 0.1234567890123", statusEntering},
    {"sum", "1+2=", " 3", statusFirst},
    {"chained operator shows the sum", "1+2+", " 3", statusFirst},
    {"second operator replaces the first", "5+*3=", " 15", statusFirst},
    {"two thirds", "2/3=", " 0.6666666667", statusFirst},
    {"quotient with fraction", "10/4=", " 2.5", statusFirst},
    {"negative difference", "2-5=", "-3", statusFirst},
    {"negative times negative",
     "2-5=*\xF1"
     "3=",
     "-9", statusFirst},
    {"division by zero", "1/0=", " Error", statusError},
    {"only C acts after an error", "1/0=123+.\b\xF1_%\r", " Error", statusError},
    {"C clears an error", "1/0=5C", " 0", statusFirst},
    {"lower-case c clears", "12+3c", " 0", statusFirst},
    {"percent of the left operand", "100+10%", " 110", statusFirst},
    {"percent taken off", "200-10%", " 180", statusFirst},
    {"percent as a factor", "50*10%", " 5", statusFirst},
    {"percent as a divisor", "50/10%", " 500", statusFirst},
    {"percent alone leaves the number", "50%", " 50", statusFirst},
    {"sixteen integer digits", "999999999999999+1=", " Error", statusError},
    {"carry to twelve digits", "99999999999+1=", " 100000000000", statusFirst},
    {"result keeps 11 digits", "123456789012345+0=", " 123456789010000", statusFirst},
    {"sign change after a result", "2*3=\xF1", "-6", statusFirst},
    {"underscore changes the sign", "4_", "-4", statusEntering},
    {"digit after a negated result starts afresh",
     "2*3=\xF1"
     "4",
     " 4", statusEntering},
    {"backspace on one digit", "5\b", " 0", statusEntering},
    {"backspace removes the last character", "123\b", " 12", statusEntering},
    {"backspace removes the point", "1.\b", " 1", statusEntering},
    {"backspace on a result", "2+3=\b", " 0", statusEntering},
    {"backspace keeps the sign", "5\xF1\b", "-0", statusEntering},
    {"escape is backspace", "1.5\x1b", " 1.", statusEntering},
    {"enter is equals", "1+2\r", " 3", statusFirst},
    {"typed 12. is the operand 12", "12.+3=", " 15", statusFirst},
    {"a key without a character", std::string_view("12\0", 3), " 12", statusEntering},
    {"unknown characters ignored", "1x2 \t", " 12", statusEntering},
    {"rounded up to one", "0.99999999995+0=", " 1", statusFirst},
    {"rounded up at the tenth fraction digit", "1.23456789015+0=", " 1.2345678902", statusFirst},
    {"below half a unit of the tenth fraction digit", "0.00000000004+0=", " 0", statusFirst},
    {"tenths do not accumulate binary error", "0.1+0.2=", " 0.3", statusFirst},
    {"displayed third times three", "1/3*3=", " 0.9999999999", statusFirst},
    {"operator after equals only replaces it", "5-=", " 5", statusFirst},
    {"a result of zero has a blank sign", "2-2=", " 0", statusFirst},
    {"negative zero rounds to a blank sign", "0.00000000001\xF1*1=", " 0", statusFirst},
};

class KeySequence : public testing::TestWithParam<KeyCase> {};

TEST_P(KeySequence, LeavesTheDisplay) {
    const KeyCase& c = GetParam();
    CalculatorEngine calc;
    press(calc, c.keys);
    EXPECT_EQ(shown(calc), c.display);
    // The text alone would not show whether the engine takes the next digit as a continuation or
    // as a new number.
    EXPECT_EQ(calc.status, c.status);
}

// GoogleTest requires parameterized test names to be unique and made of letters, digits and
// underscores. Rows whose names differ only in punctuation would therefore collide.
INSTANTIATE_TEST_SUITE_P(Calculator, KeySequence, testing::ValuesIn(keyCases),
                         [](const testing::TestParamInfo<KeyCase>& test) {
                             std::string name;
                             // The cast to unsigned char matters because isalnum is undefined for
                             // negative values other than EOF.
                             for (char ch : test.param.name)
                                 name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                             return name;
                         });

TEST(CalculatorOperator, PendingOperatorAndOperandFollowEachStep) {
    CalculatorEngine calc;
    press(calc, "12.+");
    EXPECT_EQ(calc.pendingOperator, '+');
    EXPECT_DOUBLE_EQ(calc.operand, 12.0);
    // Pressing '*' first carries out the waiting addition, 12+3, and then becomes the pending
    // operator itself with 15 as its left operand.
    press(calc, "3*");
    EXPECT_EQ(calc.pendingOperator, '*');
    EXPECT_DOUBLE_EQ(calc.operand, 15.0);
    press(calc, "/");  // a second operator in a row only replaces the pending one
    EXPECT_EQ(calc.pendingOperator, '/');
    EXPECT_DOUBLE_EQ(calc.operand, 15.0);
    press(calc, "\r");
    // The pending operator is the key as pressed, so Enter leaves its own code 13 here and not
    // '='. No second operand was typed after '/', so no division took place and 15 stays.
    EXPECT_EQ(calc.pendingOperator, 13);
    EXPECT_EQ(shown(calc), " 15");
}

TEST(CalculatorOperator, DivisionByZeroLeavesOperandZeroAndThePressedOperator) {
    CalculatorEngine calc;
    // The '+' triggers the division and is stored as pending although the division fails.
    press(calc, "7/0+");
    EXPECT_EQ(calc.status, statusError);
    EXPECT_EQ(calc.pendingOperator, '+');
    EXPECT_EQ(calc.operand, 0.0);
    // C resets the pending operator to '=' as well as the text, so the '+' left by the failed
    // sequence cannot act on the next number.
    press(calc, "C");
    EXPECT_EQ(shown(calc), " 0");
    EXPECT_EQ(calc.pendingOperator, '=');
    press(calc, "4=");  // nothing pending after C: the typed number stays
    EXPECT_EQ(shown(calc), " 4");
}

TEST(CalculatorOperator, ClearKeepsTheOperand) {
    CalculatorEngine calc;
    press(calc, "8+");
    // Clearing resets the status but not the left operand, so code that reads operand after a
    // clear still finds the old 8.
    calc.clear();
    EXPECT_DOUBLE_EQ(calc.operand, 8.0);
    EXPECT_EQ(calc.status, statusFirst);
}

TEST(CalculatorOperator, EachSignToggleNegatesWithoutStartingANumber) {
    CalculatorEngine calc;
    press(calc, "9+1=\xF1");
    EXPECT_DOUBLE_EQ(calc.getDisplay(), -10.0);
    // The '+' picks up the negated display as its left operand: -10+5 gives -5. Had it kept the
    // earlier result of 10, the answer would be 15.
    press(calc, "+5=");
    EXPECT_EQ(shown(calc), "-5");
    press(calc, "\xF1\xF1");
    EXPECT_EQ(shown(calc), "-5");
}

struct FormatCase {
    const char* name;
    double value;
    // In the order sign, number, error. An error leaves the number empty and the sign blank, even
    // for a negative value such as -1e15.
    DisplayNumber expected;
};

// Two limits apply together: eleven significant digits and ten fraction digits. 123456789012
// becomes 123456789010 by the first; 0.01234567895 becomes 0.0123456790 by the second, and the
// trailing zero is dropped. The length is judged after rounding: 999999999999999 has fifteen
// digits but rounds to 1e15, which has sixteen, so it is an error. A value that rounds to zero
// loses its minus sign.
const FormatCase formatCases[] = {
    {"tenths sum", 0.1 + 0.2, {' ', "0.3", false}},
    {"two thirds", 2.0 / 3.0, {' ', "0.6666666667", false}},
    {"one third", 1.0 / 3.0, {' ', "0.3333333333", false}},
    {"third times three", 1.0 / 3.0 * 3.0, {' ', "1", false}},
    {"negative two thirds", -2.0 / 3.0, {'-', "0.6666666667", false}},
    {"negative zero", -0.0, {' ', "0", false}},
    {"zero", 0.0, {' ', "0", false}},
    {"twelve and a half", 12.5, {' ', "12.5", false}},
    {"three", 3.0, {' ', "3", false}},
    {"half a unit rounds away from zero", -0.00000000005, {'-', "0.0000000001", false}},
    {"below half a unit", 0.000000000049, {' ', "0", false}},
    {"tiny negative gives a blank zero", -1e-12, {' ', "0", false}},
    {"subnormal", 5e-324, {' ', "0", false}},
    {"eleven significant digits", 1.23456789015, {' ', "1.2345678902", false}},
    {"carry through all digits", 0.99999999995, {' ', "1", false}},
    {"carry into a new integer digit", 99999999999.5, {' ', "100000000000", false}},
    {"twelve integer digits", 123456789012.0, {' ', "123456789010", false}},
    {"fifteen integer digits", 123456789012345.0, {' ', "123456789010000", false}},
    {"rounds to sixteen integer digits", 999999999999999.0, {' ', "", true}},
    {"ten to the fifteen", 1e15, {' ', "", true}},
    {"ten to the sixteen", 1e16, {' ', "", true}},
    {"negative past fifteen digits", -1e15, {' ', "", true}},
    {"largest that fits", 999999999994999.0, {' ', "999999999990000", false}},
    {"infinity", std::numeric_limits<double>::infinity(), {' ', "", true}},
    {"not a number", std::numeric_limits<double>::quiet_NaN(), {' ', "", true}},
    {"half a unit by its shortest decimal", 0.12345678905, {' ', "0.1234567891", false}},
    {"ten fraction digits kept", 0.0123456789, {' ', "0.0123456789", false}},
    {"tenth fraction digit rounded", 0.01234567895, {' ', "0.012345679", false}},
};

TEST(CalculatorFormat, TrickyDoubles) {
    for (const FormatCase& c : formatCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(formatDisplayNumber(c.value), c.expected);
    }
}

TEST(CalculatorFormat, SetDisplayShowsErrorOrTheNumber) {
    CalculatorEngine calc;
    calc.setDisplay(-2.5);
    EXPECT_EQ(shown(calc), "-2.5");
    EXPECT_EQ(calc.status, statusFirst);
    // A number too long for the display is treated like a failed calculation: the text becomes
    // Error and the status changes with it.
    calc.setDisplay(1e16);
    EXPECT_EQ(shown(calc), " Error");
    EXPECT_EQ(calc.status, statusError);
}

TEST(CalculatorFormat, EveryShownResultReadsBackAsItsRoundedValue) {
    // A seeded walk over magnitudes: the shown text must read back within half a unit of the
    // last kept digit, and never longer than the display holds.
    std::uint64_t seed = 12345;
    for (int i = 0; i < 20000; ++i) {
        // Unsigned overflow wraps modulo 2^64, so every run walks through the same values and a
        // failure can be repeated.
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        // The upper 53 bits fit a double exactly, which gives a mantissa from 0 up to but not
        // including 1.
        const double mantissa = static_cast<double>(seed >> 11) / static_cast<double>(1ULL << 53);
        // The remainder runs from 0 to 27, so the exponent runs from -13 to 14 and covers values
        // that round to zero as well as long integers.
        const int exponent = static_cast<int>((seed >> 3) % 28) - 13;
        const double value = (seed & 1 ? -1 : 1) * mantissa * std::pow(10.0, exponent);
        const DisplayNumber d = formatDisplayNumber(value);
        SCOPED_TRACE(value);
        if (d.error) {
            // Rounding to eleven digits first reaches 1e15 at 9.99999999995e14; an error for
            // anything smaller is a failure.
            EXPECT_GE(std::fabs(value), 9.99999999995e14);
            continue;
        }
        EXPECT_LE(d.number.size(), maxNumberLength);
        const double back = parseDisplayNumber(std::string(1, d.sign) + d.number);
        const double magnitude = std::fabs(value);
        // The weight of the last kept digit: for 1234.5 the leading digit stands for 10^3, so the
        // eleventh stands for 10^-7. Below 1 the limit of ten fraction digits takes over and holds
        // the unit at 1e-10. That also covers a value of zero, whose logarithm is minus infinity.
        const double unit = std::max(1e-10, std::pow(10.0, std::floor(std::log10(magnitude)) - 10));
        // The small factor leaves room for binary error when a value lies almost exactly halfway
        // between two digits.
        EXPECT_LE(std::fabs(back - value), unit / 2 * (1 + 1e-9));
    }
}

struct ParseCase {
    std::string_view text;
    double value;
};

// Text is accepted as a whole or counts as 0; a valid beginning is not kept, so "12a" gives 0 and
// not 12. Blanks may come before the sign but not between sign and digits.
constexpr ParseCase parseCases[] = {
    {" 12", 12.0},
    {"-12.", -12.0},
    {" .5", 0.5},
    {"0.", 0.0},
    {"+7", 7.0},
    {"   3.25", 3.25},
    {"-.25", -0.25},
    {" Error", 0.0},
    {"Error", 0.0},
    {".", 0.0},
    {"", 0.0},
    {"   ", 0.0},
    {"1..2", 0.0},
    {"- 5", 0.0},
    {"1.2.3", 0.0},
    {"12a", 0.0},
    {"123456789012345", 123456789012345.0},
};

TEST(CalculatorParse, DisplayTextToReal) {
    for (const ParseCase& c : parseCases) {
        SCOPED_TRACE(std::string(c.text));
        EXPECT_EQ(parseDisplayNumber(c.text), c.value);
    }
}

}  // namespace
}  // namespace calculator
