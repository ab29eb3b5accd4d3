// Drawing, scrolling and deferred updates, seen on the headless screen. The editor sits in a
// group with the blue window palette inside a headless program.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "editor/commands.h"
#include "editor/position_indicator.h"
#include "editor_support.h"
#include "platform/desktop.h"
#include "platform/headless_backend.h"
#include "platform/palette.h"
#include "platform/program.h"
#include "platform/scroll_bar.h"

namespace {

using namespace editor_test;
using platform::Rect;

constexpr std::uint8_t normal = 0x1E;
constexpr std::uint8_t selected = 0x71;

struct BlueWindow : platform::Group {
    using platform::Group::Group;
    platform::Palette getPalette() const override { return platform::blueWindowPalette(); }
};

class DisplayTest : public ::testing::Test {
protected:
    // The editor's cells start at screen column 1, row 2 (desktop row 1, window frame 1).
    static constexpr int left = 1;
    static constexpr int top = 2;
    static constexpr int width = 30;
    static constexpr int height = 10;

    void SetUp() override {
        program = std::make_unique<platform::Program>(backend);
        window = new BlueWindow(Rect(0, 0, 32, 12));
        program->desktop->insert(window);
        hBar = new platform::ScrollBar(Rect(18, 11, 30, 12));
        vBar = new platform::ScrollBar(Rect(31, 1, 32, 11));
        indicator = new editor::PositionIndicator(Rect(2, 11, 16, 12));
        window->insert(hBar);
        window->insert(vBar);
        window->insert(indicator);
        e = new DocumentEditor(Rect(1, 1, 31, 11), hBar, vBar, indicator, "");
        window->insert(e);
        program->flushScreen();
    }
    void TearDown() override { program.reset(); }

    void show(std::string_view text) {
        e->lockUpdates();
        e->insertText(text, false);
        e->setSelection(0, 0, false);
        e->scrollTo(0, 0);
        e->unlockUpdates();
        program->flushScreen();
    }
    const platform::Cell& at(int column, int row) const {
        return backend.cell(left + column, top + row);
    }
    // The characters of one editor row.
    std::string row(int r) const {
        std::string s;
        for (int x = 0; x < width; ++x) s += static_cast<char>(backend.byteAt(left + x, top + r));
        return s;
    }
    std::string attrs(int r) const {
        std::string s;
        for (int x = 0; x < width; ++x)
            s += at(x, r).attr == normal ? '.' : at(x, r).attr == selected ? '#' : '?';
        return s;
    }

