// Where the terminal cursor stands after each change of the focus: hidden at the highlighted
// menu or status-line entry and at the focused control of a dialog (a list's selected entry,
// a button's first cell), shown where an input line or an editor takes text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../support/file_helpers.h"
#include "app_fixture.h"

using namespace platform;

namespace {

struct Step {
    const char* keys;
    Point at;
    bool shown = false;
};

// Runs the steps, each after the one before, and compares the cursor after each; `before`
// keys come first without a check.
void expectCursorAfterEachStep(app_test::AppSession& s, const char* before,
                               const std::vector<Step>& steps) {
    std::vector<CursorState> got(steps.size());
    if (*before) s.term.keys(before);
    for (std::size_t i = 0; i < steps.size(); ++i)
        s.term.keys(steps[i].keys).then([&s, &got, i] { got[i] = s.term.cursorState(); });
    s.run();
    for (std::size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(std::string("after ") + steps[i].keys);
        EXPECT_EQ(got[i].pos, steps[i].at);
        EXPECT_EQ(got[i].visible, steps[i].shown);
    }
}

struct FocusCursor : ::testing::Test, app_test::AppSession {};

// Titles' names stand at columns 2, 8, 14 and 22 of the bar; each box starts below its title's
// first cell, its items' names two columns further in, from row 2.
TEST_F(FocusCursor, MenuEntriesFromTheKeyboard) {
    expectCursorAfterEachStep(*this, "Alt+F N",  // an editor, its cursor shown at (1,2)
                              {
                                  {"F10", {2, 0}},        // File, on the bar alone
                                  {"Right", {8, 0}},      // Edit
                                  {"Down", {9, 9}},       // Show clipboard, the one enabled
                                  {"Down", {9, 9}},       // and still it, wrapping round
                                  {"Left", {3, 2}},       // File's box: New
                                  {"Down", {3, 3}},       // Open...
                                  {"End", {3, 10}},       // Exit
                                  {"Esc", {1, 2}, true},  // back in the editor
                                  {"Alt+W", {23, 2}},     // Windows: Tile
                                  {"Up", {23, 12}},       // Calculator, wrapping round
                                  {"Esc", {1, 2}, true},
                              });
}

TEST_F(FocusCursor, MenuTitleUnderTheMouseAndAHeldStatusLineEntry) {
    term.keys("Alt+F N");
    run();
    const std::size_t f3 = term.rowText(24).find("F3 Open");
    ASSERT_NE(f3, std::string::npos) << term.rowText(24);
    const int x = static_cast<int>(f3);
    std::vector<CursorState> got(4);
    auto record = [&](int i) { return [&, i] { got[i] = term.cursorState(); }; };
    term.mouseDown({15, 0}).then(record(0));  // on Search: its box opens, no item highlighted
    term.mouseUp({15, 0}).keys("Down").then(record(1)).keys("Esc");
    term.mouseDown({x, 24}).then(record(2));                   // held on F3 Open
    term.mouseMove({x, 10}).mouseUp({x, 10}).then(record(3));  // let go off it: nothing chosen
    run();
    EXPECT_EQ(got[0].pos, (Point{14, 0}));
    EXPECT_FALSE(got[0].visible);
    EXPECT_EQ(got[1].pos, (Point{15, 2}));  // Find...
    EXPECT_EQ(got[2].pos, (Point{x, 24}));
    EXPECT_FALSE(got[2].visible);
    EXPECT_EQ(got[3].pos, (Point{1, 2}));
    EXPECT_TRUE(got[3].visible);
    EXPECT_EQ(editors().size(), 1u) << "F3 Open was not chosen";
}

// The dialog is 60x20, centred on the 80x23 desktop at (10,2): the name line at (13,5), the
// file list at (13,8) in two columns of 22, the Open button at (57,5) and Cancel at (57,8).
TEST_F(FocusCursor, FileOpenDialog) {
    for (const char* name : {"a.txt", "b.txt", "c.txt"}) test_support::writeFile(dir / name, "x");
    expectCursorAfterEachStep(*this, "",
                              {
                                  {"F3", {19, 5}, true},   // the name line, after *.TXT
                                  {"Tab", {14, 8}},        // the list: a.txt
                                  {"Down", {14, 9}},       // b.txt
                                  {"Tab", {57, 5}},        // Open
                                  {"Tab", {57, 8}},        // Cancel
                                  {"Shift+Tab", {57, 5}},  // Open again
                                  {"Shift+Tab", {14, 9}},  // the list, b.txt still
                                  {"Shift+Tab", {19, 5}, true},
                              });
}

// The box is 40x9, centred on the desktop at (20,8); its three buttons, 10 wide with gaps of
// 2, start at columns 23, 35 and 47 of row 14.
TEST_F(FocusCursor, MessageBoxButtons) {
    expectCursorAfterEachStep(*this, "Alt+F N x",
                              {
                                  {"Alt+F3", {23, 14}},  // Save changes? Yes
                                  {"Tab", {35, 14}},     // No
                                  {"Tab", {47, 14}},     // Cancel
                                  {"Tab", {23, 14}},     // round to Yes
                                  {"Shift+Tab", {47, 14}},
                                  {"Esc", {2, 2}, true},  // cancelled: the editor again
                              });
}

}  // namespace
