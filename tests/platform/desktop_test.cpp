// Window arrangement on the desktop: tile and cascade geometry, next and previous, and what a
// terminal resize does to windows.
#include <gtest/gtest.h>

#include <vector>

#include "platform/commands.h"
#include "platform/desktop.h"
#include "platform/headless_backend.h"
#include "platform/keys.h"
#include "platform/program.h"
#include "platform/window.h"

using namespace platform;

namespace {

// Each test builds its own terminal and program, arranges windows, then lets run() work off
// whatever is queued. term must be declared before app, because app is constructed on it and has
// to be destroyed first. The default 80x25 screen leaves an 80x23 desktop, one row going above it
// and one below.
struct Session {
    explicit Session(Point size = {80, 25}) : term(size), app(term) {}
    HeadlessBackend term;
    Program app;
    // Inserted back to front: the last one is the frontmost.
    std::vector<Window*> open(int n, bool tileable = true) {
        // In the returned vector index 0 is the backmost window and index n - 1 the frontmost, the
        // reverse of the order in which tiles are handed out.
        std::vector<Window*> out;
        for (int i = 0; i < n; ++i) {
            // Right and bottom edges are exclusive, so every window is 40x12 and each lies one
            // cell further down and right. With nine windows the last is {13, 11, 53, 23}, which
            // just touches the bottom of an 80x23 desktop.
            auto* w = new Window({5 + i, 3 + i, 45 + i, 15 + i}, "w", i + 1);
            if (tileable) w->options |= optionTileable;
            app.desktop->insert(w);
            out.push_back(w);
        }
        return out;
    }
    void command(std::uint16_t cmd) {
        // The command has to be queued before run(), which handles what is waiting and then
        // returns without a quit command.
        app.putEvent(Event::command(cmd));
        app.run();
    }
};

TEST(DesktopTile, GridForOneToFourWindowsOn80x23) {
    // Expected tiles front to back.
    const std::vector<std::vector<Rect>> expected = {
        {{0, 0, 80, 23}},
        {{0, 0, 40, 23}, {40, 0, 80, 23}},
        {{0, 0, 40, 11}, {40, 0, 80, 11}, {0, 11, 80, 23}},
        {{0, 0, 40, 11}, {40, 0, 80, 11}, {0, 11, 40, 23}, {40, 11, 80, 23}},
    };
    for (int n = 1; n <= 4; ++n) {
        // A fresh session per count keeps the windows of the previous round out of the
        // arrangement.
        Session s;
        auto ws = s.open(n);
        s.command(cmdTile);
        // Tile k belongs to the k-th window from the front, hence the index n - 1 - k: with three
        // windows, tile 0 is checked against ws[2]. In that case the last row holds one window,
        // which takes the full width.
        for (int k = 0; k < n; ++k)
            EXPECT_EQ(ws[static_cast<size_t>(n - 1 - k)]->getBounds(),
                      expected[static_cast<size_t>(n - 1)][static_cast<size_t>(k)])
                << n << " windows, tile " << k;
    }
}

TEST(DesktopTile, ColumnEdgesMeetWithoutGaps) {
    Session s;
    auto ws = s.open(9);  // 3 x 3: widths 26, 27, 27; heights 7, 8, 8
    s.command(cmdTile);
    // Edges come from whole-number division of the desktop: columns at 80 * c / 3 give 0, 26, 53,
    // 80 and rows at 23 * r / 3 give 0, 7, 15, 23. Neighbours share an edge, so the rounding never
    // leaves a gap.
    EXPECT_EQ(ws[8]->getBounds(), Rect(0, 0, 26, 7));
    EXPECT_EQ(ws[7]->getBounds(), Rect(26, 0, 53, 7));
    EXPECT_EQ(ws[6]->getBounds(), Rect(53, 0, 80, 7));
    EXPECT_EQ(ws[0]->getBounds(), Rect(53, 15, 80, 23));
}

TEST(DesktopCascade, BackmostAtTheCornerEachNearerOneStepIn) {
    for (int n = 1; n <= 4; ++n) {
        Session s;
        auto ws = s.open(n);
        s.command(cmdCascade);
        // Only the top left corner moves; the right and bottom edges stay on the desktop's. With
        // three windows the front one, ws[2], gets (2, 2, 80, 23).
        for (int k = 0; k < n; ++k)
            EXPECT_EQ(ws[static_cast<size_t>(k)]->getBounds(), Rect(k, k, 80, 23)) << n;
    }
}

TEST(DesktopArrange, HiddenAndNonTileableWindowsAreLeftWhereTheyAre) {
    Session s;
    auto ws = s.open(2);
    // The two extra windows each fail one condition: this one is tileable but hidden, the other is
    // visible but lacks the tileable option. Both are inserted in front of the pair, yet must not
    // use up a tile.
    auto* hidden = new Window({1, 1, 30, 10}, "h", 0);
    hidden->options |= optionTileable;
    hidden->hide();
    s.app.desktop->insert(hidden);
    auto* fixed = new Window({2, 2, 32, 12}, "f", 0);
    s.app.desktop->insert(fixed);
    s.command(cmdTile);
    EXPECT_EQ(ws[1]->getBounds(), Rect(0, 0, 40, 23));
    EXPECT_EQ(ws[0]->getBounds(), Rect(40, 0, 80, 23));
    EXPECT_EQ(hidden->getBounds(), Rect(1, 1, 30, 10));
    EXPECT_EQ(fixed->getBounds(), Rect(2, 2, 32, 12));
}

TEST(DesktopArrange, NothingMovesWhenATileWouldBeTooSmall) {
    {
        Session s({40, 12});  // desktop 40x10: four tiles of 20x5, below 16x6
        auto ws = s.open(4);
        // The starting bounds are read back from the windows, since those from open() reach beyond
        // this small desktop, the fourth to column 48 and row 18.
        std::vector<Rect> before;
        for (Window* w : ws) before.push_back(w->getBounds());
        s.command(cmdTile);
        for (size_t i = 0; i < ws.size(); ++i) EXPECT_EQ(ws[i]->getBounds(), before[i]);
    }
    {
        Session s({40, 12});  // six windows cascaded: the front one would be 35x5
        auto ws = s.open(6);
        std::vector<Rect> before;
        for (Window* w : ws) before.push_back(w->getBounds());
        s.command(cmdCascade);
        // The backmost window alone would have had room for a full 40x10, but one window that
        // falls short, here in height, stops the whole arrangement.
        for (size_t i = 0; i < ws.size(); ++i) EXPECT_EQ(ws[i]->getBounds(), before[i]);
    }
}

TEST(DesktopCycle, NextSendsTheCurrentBackPreviousBringsTheBackmostForward) {
    Session s;
    auto ws = s.open(3);  // front to back: 2, 1, 0
    auto* hidden = new Window({0, 0, 20, 8}, "hidden", 0);
    hidden->hide();
    s.app.desktop->insert(hidden);
    // The hidden window was inserted last, yet the current one is still the frontmost visible
    // window.
    ASSERT_EQ(s.app.desktop->current, ws[2]);
    s.command(cmdNext);
    // Order front to back, hidden window aside: 2 1 0, after the first next 1 0 2, after the
    // second 0 2 1, after the first previous 1 0 2, after the second 2 1 0.
    EXPECT_EQ(s.app.desktop->current, ws[1]);
    EXPECT_EQ(s.app.desktop->subviews()[1], ws[2]);  // right in front of the background
    s.command(cmdNext);
    EXPECT_EQ(s.app.desktop->current, ws[0]);
    s.command(cmdPrev);
    EXPECT_EQ(s.app.desktop->current, ws[1]);
    EXPECT_EQ(s.app.desktop->first(), ws[1]);
    s.command(cmdPrev);
    EXPECT_EQ(s.app.desktop->current, ws[2]);
    EXPECT_FALSE(hidden->getState(stateVisible));
    EXPECT_FALSE(hidden->getState(stateSelected));
}

TEST(DesktopCycle, ASingleWindowStaysSelected) {
    Session s;
    auto ws = s.open(1);
    s.command(cmdNext);
    EXPECT_EQ(s.app.desktop->current, ws[0]);
    s.command(cmdPrev);
    EXPECT_EQ(s.app.desktop->current, ws[0]);
}

TEST(DesktopResize, WindowsFollowTheTerminal) {
    Session s;
    auto* full = new Window({0, 0, 80, 23}, "full", 0);
    s.app.desktop->insert(full);
    auto* zoomed = new Window({10, 5, 40, 15}, "zoomed", 0);
    s.app.desktop->insert(zoomed);
    zoomed->zoom();
    // This window and the next two cover the remaining cases: one partly outside the new 50x12
    // desktop, one wholly outside, one that still fits.
    auto* cut = new Window({30, 10, 75, 20}, "cut", 0);
    s.app.desktop->insert(cut);
    auto* off = new Window({60, 18, 78, 23}, "off", 0);
    s.app.desktop->insert(off);
    auto* small = new Window({2, 2, 20, 9}, "small", 0);
    s.app.desktop->insert(small);

    s.term.resize({50, 14});  // desktop 50x12
    s.app.run();
    EXPECT_EQ(s.app.desktop->getBounds(), Rect(0, 1, 50, 13));
    EXPECT_EQ(full->getBounds(), Rect(0, 0, 50, 12));
    EXPECT_EQ(zoomed->getBounds(), Rect(0, 0, 50, 12));
    // The right edge is cut from 75 to 50. Cutting the bottom to 12 would leave 2 rows, fewer than
    // the minimum of 6, so the top moves up from 10 to 6. The next window ends as a minimal 16x6
    // in the bottom right corner.
    EXPECT_EQ(cut->getBounds(), Rect(30, 6, 50, 12));
    EXPECT_EQ(off->getBounds(), Rect(34, 6, 50, 12));
    EXPECT_EQ(small->getBounds(), Rect(2, 2, 20, 9));

    // Unzooming clamps the saved bounds the same way.
    zoomed->zoom();
    // The saved bounds were (10, 5, 40, 15); cutting the bottom to 12 leaves 7 rows, enough for
    // the top to stay at 5.
    EXPECT_EQ(zoomed->getBounds(), Rect(10, 5, 40, 12));

    // Smaller than the minimum: zoomed and desktop-sized windows still take the desktop.
    s.term.resize({12, 5});
    s.app.run();
    EXPECT_EQ(full->getBounds(), Rect(0, 0, 12, 3));
}

TEST(DesktopResize, ACentredModalDialogIsCentredAgain) {
    Session s;
    auto* dlg = new Window({0, 0, 30, 9}, "dialog", 0);
    dlg->options |= optionCentered;
    Rect inModal, afterGrow, afterShrink;
    // Bounds are recorded from within the script, between the resizes, because execView returns
    // only after the whole script has run.
    s.term.then([&] { inModal = dlg->getBounds(); });
    s.term.resize({100, 31});
    s.term.then([&] { afterGrow = dlg->getBounds(); });
    s.term.resize({20, 8});
    s.term.then([&] { afterShrink = dlg->getBounds(); });
    s.app.desktop->execView(dlg);
    // Centring halves the spare room: (80 - 30) / 2 = 25 and (23 - 9) / 2 = 7. After growing, the
    // desktop is 100x29, which gives 35 and 10.
    EXPECT_EQ(inModal, Rect(25, 7, 55, 16));
    EXPECT_EQ(afterGrow, Rect(35, 10, 65, 19));
    EXPECT_EQ(afterShrink, Rect(0, 0, 30, 9));  // larger than the desktop: top left, clipped
    // execView leaves the window with its caller, so the test deletes it.
    delete dlg;
}

TEST(DesktopResize, TheScreenEqualsAFullRedraw) {
    Session s;
    auto ws = s.open(3);
    // A zoomed window between two ordinary ones makes the resize deal with both kinds and with
    // overlaps.
    ws[1]->zoom();
    s.term.resize({60, 20});
    s.app.run();
    s.app.flushScreen();
    // The text is taken before the full redraw, so anything the resize left stale shows up as a
    // difference. Only characters are compared, not colours.
    std::string after = s.term.screenText();
    s.app.redrawScreen();
    s.app.flushScreen();
    EXPECT_EQ(s.term.screenText(), after);
}

}  // namespace
