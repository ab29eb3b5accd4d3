// A round trip of the terminal through sizes below the windows' minimum: back at the old size,
// every view has its old bounds and the screen is the one the same state had before.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app_fixture.h"
#include "platform/group.h"

namespace {

using platform::Point;
using platform::Rect;

// Every view's bounds, depth first in z-order.
void collectBounds(const platform::View* v, std::vector<Rect>& out) {
    out.push_back(v->getBounds());
    if (auto* g = dynamic_cast<const platform::Group*>(v))
        for (const platform::View* s : g->subviews()) collectBounds(s, out);
}

struct Case {
    const char* name;
    std::vector<Point> sizes;  // visited in order before 80x25 again
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

const Case cases[] = {
    {"1x1", {{1, 1}}},
    {"1x2", {{1, 2}}},
    {"1x3", {{1, 3}}},
    {"1x25", {{1, 25}}},
    {"2x2", {{2, 2}}},
    {"3x3", {{3, 3}}},
    {"10x3", {{10, 3}}},
    {"80x1", {{80, 1}}},
    {"80x2", {{80, 2}}},
    {"80x3", {{80, 3}}},
    {"3x1", {{3, 1}}},
    {"2x1", {{2, 1}}},
    {"AllInTurn",
     {{1, 1},
      {1, 2},
      {1, 3},
      {1, 25},
      {2, 2},
      {3, 3},
      {10, 3},
      {80, 1},
      {80, 2},
      {80, 3},
      {3, 1},
      {2, 1}}},
};

class SmallTerminal : public ::testing::TestWithParam<Case>, protected app_test::AppSession {};

TEST_P(SmallTerminal, GrowingBackRestoresTheWindowsExactly) {
    std::vector<Rect> boundsBefore, boundsAfter;
    std::string screenBefore, dialogBefore, screenAfter, dialogAfter, typedBefore, typedAfter;
    platform::CursorState cursorBefore, cursorAfter;
    auto record = [&](std::vector<Rect>& bounds, std::string& screen,
                      platform::CursorState& cursor) {
        term.then([&] {
            bounds.clear();
            collectBounds(app.get(), bounds);
            screen = term.screenText();
            cursor = term.cursorState();
        });
    };
    // A text longer than the window, its last lines in view.
    term.keys("Alt+F N");
    for (int line = 1; line <= 30; ++line) term.type("line " + std::to_string(line)).keys("Enter");
    record(boundsBefore, screenBefore, cursorBefore);
    term.keys("F3").then([&] { dialogBefore = term.screenText(); }).keys("Esc");
    term.keys("Z").then([&] { typedBefore = term.screenText(); }).keys("Backspace");
    for (Point s : GetParam().sizes)
        term.resize(s).then([&] { EXPECT_EQ(app_test::differenceFromFullRedraw(*app), ""); });
    term.resize({80, 25});
    record(boundsAfter, screenAfter, cursorAfter);
    term.then([&] { EXPECT_EQ(app_test::differenceFromFullRedraw(*app), ""); });
    term.keys("F3").then([&] { dialogAfter = term.screenText(); }).keys("Esc");
    term.keys("Z").then([&] { typedAfter = term.screenText(); });
    app->run();
    EXPECT_EQ(boundsAfter, boundsBefore);
    EXPECT_EQ(screenAfter, screenBefore);
    EXPECT_EQ(cursorAfter, cursorBefore);
    EXPECT_EQ(dialogAfter, dialogBefore);
    EXPECT_EQ(typedAfter, typedBefore);
}

INSTANTIATE_TEST_SUITE_P(App, SmallTerminal, ::testing::ValuesIn(cases),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
