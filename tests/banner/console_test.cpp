/*
 * Runs a Console on a FakeDevice, whose clock moves only when the console sleeps or a test sets
 * it. The outcome is read from three places: the console's cells, its cursor, and the device's
 * list of shown screens with their times. Each test builds its own device and console, so no text,
 * key or break carries over from one to the next.
 */
#include "console.h"

#include <gtest/gtest.h>

#include "fake_device.h"
#include "screen_text.h"

namespace banner {
namespace {

using testing::FakeDevice;
using testing::rowText;

TEST(BannerConsole, StartsClearWithTheCursorHome) {
    FakeDevice device;
    Console console(device);
    for (const Cell& cell : console.screen()) EXPECT_EQ(cell, blankCell);
    EXPECT_EQ(console.cursorRow(), 0);
    EXPECT_EQ(console.cursorColumn(), 0);
}

TEST(BannerConsole, WritesInDefaultColoursAndWrapsAtTheRowEnd) {
    FakeDevice device;
    Console console(device);
    // Columns 78 and 79 take 'a' and 'b', so 'c' lands on row 4, column 0 and leaves the cursor in
    // column 1.
    console.moveCursor(3, 78);
    ASSERT_TRUE(console.writeChar('a'));
    ASSERT_TRUE(console.writeChar('b'));
    ASSERT_TRUE(console.writeChar('c'));
    EXPECT_EQ(rowText(console.screen(), 3, 78, 2), "ab");
    EXPECT_EQ(rowText(console.screen(), 4, 0, 1), "c");
    EXPECT_EQ(console.screen()[3 * 80 + 78], (Cell{'a', 0, true}));
    EXPECT_EQ(console.cursorRow(), 4);
    EXPECT_EQ(console.cursorColumn(), 1);
}

TEST(BannerConsole, ClearOverwritesDecodedCellsAndHomesTheCursor) {
    FakeDevice device;
    Console console(device);
    // Put straight into the memory, not through writeChar, with an attribute and a false last
    // member as decoded cells have.
    console.screenMemory()[500] = Cell{'x', 0x4C, false};
    console.moveCursor(10, 10);
    console.clearScreen();
    EXPECT_EQ(console.screen()[500], blankCell);
    EXPECT_EQ(console.cursorRow(), 0);
    EXPECT_EQ(console.cursorColumn(), 0);
}

TEST(BannerConsole, MoveCursorClampsToTheScreen) {
    FakeDevice device;
    Console console(device);
    console.moveCursor(40, -3);
    EXPECT_EQ(console.cursorRow(), 24);
    EXPECT_EQ(console.cursorColumn(), 0);
}

TEST(BannerConsole, WritingPastTheLastRowScrollsUp) {
    FakeDevice device;
    Console console(device);
    ASSERT_TRUE(console.writeLine("top"));
    console.moveCursor(24, 0);
    // The line ends on row 24, so everything moves up one: "bottom" is then on row 23 and the
    // cursor on the emptied row 24.
    ASSERT_TRUE(console.writeLine("bottom"));
    EXPECT_EQ(rowText(console.screen(), 0, 0, 3), "   ") << "the top row scrolled away";
    EXPECT_EQ(rowText(console.screen(), 23, 0, 6), "bottom");
    EXPECT_EQ(rowText(console.screen(), 24, 0, 6), "      ");
    EXPECT_EQ(console.cursorRow(), 24);
    console.moveCursor(24, 79);
    // Filling the last cell scrolls at once, without waiting for another character: 'z' ends on
    // row 23 and "bottom" on row 22.
    ASSERT_TRUE(console.writeChar('z'));
    EXPECT_EQ(rowText(console.screen(), 23, 79, 1), "z");
    EXPECT_EQ(rowText(console.screen(), 22, 0, 6), "bottom");
}

TEST(BannerConsole, BreakAtTheNextWriteShowsCaretCAndRefusesTheWrite) {
    struct Case {
        const char* name;
        bool line;
    };
    for (const Case test : {Case{"character", false}, Case{"line", true}}) {
        SCOPED_TRACE(test.name);
        FakeDevice device;
        Console console(device);
        console.moveCursor(0, 5);
        device.breakAt = 0;
        console.clearScreen();  // a clear does not look at the break
        EXPECT_TRUE(device.shown.empty());
        // The clear homed the cursor, so it is placed again for the ^C to appear in columns 5 and
        // 6.
        console.moveCursor(0, 5);
        const bool written = test.line ? console.writeLine("text") : console.writeChar('x');
        EXPECT_FALSE(written);
        EXPECT_EQ(device.inputDiscards, 1);
        EXPECT_EQ(rowText(console.screen(), 0, 0, 8), "     ^C ");
        ASSERT_EQ(device.shown.size(), 1u) << "shown before the program ends";
        EXPECT_EQ(device.shown.back().cursorRow, 1);
        EXPECT_EQ(device.shown.back().cursorColumn, 0);
    }
}

TEST(BannerConsole, KeyWaitingIsAKeyOrACaughtBreak) {
    FakeDevice device;
    Console console(device);
    EXPECT_FALSE(console.keyWaiting());
    device.keyAt = 10;
    device.now = 10;
    EXPECT_TRUE(console.keyWaiting());
    // A second device with no key set, so only the break can make the answer true.
    FakeDevice breaking;
    Console other(breaking);
    breaking.breakAt = 0;
    EXPECT_TRUE(other.keyWaiting());
}

TEST(BannerConsole, WaitShowsTheScreenBeforeTimePasses) {
    FakeDevice device;
    Console console(device);
    ASSERT_TRUE(console.writeChar('q'));
    console.wait(40);
    ASSERT_EQ(device.shown.size(), 1u);
    // Time 0 shows that the screen went out before the sleep, which then moves the clock to 40.
    EXPECT_EQ(device.shown[0].time, 0);
    EXPECT_EQ(device.shown[0].screen[0].character, 'q');
    EXPECT_EQ(device.now, 40);
}

}  // namespace
}  // namespace banner
