// List viewers and list boxes: moving the focus, scrolling with the bar, columns, selecting.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/button.h"
#include "platform/commands.h"
#include "platform/dialog.h"
#include "platform/headless_backend.h"
#include "platform/keys.h"
#include "platform/list_viewer.h"
#include "platform/program.h"
#include "platform/scroll_bar.h"

using namespace platform;

namespace {

// Numbering starts at 0, so the digits in a drawn row are the item's index. A count of 0 gives an
// empty list.
std::vector<std::string> names(int n) {
    std::vector<std::string> v;
    for (int i = 0; i < n; ++i) v.push_back("item" + std::to_string(i));
    return v;
}

// A dialog at the desktop's top-left corner (dialog (x, y) is screen (x, y + 1)) with a list box
// at (2, 2) to (22, 7) and its bar at column 22; it records every selection it is told of.
class ListDialog : public Dialog {
public:
    ListDialog(int items, int columns) : Dialog(Rect(0, 0, 40, 12), "List") {
        // The bar is built first because the list box takes a pointer to it in its constructor.
        bar = new ScrollBar(Rect(22, 2, 23, 7));
        insert(bar);
        list = new ListBox(Rect(2, 2, 22, 7), columns, bar);
        insert(list);
        // Gives the scripts a way out: "Tab Enter" leaves the list and ends the dialog with cmdOK.
        insert(new Button(Rect(26, 8, 36, 10), "O~K~", cmdOK, buttonDefault));
        list->newList(names(items));
        // The scripts send their first keys straight to the list, so the dialog has to start with
        // the list focused.
        selectFirst();
    }
    void handleEvent(Event& e) override {
        Dialog::handleEvent(e);
        // Comparing infoPtr with the list accepts only broadcasts about this list box.
        if (e.what == eventBroadcast && e.message.command == cmdListItemSelected &&
            e.message.infoPtr == list) {
            // Uses the pointer without a check, so a test whose script can select an item must set
            // it before running the dialog.
            selected->push_back(list->focused);
            clearEvent(e);
        }
    }
    ScrollBar* bar;
    ListBox* list;
    // Points at a vector the test owns, which has to outlive the run of the dialog.
    std::vector<int>* selected = nullptr;
};

class ListTest : public ::testing::Test {
protected:
    // Returns raw screen bytes, one per cell, which is why the column divider is compared as the
    // single byte B3.
    std::string cells(int x, int y, int n) const {
        std::string s;
        for (int i = 0; i < n; ++i) s += static_cast<char>(term.byteAt(x + i, y));
        return s;
    }
    // Declared before the program, which is constructed with it; members are built in declaration
    // order.
    HeadlessBackend term{{80, 25}};
    Program app{term};
};

TEST_F(ListTest, KeysMoveTheFocusAndTheBarFollows) {
    struct Case {
        const char* keys;
        int focused;
        int top;
    };
    // Five rows are visible. Five Downs focus item 5, so the top becomes 5 - 4 = 1, and the
    // furthest top is 20 - 5 = 15. End and Home stay within the visible rows: from top 0 End gives
    // 4, from top 15 Home gives 15.
    const Case cases[] = {
        {"Down Down", 2, 0},
        {"Down Down Down Down Down", 5, 1},  // the list scrolls to keep the focus in view
        {"Up", 0, 0},
        {"PgDn", 5, 1},
        {"PgDn PgDn PgDn PgDn PgDn", 19, 15},
        {"Ctrl+PgDn", 19, 15},
        {"Ctrl+PgDn Ctrl+PgUp", 0, 0},
        {"Down Down End", 4, 0},
        {"Ctrl+PgDn Home", 15, 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        // A new dialog for each row puts the focus back on item 0, although the program and the
        // terminal are shared.
        auto* d = new ListDialog(20, 1);
        std::vector<int> selected;
        d->selected = &selected;
        // -1 matches no expected value, so a script step that never ran makes the row fail.
        int focused = -1, top = -1, barValue = -1;
        // The script is only queued here and plays while executeDialog runs. The values are copied
        // out before Esc ends the dialog.
        term.keys(c.keys)
            .then([&] {
                focused = d->list->focused;
                top = d->list->topItem;
                barValue = d->bar->value;
            })
            .keys("Esc");
        app.executeDialog(d, nullptr);
        EXPECT_EQ(focused, c.focused);
        EXPECT_EQ(top, c.top);
        // The bar carries the focused index rather than the top one: after five Downs it reads 5
        // while the top is 1.
        EXPECT_EQ(barValue, c.focused);
        EXPECT_TRUE(selected.empty());
    }
}

TEST_F(ListTest, EnterSpaceAndADoubleClickSelect) {
    // The script selects item 1 with Enter and item 2 with Space, then item 6 - 3 = 3 with two
    // clicks on the same cell.
    auto* d = new ListDialog(20, 1);
    std::vector<int> selected;
    d->selected = &selected;
    // Rows of the list are screen rows 3-7, its text from column 3.
    term.keys("Down Enter Down Space").click({5, 6}).click({5, 6}).click({5, 4}).keys("Tab Enter");
    // Enter in the list selects without closing the dialog; only after Tab does Enter reach the
    // button and return cmdOK.
    EXPECT_EQ(app.executeDialog(d, nullptr), cmdOK);
    // The single click on row 4 only focused item 1.
    EXPECT_EQ(selected, (std::vector<int>{1, 2, 3}));
}

TEST_F(ListTest, TheBarScrollsTheList) {
    auto* d = new ListDialog(20, 1);
    std::vector<int> selected;
    d->selected = &selected;
    int focused = -1;
    // The bar's down arrow at screen (22, 7).
    term.click({22, 7}).click({22, 7}).then([&] { focused = d->list->focused; }).keys("Esc");
    app.executeDialog(d, nullptr);
    // Each click on the arrow moves the bar by one, and the focus follows its value from 0 to 2.
    EXPECT_EQ(focused, 2);
}

TEST_F(ListTest, ColumnsFillTopToBottomWithADivider) {
    auto* d = new ListDialog(12, 2);
    std::vector<int> selected;
    d->selected = &selected;
    std::vector<std::string> rows;
    int afterRight = -1;
    term.then([&] {
            // Read before the first key, so the rows show the list at top item 0. Twelve items do
            // not fit in two columns of five, and items 10 and 11 stay out of view.
            for (int y = 3; y < 8; ++y) rows.push_back(cells(2, y, 20));
        })
        .keys("Right")
        .then([&] { afterRight = d->list->focused; })
        .keys("Esc");
    app.executeDialog(d, nullptr);
    EXPECT_EQ(rows, (std::vector<std::string>{
                        " item0    \xB3 item5   ",
                        " item1    \xB3 item6   ",
                        " item2    \xB3 item7   ",
                        " item3    \xB3 item8   ",
                        " item4    \xB3 item9   ",
                    }));
    // Right moves by one whole column, which is five items here.
    EXPECT_EQ(afterRight, 5);
}

TEST_F(ListTest, AnEmptyListTakesKeysWithoutSelecting) {
    auto* d = new ListDialog(0, 1);
    std::vector<int> selected;
    d->selected = &selected;
    // Both clicks land on the same empty row, so even a double click must report nothing; "Tab
    // Enter" then proves the dialog still responds.
    term.keys("Down Space").click({5, 4}).click({5, 4}).keys("Tab Enter");
    EXPECT_EQ(app.executeDialog(d, nullptr), cmdOK);
    EXPECT_TRUE(selected.empty());
}

// The headless screen, with the scrolls announced before each flush kept.
class ScrollRecorder : public HeadlessBackend {
public:
    using HeadlessBackend::HeadlessBackend;
    void flush(const ScreenBuffer& screen, const CursorState& cursor) override {
        scrolls.insert(scrolls.end(), screen.scrolls().begin(), screen.scrolls().end());
        HeadlessBackend::flush(screen, cursor);
    }
    // Grows over successive flushes until a test clears it.
    std::vector<ScreenBuffer::Scroll> scrolls;
};

// A list that scrolls tells the screen by how much: rows in one column, whole columns in
// several (screen rows 3-7, columns 2-21).
TEST(ListScrolls, AreAnnouncedAsTheItemsMove) {
    struct Case {
        int columns;
        const char* keys;
        std::vector<ScreenBuffer::Scroll> scrolls;
    };
    // The list's rectangle in screen coordinates: its dialog rows 2-7 moved down by one.
    const Rect area(2, 3, 22, 8);
    // Six Downs move the top from 0 to 2, giving two scrolls of one row. In the PgDn row the top
    // goes 0, 1, 6: the first step is one row and is announced, the second replaces all five rows
    // and is not, and the fifth Up brings the top back to 5. With two columns the top jumps from 0
    // to 5, and the cells shift by a column of 10 plus its divider.
    const Case cases[] = {
        {1, "Down Down Down Down", {}},
        {1, "Down Down Down Down Down Down", {{area, {0, -1}}, {area, {0, -1}}}},
        {1, "PgDn PgDn Up Up Up Up Up", {{area, {0, -1}}, {area, {0, 1}}}},  // not by a page
        {2, "Right Down Down Down Down Down", {{area, {-11, 0}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        ScrollRecorder term{{80, 25}};
        Program app{term};
        auto* d = new ListDialog(20, c.columns);
        std::string firstRow, topName;
        // Drops whatever was recorded while the dialog was being opened, so only the scrolls
        // caused by the keys are compared.
        term.then([&] { term.scrolls.clear(); })
            .keys(c.keys)
            .then([&] {
                // Five characters hold a whole name up to item9. The top items reached here stay
                // below 10; a longer script would need a wider comparison.
                for (int x = 3; x < 8; ++x) firstRow += static_cast<char>(term.byteAt(x, 3));
                topName = d->list->getText(d->list->topItem, 10).substr(0, 5);
            })
            .keys("Esc");
        app.executeDialog(d, nullptr);
        EXPECT_EQ(term.scrolls, c.scrolls);
        EXPECT_EQ(firstRow, topName) << "the list as drawn after its scrolls";
    }
}

}  // namespace
