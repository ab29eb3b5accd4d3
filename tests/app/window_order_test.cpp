// Every change of the window order leaves the screen as a full redraw of the same state would.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app_fixture.h"

namespace {

struct Case {
    const char* name;
    // Each step is key names, or "click X Y" for a press and release at screen cell (X, Y).
    std::vector<const char*> steps;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

const Case cases[] = {
    {"NextBetweenTwoFullWindows",
     {"Alt+F N f i r s t", "Alt+F N s e c o n d", "F6", "F6", "Shift+F6"}},
    {"NextAfterCascade", {"Alt+F N f i r s t", "Alt+F N s e c o n d", "Alt+W A", "F6", "F6"}},
    {"NextFromACalculatorOverAnEditor", {"Alt+F N t e x t", "Alt+W L", "F6", "F6", "Shift+F6"}},
    {"NextFromAZoomedTile", {"Alt+F N o n e", "Alt+F N t w o", "Alt+W T", "F5", "F6", "F6", "F5"}},
    {"ClicksCloseAndZoomAmongTiles",
     {"Alt+F N o n e", "Alt+F N t w o", "Alt+W L", "Alt+W T", "click 60 10", "click 10 5", "F6",
      "Alt+W A", "F5", "F6", "Alt+F3", "F6", "Alt+F3"}},
    {"ThreeWindowsRoundTheCycle",
     {"Alt+F N a", "Alt+F N b", "Alt+F N c", "Alt+W A", "F6", "F6", "F6", "Shift+F6", "Shift+F6",
      "Alt+W T", "F6"}},
};

class WindowOrder : public ::testing::TestWithParam<Case>, protected app_test::AppSession {};

TEST_P(WindowOrder, EachStepLeavesTheScreenAsAFullRedraw) {
    for (std::string step : GetParam().steps) {
        if (step.rfind("click ", 0) == 0) {
            std::istringstream in(step.substr(6));
            int x = 0, y = 0;
            in >> x >> y;
            term.click({x, y});
        } else {
            term.keys(step);
        }
        term.then([this, step] {
            std::string diff = app_test::differenceFromFullRedraw(*app);
            EXPECT_TRUE(diff.empty()) << "after " << step << ":\n" << diff;
        });
    }
    app->run();
}

INSTANTIATE_TEST_SUITE_P(App, WindowOrder, ::testing::ValuesIn(cases),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
