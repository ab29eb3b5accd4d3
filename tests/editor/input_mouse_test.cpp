// The mouse on a headless screen: clicks, double clicks and drags by lines, auto-repeat
// scrolling outside the view, clicks into an inactive window, and the scroll bars' notices.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <string_view>

#include "editor/commands.h"
#include "editor/text_editor.h"
#include "editor_support.h"
#include "platform/desktop.h"
#include "platform/headless_backend.h"
#include "platform/program.h"
#include "platform/scroll_bar.h"
#include "platform/window.h"

namespace {

using namespace editor;
using editor_test::checkInvariants;
using platform::Point;

// Builds a window whose editor fills the frame's inside, puts both on the desktop and selects
// them, so that mouse events reach the editor as they would in the running program. The test keeps
// raw pointers only, and `windowOut` is for tests that look at the window's own state. The text
// must fit the editor's buffer: the copy below starts at the buffer's end less the text's size,
// which for a longer text would lie before the buffer.
TextEditor* editorWindow(platform::Program& app, platform::Rect bounds, std::string_view text,
                         platform::Window** windowOut = nullptr) {
    auto* window = new platform::Window(bounds, "test", 1);
    auto* h = window->standardScrollBar(false);
    auto* v = window->standardScrollBar(true);
    platform::Rect inner = window->getExtent();
    inner.grow(-1, -1);
    auto* editor = new TextEditor(inner, h, v, nullptr, 8192);
    window->insert(editor);
    app.desktop->insert(window);
    window->select();
    editor->select();
    // The text goes against the end of the buffer, not its front, and it has to be there before
    // the length is set, because setTextLength is given only a count.
    std::memcpy(editor->buffer + editor->bufferSize - text.size(), text.data(), text.size());
    editor->setTextLength(static_cast<std::uint16_t>(text.size()));
    if (windowOut != nullptr) *windowOut = window;
    return editor;
}

// Each line takes six bytes with its CR LF, so line n starts at offset 6 * n; the scrolling tests
// work out their offsets from that.
std::string lines(int count) {
    std::string s;
    for (int i = 0; i < count; ++i) s += "line\r\n";
    return s;
}

// The window fills (0, 0) to (30, 10) of the desktop, which starts on screen row 1, so the
// editor's top-left cell is on the screen at (1, 2) and it is 28 by 8 cells.
constexpr Point origin{1, 2};
// Turns a cell of the view into a screen position, so at(4, 0) is (5, 2). The cell counts from the
// view's corner, not from the text's start: in a scrolled editor at(0, 3) is the fourth line
// shown.
Point at(int x, int y) { return {origin.x + x, origin.y + y}; }

// The offsets come from the text's bytes: `a` is 0, the first CR 2, the tab 4, `c` 5, `l` 8, and
// the text ends at 12. The tab's blanks cover columns 0 to 7, so column 5 gives the tab itself and
// column 8 the `c`. A click below the last line goes to the text's end whatever its column.
TEST(Mouse, AClickPlacesTheCursorByColumnAndLine) {
    struct Case {
        const char* name;
        Point where;  // in the editor's cells
        std::uint16_t cursor;
    } cases[] = {
        {"inside a line", {1, 0}, 1},        {"right of a line's end", {20, 0}, 2},
        {"on a tab's blanks", {5, 1}, 4},    {"behind the tab", {8, 1}, 5},
        {"below the last line", {3, 6}, 12}, {"on the last line", {2, 2}, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::HeadlessBackend term({40, 12});
        platform::Program app(term);
        // ab | TAB c | last
        TextEditor* e = editorWindow(app, {0, 0, 30, 10}, "ab\r\n\tc\r\nlast");
        // Offset 6 is none of the expected results, so a click that did nothing would fail in
        // every case.
        e->setSelection(6, 6, false);
        term.click(at(c.where.x, c.where.y));
        app.run();
        EXPECT_EQ(e->cursorOffset, c.cursor);
        EXPECT_EQ(e->selectionStart, c.cursor);
        EXPECT_EQ(e->selectionEnd, c.cursor);
        EXPECT_TRUE(checkInvariants(*e, false));
    }
}

// Two ways to keep the anchor while the click moves the other end: Shift held during the click,
// and a selection started beforehand.
TEST(Mouse, AClickWithShiftOrAfterCtrlKBExtendsTheSelection) {
    platform::HeadlessBackend term({40, 12});
    platform::Program app(term);
    TextEditor* e = editorWindow(app, {0, 0, 30, 10}, "abcdef\r\nxyz");
    e->setSelection(1, 1, false);
    term.click(at(4, 0), platform::shiftLeft);
    app.run();
    EXPECT_EQ(e->selectionStart, 1);
    EXPECT_EQ(e->selectionEnd, 4);
    EXPECT_EQ(e->cursorOffset, 4);

    // The selection now starts at the cursor, offset 4, and a plain click extends it. The second
    // line begins at 8, so its column 1 is offset 9.
    e->startSelection();
    term.click(at(1, 1));
    app.run();
    EXPECT_EQ(e->selectionStart, 4);
    EXPECT_EQ(e->selectionEnd, 9);
}

TEST(Mouse, ADoubleClickSelectsALineAndDraggingExtendsByLines) {
    platform::HeadlessBackend term({40, 12});
    platform::Program app(term);
    TextEditor* e = editorWindow(app, {0, 0, 30, 10}, "l0\r\nl1\r\nl2\r\nl3\r\nl4");
    // A full click and then a second press on the same cell, with no time advanced between them,
    // make the double click. The button stays down, so the moves that follow are a drag.
    term.click(at(1, 1)).mouseDown(at(1, 1));
    // The checks given to then() run in their place among the queued events once app.run() starts,
    // which is how the states in the middle of a drag can be seen.
    term.then([&] {
        EXPECT_EQ(e->selectionStart, 4);
        EXPECT_EQ(e->selectionEnd, 8);
        EXPECT_EQ(e->cursorOffset, 8);
    });
    term.mouseMove(at(0, 3));
    term.then([&] {
        EXPECT_EQ(e->selectionStart, 4);
        EXPECT_EQ(e->selectionEnd, 16);
        EXPECT_EQ(e->cursorOffset, 16);
    });
    term.mouseMove(at(1, 4)).mouseUp(at(1, 4));
    app.run();
    // The last line has no line break: the selection ends with the text.
    EXPECT_EQ(e->selectionStart, 4);
    EXPECT_EQ(e->selectionEnd, 18);
    EXPECT_TRUE(checkInvariants(*e, false));
}

TEST(Mouse, HoldingTheButtonAboveTheViewScrollsOneLinePerAutoRepeat) {
    platform::HeadlessBackend term({40, 12});
    platform::Program app(term);
    TextEditor* e = editorWindow(app, {0, 0, 30, 10}, lines(60));
    e->verticalScrollBar->setValue(20);
    ASSERT_EQ(e->scrollOffset.y, 20);
    term.mouseDown(at(0, 2));
    term.then([&] { EXPECT_EQ(e->cursorPosition.y, 22); });
    term.mouseMove({origin.x, 0});  // above the view: the cursor goes to its top row
    term.then([&] {
        EXPECT_EQ(e->scrollOffset.y, 20);
        EXPECT_EQ(e->cursorPosition.y, 20);
    });
    term.advance(platform::Program::repeatDelayMs);
    term.then([&] {
        EXPECT_EQ(e->scrollOffset.y, 19);
        EXPECT_EQ(e->cursorPosition.y, 19);
    });
    term.advance(platform::Program::repeatRateMs)
        .advance(platform::Program::repeatRateMs)
        .mouseUp({origin.x, 0});
    app.run();
    // One line for the delay and one for each of the two rate steps: 20 - 3 = 17. The cursor is at
    // the selection's start because the drag went upwards.
    EXPECT_EQ(e->scrollOffset.y, 17);
    EXPECT_EQ(e->selectionStart, 17 * 6);
    EXPECT_EQ(e->selectionEnd, 22 * 6);
    EXPECT_EQ(e->cursorOffset, 17 * 6);
    EXPECT_TRUE(checkInvariants(*e, false));
}

// The press on view column 5 with the text scrolled by 10 anchors at offset 15. Screen column 0 is
// the window's frame, one cell left of the view, and the row stays the same, so only the columns
// scroll: 10, then 9 after the delay and 8 after one rate step.
TEST(Mouse, HoldingTheButtonLeftOfTheViewScrollsOneColumnPerAutoRepeat) {
    platform::HeadlessBackend term({40, 12});
    platform::Program app(term);
    TextEditor* e = editorWindow(app, {0, 0, 30, 10}, std::string(100, 'x') + "\r\nend");
    e->horizontalScrollBar->setValue(10);
    ASSERT_EQ(e->scrollOffset.x, 10);
    term.mouseDown(at(5, 0)).mouseMove({0, origin.y});
    term.advance(platform::Program::repeatDelayMs)
        .advance(platform::Program::repeatRateMs)
        .mouseUp({0, origin.y});
    app.run();
    EXPECT_EQ(e->scrollOffset.x, 8);
    EXPECT_EQ(e->scrollOffset.y, 0);
    EXPECT_EQ(e->selectionStart, 8);
    EXPECT_EQ(e->selectionEnd, 15);
    EXPECT_EQ(e->cursorOffset, 8);
}

TEST(Mouse, AClickIntoAnInactiveWindowOnlyActivatesIt) {
    platform::HeadlessBackend term({60, 12});
    platform::Program app(term);
    platform::Window* back = nullptr;
    TextEditor* e = editorWindow(app, {0, 0, 30, 10}, "abcdef\r\nxyz", &back);
    e->setSelection(2, 2, false);
    platform::Window* front = nullptr;
    editorWindow(app, {32, 0, 58, 10}, "other", &front);
    // The second window was selected when it was built, which leaves the first one inactive;
    // without that the click below would prove nothing.
    ASSERT_TRUE(front->getState(platform::stateSelected));
    ASSERT_FALSE(e->getState(platform::stateActive));
    term.click(at(5, 1));
    app.run();
    EXPECT_TRUE(back->getState(platform::stateSelected));
    EXPECT_TRUE(e->getState(platform::stateActive));
    EXPECT_EQ(e->cursorOffset, 2);
    EXPECT_EQ(e->selectionStart, 2);
    EXPECT_EQ(e->selectionEnd, 2);
    // The same click again, now that the window is active, does move the cursor. The second line
    // starts at 8 and is three characters long, so column 5 falls back to its end, 11.
    term.click(at(5, 1));
    app.run();
    EXPECT_EQ(e->cursorOffset, 11);
}

TEST(Mouse, ScrollBarsMoveTheViewOnlyAndOtherWindowsBarsAreIgnored) {
    platform::HeadlessBackend term({60, 12});
    platform::Program app(term);
    TextEditor* e = editorWindow(app, {0, 0, 30, 10}, lines(60));
    TextEditor* other = editorWindow(app, {32, 0, 58, 10}, lines(60));
    // Building the second window selected that one, so the first is brought back before its editor
    // is used.
    e->owner->select();
    e->setSelection(12, 12, false);

    e->verticalScrollBar->setValue(25);
    EXPECT_EQ(e->scrollOffset.y, 25);
    EXPECT_EQ(e->cursorOffset, 12);
    EXPECT_EQ(e->cursorPosition.y, 2);

    // A notice from another window's bar is not this editor's.
    other->verticalScrollBar->value = 5;
    EXPECT_EQ(platform::message(e, platform::eventBroadcast, platform::cmdScrollBarChanged,
                                other->verticalScrollBar),
              nullptr);
    EXPECT_EQ(e->scrollOffset.y, 25);

    // A click then lands on the line shown, not on the line the cursor came from.
    term.click(at(0, 3));
    app.run();
    EXPECT_EQ(e->cursorPosition.y, 28);
    EXPECT_TRUE(checkInvariants(*e, false));
}

}  // namespace
