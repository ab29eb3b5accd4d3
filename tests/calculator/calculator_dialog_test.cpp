/*
 * Drives whole calculator dialogs through a program on a headless screen. A test opens a dialog,
 * queues clicks and keys on the backend and calls run() to have them handled; after that it reads
 * the drawn cells or the display's state. Window bounds are relative to the desktop, while clicks
 * and screen text use screen positions, one row further down. Each test gets a fresh backend and
 * program from the fixture.
 */
#include "calculator/calculator_dialog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "calculator/calculator_display.h"
#include "platform/button.h"
#include "platform/desktop.h"
#include "platform/headless_backend.h"
#include "platform/keys.h"
#include "platform/program.h"

namespace calculator {
namespace {

using platform::Point;
using platform::Rect;

// The desktop starts on screen row 1, so a calculator at its usual place has its frame's
// top-left corner at screen (5, 4) and its display on screen row 6, columns 8 to 25.
constexpr Point frameCorner{5, 4};

// The button titles in the order of insertion, four to a row.
const std::string buttonTitles =
    "C\x1B%\xF1"
    "789/"
    "456*"
    "123-"
    "0.=+";

// Screen position of a cell on the face of the button with this title.
Point buttonCell(Point corner, char title) {
    // The title must be one of the twenty, as its index gives the place in the grid. '7' has index
    // 4, so column 0 and row 1; with the corner at (5, 4) its cell is (8, 10).
    const int i = static_cast<int>(buttonTitles.find(title));
    return {corner.x + 2 + 5 * (i % 4) + 1, corner.y + 4 + 2 * (i / 4)};
}

class CalculatorScreen : public testing::Test {
protected:
    // Must stay declared before program, which is built on it and has to be destroyed first.
    platform::HeadlessBackend backend{{80, 25}};
    platform::Program program{backend};

