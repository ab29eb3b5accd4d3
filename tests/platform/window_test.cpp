// Windows: keyboard and mouse moving and resizing, size limits, zoom, close, selection by
// number, the wheel, the dragging state and the window commands' enabled states.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/commands.h"
#include "platform/desktop.h"
#include "platform/frame.h"
#include "platform/headless_backend.h"
#include "platform/keys.h"
#include "platform/program.h"
#include "platform/scroll_bar.h"
#include "platform/window.h"

using namespace platform;

namespace {

// 80x25 screen: the desktop is rows 1-23, 80x23.
struct Session {
    // The program is built on the backend, so term has to be declared before app: members are
    // constructed in this order and destroyed in reverse.
    HeadlessBackend term{{80, 25}};
    Program app{term};
    // The window goes straight to the desktop, and the tests do not delete it. The returned
    // pointer is for looking at it; after a close it is only compared, not followed.
    Window* open(Rect r, std::string title = "w", int number = 0) {
        auto* w = new Window(r, std::move(title), number);
        app.desktop->insert(w);
        return w;
    }
    // Mouse events need screen positions. For a window at {10, 5} the local point {12, 0} is {22,
    // 6} on the screen, as the desktop begins one row down.
    Point screen(Window* w, Point local) { return w->makeGlobal(local); }
};

// Records the dragging state as the subviews of a window see it.
class DragProbe : public View {
public:
    explicit DragProbe(Rect r) : View(r) {}
    // The base class runs first, so the view's state is already set when the change is noted.
    // Other state bits pass through unrecorded.
    void setState(std::uint16_t bit, bool enable) override {
        View::setState(bit, enable);
        if (bit == stateDragging) changes.push_back(enable);
    }
    std::vector<bool> changes;
};

class Refusing : public Window {
public:
    using Window::Window;
    // Refuses cmdClose until allow is set and agrees to any other command, without asking
    // Window::valid.
    bool valid(std::uint16_t cmd) override { return cmd != cmdClose || allow; }
    bool allow = false;
};

TEST(WindowKeyboardDrag, ArrowsMoveShiftArrowsResizeEnterKeepsEscRestores) {
    struct Case {
        const char* keys;
        Rect expected;
    };
    // Each case starts from a 30x10 window at {10, 5}. Plain arrows shift both corners and Shift
    // moves just the lower right one. End and PgDn put the window against the far edges: 80 - 30 =
    // 50 and 23 - 10 = 13. Sixteen Shift+Left would leave a width of 14 and six Shift+Up a height
    // of 4, so both stop at the minimum.
    const Case cases[] = {
        {"Right Right Down Enter", {12, 6, 42, 16}},
        {"Shift+Right Shift+Down Shift+Down Enter", {10, 5, 41, 17}},
        {"Left Up Shift+Left Enter", {9, 4, 38, 14}},
        {"Right Down Shift+Right Esc", {10, 5, 40, 15}},
        {"Home PgUp Enter", {0, 0, 30, 10}},
        {"End PgDn Enter", {50, 13, 80, 23}},
        // The size stays within 16x6 and the owner's size.
        {"Shift+Left Shift+Left Shift+Left Shift+Left Shift+Left Shift+Left Shift+Left "
         "Shift+Left Shift+Left Shift+Left Shift+Left Shift+Left Shift+Left Shift+Left "
         "Shift+Left Shift+Left Shift+Up Shift+Up Shift+Up Shift+Up Shift+Up Shift+Up Enter",
         {10, 5, 26, 11}},
        // Moving keeps the top-left corner on the desktop.
        {"Up Up Up Up Up Up Up Enter", {10, 0, 40, 10}},
    };
    for (const Case& c : cases) {
        Session s;
        Window* w = s.open({10, 5, 40, 15});
        // The command waits in the queue ahead of the scripted keys, so the window is already in
        // its resize mode when the first arrow arrives.
        s.app.putEvent(Event::command(cmdResize));
        s.term.keys(c.keys);
        s.app.run();
        EXPECT_EQ(w->getBounds(), c.expected) << c.keys;
    }
}

TEST(WindowKeyboardDrag, ResizeIsLimitedToTheDesktop) {
    Session s;
    // The window already touches the right and bottom edges of the 80x23 desktop, so neither key
    // has room to enlarge it.
    Window* w = s.open({60, 15, 80, 23});
    s.app.putEvent(Event::command(cmdResize));
    s.term.keys("Shift+Right Shift+Down Enter");
    s.app.run();
    EXPECT_EQ(w->getBounds(), Rect(60, 15, 80, 23));
}

TEST(WindowMouseDrag, TitleLineMovesAndCornerResizes) {
    {
        Session s;
        Window* w = s.open({10, 5, 40, 15});
        Point title = s.screen(w, {12, 0});
        // The drag is measured from where the button went down and does not add up move by move.
        // The last offset {-3, 1} gives {7, 6}; adding both moves would give {12, 8}.
        s.term.mouseDown(title)
            .mouseMove(title + Point{5, 2})
            .mouseMove(title + Point{-3, 1})
            .mouseUp(title + Point{-3, 1});
        s.app.run();
        EXPECT_EQ(w->getBounds(), Rect(7, 6, 37, 16));
    }
    {
        Session s;
        Window* w = s.open({10, 5, 40, 15});
        // In a 30x10 window the last cell is {29, 9}. Pulling it by {-10, -3} leaves 20x7, so the
        // far corner goes from {40, 15} to {30, 12} while the near one stays.
        Point corner = s.screen(w, {29, 9});
        s.term.mouseDown(corner)
            .mouseMove(corner + Point{-10, -3})
            .mouseUp(corner + Point{-10, -3});
        s.app.run();
        EXPECT_EQ(w->getBounds(), Rect(10, 5, 30, 12));
    }
    {
        // Dragging the corner far up-left stops at the minimum size.
        Session s;
        Window* w = s.open({10, 5, 40, 15});
        Point corner = s.screen(w, {29, 9});
        s.term.mouseDown(corner).mouseMove({0, 1}).mouseUp({0, 1});
        s.app.run();
        EXPECT_EQ(w->getBounds(), Rect(10, 5, 26, 11));
    }
}

TEST(WindowMouseDrag, PressOnAnInactiveTitleSelectsAndDragsAtOnce) {
    Session s;
    // The windows do not overlap, so the press lands on the title of the one behind.
    Window* back = s.open({0, 0, 30, 10}, "back");
    Window* front = s.open({40, 5, 70, 15}, "front");
    ASSERT_EQ(s.app.desktop->current, front);
    Point title = s.screen(back, {10, 0});
    // A single press has to do both jobs: bring the window forward and begin the drag, with no
    // second click.
    s.term.mouseDown(title).mouseMove(title + Point{4, 3}).mouseUp(title + Point{4, 3});
    s.app.run();
    EXPECT_EQ(s.app.desktop->current, back);
    EXPECT_EQ(s.app.desktop->first(), back);
    EXPECT_EQ(back->getBounds(), Rect(4, 3, 34, 13));
    EXPECT_TRUE(back->getState(stateActive));
    EXPECT_FALSE(front->getState(stateActive));
}

TEST(WindowMouseDrag, DraggingStateReachesEverySubviewAndTheFrameLine) {
    Session s;
    Window* w = s.open({10, 5, 40, 15});
    auto* probe = new DragProbe({1, 1, 5, 2});
    // The probe has to be in the window before the drag begins, or it would miss the change to
    // true.
    w->insert(probe);
    Point title = s.screen(w, {12, 0});
    std::string topWhileDragging, attrWhileDragging;
    // The callback runs between the move and the release, the one time when the dragging look is
    // on the screen. The row is copied there because the frame is drawn anew once the button is
    // up.
    s.term.mouseDown(title).mouseMove(title + Point{1, 0}).then([&] {
        topWhileDragging = s.term.rowText(w->makeGlobal({0, 0}).y);
        attrWhileDragging = s.term.rowAttrs(w->makeGlobal({0, 0}).y);
    });
    s.term.mouseUp(title + Point{1, 0});
    s.app.run();
    // One entry for the start and one for the end: the state may not be sent again for the move in
    // between.
    EXPECT_EQ(probe->changes, (std::vector<bool>{true, false}));
    EXPECT_FALSE(w->getState(stateDragging));
    // Single line in window entry 3 (0x1A) while dragging; double line in 0x1F after.
    int x0 = w->makeGlobal({0, 0}).x;
    EXPECT_NE(topWhileDragging.find("┌"), std::string::npos);
    // The attribute row has two hex digits for each cell, hence the factor 2. The release is at
    // the point of the last move, so x0, taken after the drag, is also the column the frame had
    // when the row was copied.
    EXPECT_EQ(attrWhileDragging.substr(static_cast<size_t>(x0) * 2, 2), "1A");
    int y = w->makeGlobal({0, 0}).y;
    EXPECT_EQ(s.term.byteAt(x0, y), 0xC9);
    EXPECT_EQ(s.term.cell(x0, y).attr, 0x1F);
}

TEST(WindowZoom, ZoomsToTheDesktopAndBackByCommandIconAndDoubleClick) {
    {
        Session s;
        Window* w = s.open({10, 5, 40, 15});
        s.app.putEvent(Event::command(cmdZoom));
        // The first zoom is checked while the program runs, and the second command is queued from
        // here so that it cannot come before these checks.
        s.term.then([&] {
            EXPECT_EQ(w->getBounds(), Rect(0, 0, 80, 23));
            EXPECT_TRUE(w->zoomed());
            EXPECT_EQ(s.term.byteAt(80 - 4, 1), 0x12);  // the icon shows "back"
            s.app.putEvent(Event::command(cmdZoom));
        });
        s.term.mouseMove({79, 24}, 0);  // an event for the queued command to follow
        s.app.run();
        EXPECT_EQ(w->getBounds(), Rect(10, 5, 40, 15));
        EXPECT_FALSE(w->zoomed());
    }
    {
        Session s;
        Window* w = s.open({10, 5, 40, 15});
        s.term.click(s.screen(w, {w->frame->zoomIconX() + 1, 0}));
        s.app.run();
        EXPECT_TRUE(w->zoomed());
        EXPECT_EQ(w->getBounds(), Rect(0, 0, 80, 23));
    }
    {
        Session s;
        Window* w = s.open({10, 5, 40, 15});
        Point title = s.screen(w, {12, 0});
        // Two clicks in the same place with nothing between them count as a double click.
        s.term.click(title).click(title);
        s.app.run();
        EXPECT_TRUE(w->zoomed());
    }
}

TEST(WindowClose, CloseIconClosesUnlessTheWindowRefuses) {
    {
        Session s;
        Window* w = s.open({10, 5, 40, 15});
        s.term.click(s.screen(w, {w->frame->closeIconX() + 1, 0}));
        s.app.run();
        // The position is -1 once the window has left the desktop. With no window remaining,
        // cmdClose must be off as well.
        EXPECT_EQ(s.app.desktop->indexOf(w), -1);
        EXPECT_FALSE(View::commandEnabled(cmdClose));
    }
    {
        Session s;
        auto* w = new Refusing({10, 5, 40, 15}, "r", 0);
        s.app.desktop->insert(w);
        // The first close is refused, so the window keeps position 1. The same session then runs
        // again with allow set, which shows that a refusal does not block a later close.
        s.app.putEvent(Event::command(cmdClose));
        s.app.run();
        EXPECT_EQ(s.app.desktop->indexOf(w), 1);
        w->allow = true;
        s.app.putEvent(Event::command(cmdClose));
        s.app.run();
        EXPECT_EQ(s.app.desktop->indexOf(w), -1);
    }
    {
        // Releasing away from the icon does nothing.
        Session s;
        Window* w = s.open({10, 5, 40, 15});
        Point icon = s.screen(w, {w->frame->closeIconX() + 1, 0});
        s.term.mouseDown(icon).mouseMove(icon + Point{0, 3}).mouseUp(icon + Point{0, 3});
        s.app.run();
        EXPECT_EQ(s.app.desktop->indexOf(w), 1);
    }
}

const std::uint16_t windowCommands[] = {cmdClose, cmdZoom, cmdResize, cmdNext, cmdPrev};

// The state is asked of View itself and not of a session, so a new program has to start with these
// commands off whatever an earlier test left on.
TEST(WindowCommands, DisabledAtStart) {
    Session s;
    for (auto c : windowCommands) EXPECT_FALSE(View::commandEnabled(c)) << c;
}

TEST(WindowCommands, EnabledWhileAWindowThatCanDoThemIsSelected) {
    Session s;
    const auto& cmds = windowCommands;
    Window* w = s.open({0, 0, 30, 10});
    for (auto c : cmds) EXPECT_TRUE(View::commandEnabled(c)) << c;
    Window* fixed = s.open({30, 0, 60, 10});
    // The flags change after the window was inserted, when the commands had already been set from
    // the old ones. Deselecting and selecting it again, then going to the other window and back,
    // makes the commands follow the new flags.
    fixed->flags = windowClose;
    fixed->setState(stateSelected, false);
    fixed->select();
    s.app.desktop->setCurrent(w, SelectMode::normal);
    s.app.desktop->setCurrent(fixed, SelectMode::normal);
    EXPECT_TRUE(View::commandEnabled(cmdClose));
    EXPECT_FALSE(View::commandEnabled(cmdZoom));
    EXPECT_FALSE(View::commandEnabled(cmdResize));
    // Hiding the current window passes the selection to the other one, whose commands come back.
    // When that is hidden too, nothing is selected and the whole list goes off.
    fixed->hide();
    EXPECT_EQ(s.app.desktop->current, w);
    EXPECT_TRUE(View::commandEnabled(cmdZoom));
    w->hide();
    for (auto c : cmds) EXPECT_FALSE(View::commandEnabled(c)) << c;
}

TEST(WindowCommands, AModalWindowGivesBackTheCommandsItFound) {
    Session s;
    s.open({0, 0, 30, 10});
    auto* dlg = new Window({10, 5, 40, 12}, "dialog", 0);
    dlg->flags = windowMove | windowClose;
    // The callback is queued before execView because that call does not return until endModal ends
    // it.
    s.term.then([&] {
        EXPECT_FALSE(View::commandEnabled(cmdZoom));
        dlg->endModal(cmdOK);
    });
    s.term.key(keyEnter);
    s.app.desktop->execView(dlg);
    EXPECT_TRUE(View::commandEnabled(cmdZoom));
    EXPECT_TRUE(View::commandEnabled(cmdResize));
    // The dialog still exists after execView, and the test that made it has to delete it.
    delete dlg;
}

TEST(WindowSelection, AltNumberSelectsTheWindowWithThatNumber) {
    Session s;
    Window* one = s.open({0, 0, 30, 10}, "one", 1);
    Window* two = s.open({30, 0, 60, 10}, "two", 2);
    // The key codes for Alt and a digit lie 0x0100 apart, so this is the code after keyAlt1.
    s.term.key(keyAlt1 + 0x0100);  // Alt+2: already selected
    s.term.then([&] { EXPECT_EQ(s.app.desktop->current, two); });
    s.term.key(keyAlt1);
    s.app.run();
    EXPECT_EQ(s.app.desktop->current, one);
    EXPECT_EQ(s.app.desktop->first(), one);
}

TEST(WindowWheel, ThreeArrowStepsPerNotchWithoutSelecting) {
    Session s;
    Window* back = s.open({0, 0, 40, 20}, "back");
    ScrollBar* bar = back->standardScrollBar(true);
    // The value starts at 10 and an arrow step is 2. Two notches down add 2 * 3 * 2 = 12 and one
    // notch up takes 3 * 2 = 6, leaving 16.
    bar->setParams(10, 0, 100, 18, 2);
    bar->hide();  // a hidden bar still takes the wheel
    Window* front = s.open({50, 0, 80, 20}, "front");
    // The pointer is over the window behind, which must get the wheel although the front one stays
    // current.
    s.term.wheel({10, 5}, 2).wheel({10, 5}, -1);
    s.app.run();
    EXPECT_EQ(bar->value, 10 + 2 * 3 * 2 - 3 * 2);
    EXPECT_EQ(s.app.desktop->current, front);
    EXPECT_EQ(back->verticalScrollBar(), bar);
}

TEST(WindowGeometry, ClampIntoKeepsWindowsReachable) {
    struct Case {
        Rect in;
        Point area;
        Rect out;
    };
    const Case cases[] = {
        {{10, 5, 40, 15}, {80, 23}, {10, 5, 40, 15}},   // fits: unchanged
        {{10, 5, 60, 20}, {40, 13}, {10, 5, 40, 13}},   // cut to the desktop
        {{70, 20, 90, 30}, {60, 15}, {44, 9, 60, 15}},  // corner off: moved in, not below 16x6
        {{0, 0, 80, 23}, {10, 4}, {0, 0, 16, 6}},       // desktop below the minimum
    };
    // In the third case the corner {70, 20} is outside a 60x15 area. It moves to 60 - 16 = 44 and
    // 15 - 6 = 9, and the far corner is cut to {60, 15}, which leaves exactly 16x6. In the last
    // case the minimum wins over the area, so the window reaches past it.
    for (const Case& c : cases)
        EXPECT_EQ(Window::clampInto(c.in, c.area, Window::minWindowSize), c.out);
}

}  // namespace
