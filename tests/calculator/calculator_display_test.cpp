/*
 * Feeds hand-built key, button and command events straight into the calculator's display view and
 * reads back its sign and number, with no window or event loop around it. An event counts as
 * consumed when the handler has turned it into eventNothing. Key presses are swallowed even when
 * they change nothing, while a command or a foreign broadcast has to come back untouched so that
 * other views can still see it.
 */
#include "calculator/calculator_display.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/button.h"
#include "platform/commands.h"
#include "platform/keys.h"

namespace calculator {
namespace {

using platform::Event;

// The sign is a character of its own, blank or '-', so a positive number reads back with a leading
// blank.
std::string shown(const CalculatorDisplay& d) { return d.sign + d.number; }

// Sends one event straight to the display and reports whether it was consumed.
bool send(CalculatorDisplay& d, Event e) {
    // The event is a local copy, so the handler's change to it shows up here and not in the
    // caller's event.
    d.handleEvent(e);
    return e.what == platform::eventNothing;
}

TEST(CalculatorDisplayView, SettingsAsTheWindowExpects) {
    CalculatorDisplay d(platform::Rect(3, 2, 21, 3));
    EXPECT_EQ(d.eventMask, 0x0210);
    EXPECT_TRUE(d.options & platform::optionSelectable);
    EXPECT_EQ(d.getPalette(), std::string_view("\x13", 1));
    EXPECT_EQ(shown(d), " 0");
    EXPECT_EQ(d.status, statusFirst);
    EXPECT_EQ(d.pendingOperator, '=');
}

struct KeyEventCase {
    const char* name;
    std::uint16_t keyCode;
    std::string_view display;  // after "12+34" and this key
};

// After "12+34" the second operand 34 is still being typed: a key with no effect leaves 34,
// backspace cuts it to 3, and Enter adds up to 46. The character sits in the low byte of the key
// code, so 0x2E63 delivers 0x63, 'c'.
constexpr KeyEventCase keyEventCases[] = {
    {"Enter is equals", platform::keyEnter, " 46"},
    {"Esc is backspace", platform::keyEsc, " 3"},
    {"Backspace", platform::keyBack, " 3"},
    {"lower-case c clears", 0x2E63, " 0"},
    {"Tab does nothing", platform::keyTab, " 34"},
    {"Shift+Tab has no character", platform::keyShiftTab, " 34"},
    {"a function key has no character", platform::keyF1, " 34"},
    {"a cursor key has no character", platform::keyLeft, " 34"},
    {"Alt+X has no character", platform::keyAltX, " 34"},
    {"plus-minus typed as its byte", 0x00F1, "-34"},
};

TEST(CalculatorDisplayView, EveryKeyIsConsumed) {
    for (const KeyEventCase& c : keyEventCases) {
        SCOPED_TRACE(c.name);
        // A new display for each row keeps the pending '+' and the 12 of one row out of the next.
        CalculatorDisplay d(platform::Rect(0, 0, 18, 1));
        for (char ch : std::string_view("12+34"))
            ASSERT_TRUE(send(d, Event::key(platform::charKeyCode(static_cast<std::uint8_t>(ch)))));
        EXPECT_TRUE(send(d, Event::key(c.keyCode)));
        EXPECT_EQ(shown(d), c.display);
    }
}

TEST(CalculatorDisplayView, ButtonBroadcastDeliversTheTitlesFirstCharacter) {
    CalculatorDisplay d(platform::Rect(0, 0, 18, 1));
    const platform::Rect r(0, 0, 5, 2);
    platform::Button seven(r, "7", cmdCalculatorButton, platform::buttonBroadcast);
    platform::Button minusPlus(r, "\xF1", cmdCalculatorButton, platform::buttonBroadcast);
    platform::Button back(r, "\x1B", cmdCalculatorButton, platform::buttonBroadcast);
    // The broadcast carries a pointer to the button, and the display takes the character from that
    // button's title. Two sevens and the sign button give "-77"; the Esc character then acts as
    // backspace and leaves "-7".
    EXPECT_TRUE(send(d, Event::broadcast(cmdCalculatorButton, &seven)));
    EXPECT_TRUE(send(d, Event::broadcast(cmdCalculatorButton, &seven)));
    EXPECT_TRUE(send(d, Event::broadcast(cmdCalculatorButton, &minusPlus)));
    EXPECT_EQ(shown(d), "-77");
    EXPECT_TRUE(send(d, Event::broadcast(cmdCalculatorButton, &back)));
    EXPECT_EQ(shown(d), "-7");
}

TEST(CalculatorDisplayView, OtherEventsAreLeftAlone) {
    CalculatorDisplay d(platform::Rect(0, 0, 18, 1));
    send(d, Event::key(platform::charKeyCode('4')));
    EXPECT_FALSE(send(d, Event::broadcast(platform::cmdReceivedFocus)));
    // The same code sent as a command is not a button press: the event kind has to match as well
    // as the number.
    EXPECT_FALSE(send(d, Event::command(cmdCalculatorButton)));
    EXPECT_EQ(shown(d), " 4");
}

}  // namespace
}  // namespace calculator