    CalculatorDialog* open() { return program.insertWindow(new CalculatorDialog); }
    void run() { program.run(); }
    std::string displayRow(Point corner) const {
        // The far edges are exclusive, so this is one row of 18 columns, the display's whole
        // width.
        return backend.screenText(Rect(corner.x + 3, corner.y + 2, corner.x + 21, corner.y + 3));
    }
    // Compares pointers without following them, so it can also be asked about a dialog that has
    // been closed.
    bool onDesktop(const platform::View* v) const {
        const auto& views = program.desktop->subviews();
        return std::find(views.begin(), views.end(), v) != views.end();
    }
};

TEST_F(CalculatorScreen, LayoutAsBuilt) {
    CalculatorDialog* calc = open();
    ASSERT_NE(calc, nullptr);
    EXPECT_EQ(calc->getBounds(), Rect(5, 3, 29, 18));
    EXPECT_EQ(calc->title, "Calculator");
    EXPECT_TRUE(calc->options & platform::optionFirstClick);

    // Twenty buttons first, none selectable, then the display, which has the focus.
    const auto& views = calc->subviews();
    std::vector<const platform::Button*> buttons;
    for (const platform::View* v : views)
        if (auto* b = dynamic_cast<const platform::Button*>(v)) buttons.push_back(b);
    ASSERT_EQ(buttons.size(), 20u);
    for (int i = 0; i < 20; ++i) {
        SCOPED_TRACE(i);
        const platform::Button* b = buttons[static_cast<std::size_t>(i)];
        // Each face is 5 wide and 2 high. Button 7, the '/', gets left 2 + 5 * 3 = 17 and top 4 +
        // 2 = 6.
        const int left = 2 + 5 * (i % 4), top = 4 + 2 * (i / 4);
        EXPECT_EQ(b->getBounds(), Rect(left, top, left + 5, top + 2));
        EXPECT_EQ(b->title, buttonTitles.substr(static_cast<std::size_t>(i), 1));
        EXPECT_EQ(b->command, cmdCalculatorButton);
        EXPECT_EQ(b->flags, platform::buttonBroadcast);
        EXPECT_FALSE(b->options & platform::optionSelectable);
        EXPECT_LT(calc->indexOf(b), calc->indexOf(calc->display()));
    }
    EXPECT_EQ(calc->display()->getBounds(), Rect(3, 2, 21, 3));
    EXPECT_EQ(calc->current, calc->display());
    EXPECT_TRUE(calc->display()->getState(platform::stateFocused));
}

TEST_F(CalculatorScreen, DisplayIsRightAlignedWithTheLastColumnBlank) {
    CalculatorDialog* calc = open();
    run();
    // The 18 display columns are followed by a '|' that marks the end of the row, so the blank
    // before it is the display's last column.
    EXPECT_EQ(displayRow(frameCorner), "                0 |");
    backend.type("2-5=");
    run();
    EXPECT_EQ(displayRow(frameCorner), "               -3 |");
    // The C clears the -3 first. Fifteen digits and the blank last column leave two columns free
    // on the left.
    backend.type("C123456789012345");
    run();
    EXPECT_EQ(displayRow(frameCorner), "  123456789012345 |");

    // Every cell in the input-line colour of the dialog.
    const std::uint8_t attr = calc->getColor(19);
    EXPECT_EQ(calc->display()->getColor(1), attr);
    for (int x = frameCorner.x + 3; x < frameCorner.x + 21; ++x)
        EXPECT_EQ(backend.cell(x, frameCorner.y + 2).attr, attr) << "column " << x;
}

TEST_F(CalculatorScreen, ButtonsShowCodePage437Glyphs) {
    open();
    run();
    // The first row of buttons. Its text is UTF-8, so the two special titles are looked for as the
    // glyphs they show, not as their bytes.
    const std::string topRow = backend.rowText(frameCorner.y + 4);
    EXPECT_NE(topRow.find("\u2190"), std::string::npos) << topRow;  // the 0x1B button
    EXPECT_NE(topRow.find("\u00B1"), std::string::npos) << topRow;  // the 0xF1 button
}

TEST_F(CalculatorScreen, ButtonsAndKeysFeedTheDisplay) {
    CalculatorDialog* calc = open();
    backend.click(buttonCell(frameCorner, '7'))
        .click(buttonCell(frameCorner, '+'))
        .click(buttonCell(frameCorner, '2'))
        .click(buttonCell(frameCorner, '='));
    run();
    EXPECT_EQ(calc->display()->number, "9");
    // This button changes the sign of the finished result, 9 to -9.
    backend.click(buttonCell(frameCorner, '\xF1'));
    run();
    EXPECT_EQ(displayRow(frameCorner), "               -9 |");
    backend.click(buttonCell(frameCorner, '\x1B')).click(buttonCell(frameCorner, '.'));
    run();
    EXPECT_EQ(calc->display()->number, "0.");
}

TEST_F(CalculatorScreen, EscEnterAndTabStayWithTheDisplay) {
    CalculatorDialog* calc = open();
    // Enter works as '=' here: 12 + 34 = 46.
    backend.type("12+34").keys("Enter");
    run();
    EXPECT_EQ(calc->display()->number, "46");
    backend.type("7").keys("Esc Esc");
    run();
    ASSERT_TRUE(onDesktop(calc));  // Esc did not close it
    EXPECT_EQ(calc->display()->number, "0");
    // The buttons are not selectable, so Tab in either direction finds no other view and the focus
    // stays on the display.
    backend.type("5").keys("Tab Shift+Tab Tab");
    run();
    EXPECT_EQ(calc->current, calc->display());
    EXPECT_TRUE(calc->display()->getState(platform::stateFocused));
    EXPECT_EQ(calc->display()->number, "5");
}

TEST_F(CalculatorScreen, TwoCalculatorsKeepSeparateState) {
    CalculatorDialog* first = open();
    backend.type("5+");
    run();
    CalculatorDialog* second = open();
    // Both dialogs open at the same place. Moved to column 40, the second leaves the first, which
    // ends before column 29, open to clicks.
    second->moveTo(40, 3);
    const Point secondCorner{40, 4};
    backend.type("7*");
    run();
    EXPECT_EQ(program.desktop->current, second);

    // A click on the inactive calculator's button activates it and presses the button.
    backend.click(buttonCell(frameCorner, '2'));
    run();
    EXPECT_EQ(program.desktop->current, first);
    // The first still holds its 5 and the '+', so the 2 starts the second operand, and Enter then
    // gives 5 + 2 = 7.
    EXPECT_EQ(first->display()->number, "2");
    backend.keys("Enter");
    run();
    EXPECT_EQ(first->display()->number, "7");
    EXPECT_EQ(displayRow(frameCorner), "                7 |");

    // The click and the Enter went to the first calculator, so this one still waits with 7 and
    // '*'; the 3 and Enter below make 21.
    EXPECT_EQ(second->display()->number, "7");
    EXPECT_EQ(second->display()->pendingOperator, '*');
    backend.click(buttonCell(secondCorner, '3')).keys("Enter");
    run();
    EXPECT_EQ(program.desktop->current, second);
    EXPECT_EQ(displayRow(secondCorner), "               21 |");
    EXPECT_EQ(first->display()->number, "7");
}

TEST_F(CalculatorScreen, CloseIconClosesIt) {
    CalculatorDialog* calc = open();
    run();
    ASSERT_TRUE(onDesktop(calc));
    // The close icon sits in the frame's top row, three columns right of the corner.
    backend.click({frameCorner.x + 3, frameCorner.y});
    run();
    EXPECT_FALSE(onDesktop(calc));
}

}  // namespace
}  // namespace calculator
