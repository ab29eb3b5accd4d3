// Scroll bars: set-parameters, the change notice (one synchronous broadcast per change of the
// value, none otherwise), drawing, and the mouse on arrows, page areas and the thumb.
#include <gtest/gtest.h>

#include <vector>

#include "platform/commands.h"
#include "platform/desktop.h"
#include "platform/headless_backend.h"
#include "platform/program.h"
#include "platform/scroll_bar.h"
#include "platform/window.h"

using namespace platform;

namespace {

class CountingBar : public ScrollBar {
public:
    using ScrollBar::ScrollBar;
    void draw() override {
        ++draws;
        ScrollBar::draw();
    }
    int draws = 0;
};

// Records the values its bars announce, at the moment of the announcement.
class Listener : public Window {
public:
    using Window::Window;
    void handleEvent(Event& e) override {
        if (e.what == eventBroadcast && e.message.command == cmdScrollBarChanged) {
            auto* bar = static_cast<ScrollBar*>(e.message.infoPtr);
            seen.push_back(bar->value);
            clearEvent(e);
            return;
        }
        Window::handleEvent(e);
    }
    std::vector<int> seen;
};

struct Session {
    HeadlessBackend term{{80, 25}};
    Program app{term};
    Listener* w = new Listener({0, 0, 40, 14}, "w", 0);
    CountingBar* bar = new CountingBar({39, 1, 40, 13});  // vertical, 12 cells
    Session() {
        w->insert(bar);
        app.desktop->insert(w);
        bar->setParams(0, 0, 90, 10, 1);
        w->seen.clear();
        bar->draws = 0;
    }
    Point cell(int i) { return bar->makeGlobal({0, i}); }
};

TEST(ScrollBarParams, ClampRedrawAndAnnounceOnlyOnChange) {
    struct Case {
        int value, min, max;
        int wantValue, wantMin, wantMax;
        bool redraw, announce;
    };
    // The bar's 10 page cells stand for 0..90 in steps of 10: it redraws when the thumb moves.
    const Case cases[] = {
        {0, 0, 90, 0, 0, 90, false, false},    // nothing changed
        {5, 0, 90, 5, 0, 90, true, true},      // the value, and the thumb with it
        {3, 0, 90, 3, 0, 90, false, true},     // the value, not far enough to move the thumb
        {0, 0, 50, 0, 0, 50, false, false},    // the range only, the thumb still at the start
        {30, 0, 300, 30, 0, 300, true, true},  // the value and the range
        {120, 0, 90, 90, 0, 90, true, true},   // clamped to the maximum
        {-4, 0, 90, 0, 0, 90, false, false},   // clamped to the minimum: unchanged
        {3, 0, -7, 0, 0, 0, false, false},     // maximum below minimum raised to it
        {3, 10, 20, 10, 10, 20, false, true},  // value raised to the new minimum
    };
    for (const Case& c : cases) {
        Session s;
        s.bar->setParams(c.value, c.min, c.max, 7, 2);
        EXPECT_EQ(s.bar->value, c.wantValue);
        EXPECT_EQ(s.bar->minVal, c.wantMin);
        EXPECT_EQ(s.bar->maxVal, c.wantMax);
        EXPECT_EQ(s.bar->pageStep, 7);
        EXPECT_EQ(s.bar->arrowStep, 2);
        EXPECT_EQ(s.bar->draws > 0, c.redraw) << c.value << " " << c.min << " " << c.max;
        EXPECT_EQ(s.w->seen, c.announce ? std::vector<int>{c.wantValue} : std::vector<int>{});
    }
}

TEST(ScrollBarParams, StepChangesAloneNeitherRedrawNorAnnounce) {
    Session s;
    s.bar->setStep(20, 3);
    EXPECT_EQ(s.bar->draws, 0);
    EXPECT_TRUE(s.w->seen.empty());
    s.bar->setValue(40);
    s.bar->setValue(40);
    EXPECT_EQ(s.w->seen, std::vector<int>{40});
}

TEST(ScrollBarDrawing, ArrowsPageAreaAndThumb) {
    HeadlessBackend term{{20, 6}};
    Program app{term};
    auto* w = new Window({0, 0, 20, 4}, "", 0);
    auto* h = new ScrollBar({2, 3, 12, 4});  // horizontal, 10 cells, page area 8
    w->insert(h);
    app.desktop->insert(w);
    struct Case {
        int value;
        const char* row;
    };
    const Case cases[] = {{0, "◄■▒▒▒▒▒▒▒►"}, {50, "◄▒▒▒▒■▒▒▒►"}, {100, "◄▒▒▒▒▒▒▒■►"}};
    for (const Case& c : cases) {
        h->setParams(c.value, 0, 100, 10, 1);
        app.flushScreen();
        EXPECT_EQ(term.screenText(Rect(2, 4, 12, 5)), std::string(c.row) + "|") << c.value;
    }
    EXPECT_EQ(term.rowAttrs(4).substr(4, 4), "3131");  // window entries 5 and 4
    // Stepped one value at a time there and back, the bar shows what drawing it whole shows.
    for (int v = 0; v <= 200; ++v) {
        h->setParams(v <= 100 ? v : 200 - v, 0, 100, 10, 1);
        app.flushScreen();
        const std::string stepped = term.screenText(Rect(2, 4, 12, 5));
        w->drawView();
        app.flushScreen();
        ASSERT_EQ(stepped, term.screenText(Rect(2, 4, 12, 5))) << v;
    }
}

TEST(ScrollBarMouse, ArrowsAndPageAreasStepOncePerClick) {
    struct Case {
        int cellIndex;
        int start;
        int want;
    };
    const Case cases[] = {
        {11, 0, 1},   // down arrow
        {0, 5, 4},    // up arrow
        {8, 0, 10},   // page area below the thumb
        {1, 50, 40},  // page area above the thumb
        {0, 0, 0},    // already at the minimum: no change
    };
    for (const Case& c : cases) {
        Session s;
        s.bar->setValue(c.start);
        s.w->seen.clear();
        s.term.click(s.cell(c.cellIndex));
        s.app.run();
        EXPECT_EQ(s.bar->value, c.want) << c.cellIndex;
        EXPECT_EQ(s.w->seen.size(), c.start == c.want ? 0u : 1u);
    }
}

TEST(ScrollBarMouse, AHeldArrowRepeatsWhileTheMouseStaysOnIt) {
    Session s;
    // First repeat after 400 ms, then every 50 ms: 500 ms held gives three repeats.
    s.term.mouseDown(s.cell(11)).advance(500).mouseUp(s.cell(11));
    s.app.run();
    EXPECT_EQ(s.bar->value, 4);
    EXPECT_EQ(s.w->seen, (std::vector<int>{1, 2, 3, 4}));
    // Moved off the arrow, the repeats stop.
    Session t;
    t.term.mouseDown(t.cell(11)).mouseMove({5, 20}).advance(500).mouseUp({5, 20});
    t.app.run();
    EXPECT_EQ(t.bar->value, 1);
}

TEST(ScrollBarMouse, DraggingTheThumbSetsTheValueInProportion) {
    Session s;
    s.bar->setValue(0);
    s.w->seen.clear();
    // Page area cells 1..10 stand for 0..90 in steps of 10.
    s.term.mouseDown(s.cell(1))
        .mouseMove(s.cell(5))
        .mouseMove(s.cell(10))
        .mouseMove(s.cell(11))
        .mouseMove({5, 30})
        .mouseUp({5, 30});
    s.app.run();
    EXPECT_EQ(s.w->seen, (std::vector<int>{40, 90}));
    EXPECT_EQ(s.bar->value, 90);
}

}  // namespace