    platform::HeadlessBackend backend{platform::Point{40, 14}};
    std::unique_ptr<platform::Program> program;
    BlueWindow* window = nullptr;
    platform::ScrollBar* hBar = nullptr;
    platform::ScrollBar* vBar = nullptr;
    editor::PositionIndicator* indicator = nullptr;
    DocumentEditor* e = nullptr;
};

TEST_F(DisplayTest, TabsAndRowsBelowTheText) {
    ASSERT_TRUE(e->exposed());
    show("a\tb\r\n\tc\r\nabcde\tf");
    EXPECT_EQ(row(0), "a       b                     ");
    EXPECT_EQ(row(1), "        c                     ");
    EXPECT_EQ(row(2), "abcde   f                     ");
    for (int r = 3; r < height; ++r) {
        EXPECT_EQ(row(r), std::string(width, ' ')) << r;
        EXPECT_EQ(attrs(r), std::string(width, '.')) << r;
    }
    EXPECT_EQ(attrs(0), std::string(width, '.'));
}

TEST_F(DisplayTest, SelectionColours) {
    show("abc\r\ndef\r\ng\th");
    struct Case {
        std::uint16_t a, b;
        bool cursorAtStart;
        std::string_view row0, row1, row2;
    };
    constexpr Case cases[] = {
        // The line break selected: the rest of its row too.
        {1, 6, false, ".#############################", "#.............................",
         ".............................."},
        {1, 6, true, ".#############################", "#.............................",
         ".............................."},
        // Ending just before the CR: the rest stays normal.
        {1, 3, false, ".##...........................", "..............................",
         ".............................."},
        // A selected tab is selected blanks; the end of a text without a line break stays normal.
        {10, 13, false, "..............................", "..............................",
         "#########....................."},
        {0, 0, false, "..............................", "..............................",
         ".............................."},
    };
    for (const Case& c : cases) {
        e->setSelection(c.a, c.b, c.cursorAtStart);
        program->flushScreen();
        EXPECT_EQ(attrs(0), c.row0) << c.a << ".." << c.b;
        EXPECT_EQ(attrs(1), c.row1) << c.a << ".." << c.b;
        EXPECT_EQ(attrs(2), c.row2) << c.a << ".." << c.b;
        EXPECT_EQ(row(0), "abc                           ");
        EXPECT_EQ(row(2), "g       h                     ");
    }
}

TEST_F(DisplayTest, AnEditWithoutALineBreakRedrawsOneRow) {
    show("first\r\nsecond\r\nthird");
    e->setSelection(9, 9, false);
    e->insertText("x", false);  // the modified mark appears: the indicator redraws as well
    program->flushScreen();
    e->lockUpdates();
    e->insertText("y", false);
    e->unlockUpdates();
    program->flushScreen();
    // One editor row and the indicator, whose column changed.
    EXPECT_EQ(backend.lastFlushWritten(), static_cast<std::size_t>(width + indicator->size.x));
    EXPECT_EQ(row(1), "sexycond                      ");
    e->deleteRange(e->prevChar(e->cursorOffset), e->cursorOffset, true);  // a backspace
    program->flushScreen();
    EXPECT_EQ(backend.lastFlushWritten(), static_cast<std::size_t>(width + indicator->size.x));

    e->insertText("\r\n", false);
    program->flushScreen();
    EXPECT_GE(backend.lastFlushWritten(), static_cast<std::size_t>(width * height));
    EXPECT_EQ(row(1), "sex                           ");
    EXPECT_EQ(row(2), "cond                          ");
}

// Deleting to a line's end (or a word, or the line) with a selection shown leaves the
// selection; its highlight goes from every row it covered.
TEST_F(DisplayTest, ADeletionBesideASelectionTakesItsHighlightAway) {
    for (const char* keys : {"Ctrl+Q Y", "Ctrl+T", "Ctrl+Y", "Ctrl+Q H"}) {
        SCOPED_TRACE(keys);
        e->setSelection(0, e->textLength, false);
        e->deleteSelection();
        show("first\r\nsecond\r\nthird");
        e->setSelection(2, 12, false);  // the cursor on the second line
        program->flushScreen();
        ASSERT_EQ(attrs(0), ".." + std::string(width - 2, '#'));
        backend.keys(keys);
        program->run();
        for (int r = 0; r < 3; ++r) EXPECT_EQ(attrs(r), std::string(width, '.')) << r;
    }
}

TEST_F(DisplayTest, CursorMovesDrawNoText) {
    show("one\r\ntwo\r\nthree");
    e->setSelection(5, 5, false);
    program->flushScreen();
    e->setSelection(6, 6, false);
    program->flushScreen();
    EXPECT_EQ(backend.lastFlushWritten(), static_cast<std::size_t>(indicator->size.x));
    EXPECT_EQ(backend.cursorState().pos, (platform::Point{left + 1, top + 1}));
}

TEST_F(DisplayTest, LockedRequestsFlushOnceAndUnlockAtZeroDoesNothing) {
    show("a\r\nb");
    e->lockUpdates();
    e->lockUpdates();
    e->requestUpdate(editor::updateLine);
    e->requestUpdate(editor::updateView);
    e->unlockUpdates();
    EXPECT_EQ(e->updateFlags, editor::updateLine | editor::updateView);
    e->unlockUpdates();
    EXPECT_EQ(e->updateFlags, 0);
    program->flushScreen();
    EXPECT_EQ(backend.lastFlushWritten(), static_cast<std::size_t>(width * height));

    std::size_t flushes = backend.flushCount();
    e->unlockUpdates();
    EXPECT_EQ(e->lockCount, 0);
    program->flushScreen();
    EXPECT_EQ(backend.flushCount(), flushes);
}

TEST_F(DisplayTest, ScrollingAndTheScrollBars) {
    std::string text;
    for (int i = 0; i < 40; ++i) text += "line " + std::to_string(i) + "\r\n";
    text += std::string(300, 'w');
    show(text);
    EXPECT_EQ(vBar->maxVal, 41 - height);
    EXPECT_EQ(hBar->maxVal, 256 - width);
    EXPECT_EQ(hBar->pageStep, width / 2);
    EXPECT_EQ(vBar->pageStep, height - 1);

    e->scrollTo(0, 5);
    program->flushScreen();
    EXPECT_EQ(row(0).substr(0, 7), "line 5 ");
    EXPECT_EQ(vBar->value, 5);
    std::size_t flushes = backend.flushCount();
    e->scrollTo(0, 5);
    program->flushScreen();
    EXPECT_EQ(backend.flushCount(), flushes);  // the same position: nothing drawn

    e->scrollTo(1000, 1000);
    EXPECT_EQ(e->scrollOffset, (editor::TextPoint{226, 31}));
    program->flushScreen();
    // Columns from 256 on are never shown: the last row shows w up to column 255 only.
    EXPECT_EQ(row(height - 1), std::string(30, 'w'));
    e->scrollTo(-5, -5);
    EXPECT_EQ(e->scrollOffset, (editor::TextPoint{0, 0}));

    // Off screen, a centring move brings the cursor's line to the middle row.
    e->setSelection(e->moveLines(0, 30), e->moveLines(0, 30), false);
    EXPECT_FALSE(e->isCursorLineVisible());
    e->keepCursorInView(true);
    EXPECT_EQ(e->scrollOffset.y, 30 - height / 2);
    // In view, minimal scrolling.
    e->setSelection(e->moveLines(e->cursorOffset, 6), e->moveLines(e->cursorOffset, 6), false);
    e->keepCursorInView(false);
    EXPECT_EQ(e->scrollOffset.y, 36 - height + 1);
}

// The text scrolled by rows or columns since it was last drawn is announced to the screen
// (in screen coordinates), so the terminal may move it; a move both ways is not.
TEST_F(DisplayTest, ScrollsAreAnnouncedToTheScreen) {
    std::string text;
    for (int i = 0; i < 40; ++i)
        text += "line " + std::to_string(i) + " " + std::string(40, 'x') + "\r\n";
    show(text);
    const Rect area(left, top, left + width, top + height);
    struct Case {
        int x, y;
        std::vector<platform::ScreenBuffer::Scroll> scrolls;
    } cases[] = {
        {0, 1, {{area, {0, -1}}}},
        {0, 4, {{area, {0, -3}}}},
        {2, 4, {{area, {-2, 0}}}},
        {1, 4, {{area, {1, 0}}}},
        {0, 0, {}},  // both ways
    };
    for (const Case& c : cases) {
        e->scrollTo(c.x, c.y);
        EXPECT_EQ(program->screen().scrolls(), c.scrolls) << c.x << "," << c.y;
        program->flushScreen();
        // Rows scrolled by the screen are not drawn again: only those the scroll brought in
        // (and the bars and the indicator beside them).
        if (!c.scrolls.empty() && c.scrolls[0].delta.x == 0) {
            EXPECT_LT(backend.lastFlushWritten(),
                      static_cast<std::size_t>(width * std::abs(c.scrolls[0].delta.y) + 2 * width));
        }
        const std::string line = "line " + std::to_string(c.y) + " " + std::string(40, 'x');
        EXPECT_EQ(row(0), line.substr(static_cast<std::size_t>(c.x), width));
    }
}

TEST_F(DisplayTest, ShortTextKeepsTheViewAtTheTop) {
    show("a\r\nb");
    EXPECT_EQ(vBar->maxVal, 0);
    e->scrollTo(0, 3);
    EXPECT_EQ(e->scrollOffset.y, 0);
}

TEST_F(DisplayTest, ResizeKeepsTheScrollOffsetInRange) {
    std::string text;
    for (int i = 0; i < 20; ++i) text += "l\r\n";
    show(text);
    e->scrollTo(0, 11);
    ASSERT_EQ(e->scrollOffset.y, 11);
    e->changeBounds(Rect(1, 1, 31, 6));  // 5 rows: 21 - 5 = 16 still fine
    EXPECT_EQ(e->scrollOffset.y, 11);
    e->changeBounds(Rect(1, 1, 31, 20));  // 19 rows: at most 2
    EXPECT_EQ(e->scrollOffset.y, 2);
}

TEST_F(DisplayTest, ActivationShowsBarsAndSetsCommands) {
    show("abc");
    e->setSelection(0, 2, false);
    e->setState(platform::stateActive, true);
    const auto& commands = program->commandSet();
    EXPECT_TRUE(hBar->getState(platform::stateVisible));
    EXPECT_TRUE(indicator->getState(platform::stateVisible));
    EXPECT_TRUE(commands.has(editor::cmdCut));
    EXPECT_TRUE(commands.has(editor::cmdCopy));
    EXPECT_TRUE(commands.has(editor::cmdClear));
    EXPECT_TRUE(commands.has(editor::cmdFind));
    EXPECT_TRUE(commands.has(editor::cmdSave));
    EXPECT_FALSE(commands.has(editor::cmdUndo));   // the cursor moved since the typing
    EXPECT_FALSE(commands.has(editor::cmdPaste));  // no clipboard

    e->insertText("x", false);  // a flush while active updates the commands
    EXPECT_TRUE(program->commandSet().has(editor::cmdUndo));
    EXPECT_FALSE(program->commandSet().has(editor::cmdCut));

    e->setState(platform::stateActive, false);
    EXPECT_FALSE(hBar->getState(platform::stateVisible));
    EXPECT_FALSE(vBar->getState(platform::stateVisible));
    EXPECT_FALSE(indicator->getState(platform::stateVisible));
    for (std::uint16_t cmd :
         {editor::cmdUndo, editor::cmdFind, editor::cmdReplace, editor::cmdSearchAgain,
          editor::cmdClear, editor::cmdSave, editor::cmdSaveAs})
        EXPECT_FALSE(program->commandSet().has(cmd)) << cmd;
}

TEST_F(DisplayTest, PositionIndicator) {
    const int x0 = 2;  // the indicator's screen cells start at column 2, row 12
    const int y = 12;
    auto cells = [&] {
        std::string s;
        for (int i = 0; i < 14; ++i) s += static_cast<char>(backend.byteAt(x0 + i, y));
        return s;
    };
    indicator->setValue({0, 0}, false);
    indicator->drawView();
    program->flushScreen();
    EXPECT_EQ(cells(), "\xCD\xCD\xCD\xCD\xCD 1:1 \xCD\xCD\xCD\xCD");
    EXPECT_EQ(backend.cell(x0, y).attr, 0x1F);
    indicator->setValue({36, 119}, true);
    program->flushScreen();
    EXPECT_EQ(cells(), "\x0F\xCD\xCD 120:37 \xCD\xCD\xCD");
    indicator->setValue({0, 32766}, false);
    program->flushScreen();
    EXPECT_EQ(cells(), "\xCD 32767:1 \xCD\xCD\xCD\xCD");
    indicator->setState(platform::stateDragging, true);
    program->flushScreen();
    EXPECT_EQ(cells(), "\xC4 32767:1 \xC4\xC4\xC4\xC4");
    EXPECT_EQ(backend.cell(x0, y).attr, 0x1A);
    EXPECT_EQ(indicator->growMode, 0x0A);

    std::size_t flushes = backend.flushCount();
    indicator->setValue({0, 32766}, false);  // unchanged: nothing drawn
    program->flushScreen();
    EXPECT_EQ(backend.flushCount(), flushes);
}

}  // namespace
