// Drawing, clipping, shadows, palettes and the one-flush-per-event rule on the headless screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/desktop.h"
#include "platform/headless_backend.h"
#include "platform/keys.h"
#include "platform/program.h"

using namespace platform;

namespace {

// A plain view filled with one character, standing in for a window.
class Box : public View {
public:
    Box(Rect r, char filler, std::uint8_t colour = 0x1F) : View(r), fill(filler), attr(colour) {
        state |= stateShadow;
        options |= optionSelectable;
    }
    void draw() override {
        DrawBuffer b;
        b.moveChar(0, static_cast<std::uint8_t>(fill), attr, size.x);
        writeLine(0, 0, size.x, size.y, b);
    }
    char fill;
    std::uint8_t attr;
};

struct Screen : ::testing::Test {
    HeadlessBackend term{{30, 10}};
    std::unique_ptr<Program> app = std::make_unique<Program>(term);
    Box* a = nullptr;
    Box* b = nullptr;
    Box* c = nullptr;

    void threeBoxes() {
        a = new Box({1, 1, 9, 4}, 'a');
        b = new Box({5, 2, 14, 6}, 'b');
        c = new Box({24, 4, 34, 7}, 'c');
        app->desktop->insert(a);
        app->desktop->insert(b);
        app->desktop->insert(c);
        app->flushScreen();
    }
};

TEST_F(Screen, OverlappingViewsWithShadowsAndTheScreenEdge) {
    threeBoxes();
    EXPECT_EQ(term.screenText(),
              "                              |\n"
              "▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒|\n"
              "▒aaaaaaaa▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒|\n"
              "▒aaaabbbbbbbbb▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒|\n"
              "▒aaaabbbbbbbbb▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒|\n"
              "▒▒▒▒▒bbbbbbbbb▒▒▒▒▒▒▒▒▒▒cccccc|\n"
              "▒▒▒▒▒bbbbbbbbb▒▒▒▒▒▒▒▒▒▒cccccc|\n"
              "▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒cccccc|\n"
              "▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒|\n"
              "                              |");
    // Shadows darken what they cover and keep its character.
    EXPECT_EQ(term.byteAt(3, 5), 0xB1);  // a's bottom shadow, where b leaves it
    EXPECT_EQ(term.cell(3, 5).attr, 0x08);
    EXPECT_EQ(term.cell(9, 4).attr, 0x1F);   // a's right shadow lies under b
    EXPECT_EQ(term.cell(14, 4).attr, 0x08);  // b's right shadow over the desktop
    EXPECT_EQ(term.byteAt(14, 4), 0xB1);
    EXPECT_EQ(term.cell(7, 7).attr, 0x08);  // b's bottom shadow starts two columns in
    EXPECT_EQ(term.cell(6, 7).attr, 0x71);
    EXPECT_EQ(term.cell(5, 4).attr, 0x1F);   // b in front of a
    EXPECT_EQ(term.cell(26, 8).attr, 0x08);  // c's bottom shadow
}

TEST_F(Screen, MovingTheFrontViewRewritesOnlyWhatChanges) {
    threeBoxes();
    b->moveTo(6, 2);  // one column right
    app->flushScreen();
    // Column 5 of b's rows is uncovered, column 14 newly covered, and the shadow moves along.
    EXPECT_LE(term.lastFlushChanged(), 4u * 2 + 3u * 2 + 2u);
    EXPECT_GT(term.lastFlushChanged(), 0u);
    EXPECT_EQ(term.byteAt(5, 3), 'a');
    EXPECT_EQ(term.byteAt(6, 3), 'b');
    EXPECT_EQ(term.byteAt(14, 3), 'b');
    EXPECT_LT(term.lastFlushWritten(), 30u * 8u);  // far from a full redraw
}

TEST_F(Screen, HidingAndShowingRedrawsWhatLiesUnder) {
    threeBoxes();
    std::string before = term.screenText();
    b->hide();
    app->flushScreen();
    EXPECT_EQ(term.byteAt(6, 3), 'a');
    EXPECT_EQ(term.byteAt(12, 3), 0xB1);
    b->show();
    app->flushScreen();
    EXPECT_EQ(term.screenText(), before);
}

TEST_F(Screen, ViewsWriteOnlyInsideTheirOwnersAndBehindNothing) {
    threeBoxes();
    // a writes where b covers it: nothing changes there.
    a->writeStr(0, 1, "XXXXXXXX", 0x4E);
    app->flushScreen();
    EXPECT_EQ(term.byteAt(1, 3), 'X');
    EXPECT_EQ(term.byteAt(4, 3), 'X');
    EXPECT_EQ(term.byteAt(5, 3), 'b');
    // Writes outside a view's own rectangle are cut off.
    a->writeStr(-3, 0, "0123456789abcdef", 0x4E);
    app->flushScreen();
    EXPECT_EQ(term.byteAt(1, 2), '3');
    EXPECT_EQ(term.byteAt(8, 2), 'a');
    EXPECT_EQ(term.byteAt(9, 2), 0xB1);
}

TEST_F(Screen, WritesClipByTheOrderAfterEveryChangeToIt) {
    threeBoxes();
    Group& desk = *app->desktop;
    // a's row 1 and b's row 0 are screen row 3: a's columns 1-8 with its shadow at 9-10, b's 5-13.
    auto writeBoth = [&] {
        a->writeStr(0, 1, "XXXXXXXX", 0x4E);
        b->writeStr(0, 0, "YYYYYYYYY", 0x4E);
        app->flushScreen();
    };
    auto expectAInFront = [&] {
        EXPECT_EQ(term.byteAt(4, 3), 'X');
        EXPECT_EQ(term.byteAt(8, 3), 'X');  // over b
        EXPECT_EQ(term.byteAt(9, 3), 'Y');  // b under a's shadow
        EXPECT_EQ(term.cell(9, 3).attr, 0x08);
        EXPECT_EQ(term.byteAt(11, 3), 'Y');
        EXPECT_EQ(term.cell(11, 3).attr, 0x4E);
    };
    a->makeFirst();  // moved from behind b to the front
    writeBoth();
    expectAInFront();
    // A view put in behind all moves their places up; one taken out moves them down again.
    auto* d = new Box({20, 0, 22, 1}, 'd');
    desk.insertBefore(d, nullptr);
    writeBoth();
    expectAInFront();
    desk.destroy(d);
    writeBoth();
    expectAInFront();
    b->makeFirst();
    writeBoth();
    EXPECT_EQ(term.byteAt(4, 3), 'X');
    EXPECT_EQ(term.byteAt(5, 3), 'Y');
    EXPECT_EQ(term.byteAt(8, 3), 'Y');
    EXPECT_EQ(term.byteAt(13, 3), 'Y');
}

class Inner : public View {
public:
    using View::View;
    Palette getPalette() const override { return {"\x02\x01", 2}; }
};

class Outer : public Group {
public:
    using Group::Group;
    Palette getPalette() const override { return {"\x0D\x0E", 2}; }  // blue window text entries
};

TEST(Palette, ColoursMapThroughEveryOwnerToTheApplication) {
    HeadlessBackend term{{20, 5}};
    Program app(term);
    auto* outer = new Outer({0, 0, 10, 3});
    auto* inner = new Inner({0, 0, 5, 1});
    outer->insert(inner);
    app.desktop->insert(outer);
    EXPECT_EQ(inner->getColor(1), 0x71);  // inner 1 -> outer 2 -> application 14
    EXPECT_EQ(inner->getColor(2), 0x1E);  // inner 2 -> outer 1 -> application 13
    EXPECT_EQ(inner->getColorPair(2, 1), 0x711E);
}

TEST(Flush, OneEventGivesOneFlush) {
    HeadlessBackend term{{20, 5}};
    Program app(term);
    auto* box = new Box({1, 1, 6, 3}, 'x');
    app.desktop->insert(box);
    term.key(keyF1).key(keyF2).key(keyF3);
    std::size_t before = term.flushCount();
    app.run();
    // The first wait flushes the start screen; each later event draws nothing and so does not
    // flush.
    EXPECT_EQ(term.flushCount() - before, 1u);
    term.then([&] {
            box->moveTo(2, 1);
            box->moveTo(3, 1);
        })
        .key(keyF4);
    before = term.flushCount();
    Program* p = &app;
    (void)p;
    app.run();
    EXPECT_EQ(term.flushCount() - before, 1u);
}

// The damage record names, row by row, the columns whose cells changed since it was cleared:
// a write of what a cell already holds is no change.
TEST(Damage, RecordsTheColumnsThatChangedSinceTheLastClear) {
    ScreenBuffer s({10, 3});
    for (int y = 0; y < 3; ++y) EXPECT_EQ(s.damaged(y), (Span{0, 10})) << "a new buffer is damaged";
    const std::uint32_t serial = s.damageSerial();
    s.clearDamage();
    EXPECT_EQ(s.damageSerial(), serial + 1);
    EXPECT_FALSE(s.anyDamage());
    s.put(4, 1, Cell{});  // what it holds already
    EXPECT_FALSE(s.anyDamage());
    EXPECT_EQ(s.written(), 1u);
    s.put(6, 1, Cell{'x', 0x07});
    s.put(2, 1, Cell{' ', 0x70});
    EXPECT_EQ(s.damaged(1), (Span{2, 7}));
    EXPECT_TRUE(s.damaged(0).empty());
    EXPECT_TRUE(s.damaged(2).empty());
    s.at(9, 2).attr = 0x1E;  // written in place: counted whether or not it changes
    EXPECT_EQ(s.damaged(2), (Span{9, 10}));
    // A run damages the columns from its first changed cell to its last, no wider.
    const Cell run[] = {Cell{}, Cell{'a', 0x07}, Cell{}, Cell{'b', 0x07}, Cell{}};
    s.putRun(3, 2, 5, run);
    EXPECT_EQ(s.damaged(2), (Span{4, 10}));
    EXPECT_EQ(s.at(6, 2), (Cell{'b', 0x07}));
    EXPECT_EQ(s.written(), 8u);
    s.clearDamage();
    s.putRun(3, 2, 5, run);  // the same again: no change
    EXPECT_FALSE(s.anyDamage());
    const Cell middle[] = {Cell{}, Cell{'a', 0x07}, Cell{'c', 0x07}, Cell{'b', 0x07}, Cell{}};
    s.putRun(3, 2, 5, middle);  // one cell changed between cells that stay
    EXPECT_EQ(s.damaged(2), (Span{5, 6}));
    EXPECT_EQ(s.at(5, 2), (Cell{'c', 0x07}));
    EXPECT_EQ(s.at(4, 2), (Cell{'a', 0x07}));
    EXPECT_EQ(s.at(6, 2), (Cell{'b', 0x07}));
    s.clearDamage();
    EXPECT_TRUE(s.damaged(1).empty());
    s.resize({4, 2});
    EXPECT_EQ(s.damaged(1), (Span{0, 4}));
}

std::string rowOf(const ScreenBuffer& s, int y) {
    std::string r;
    for (int x = 0; x < s.size().x; ++x) r += static_cast<char>(s.at(x, y).ch);
    return r;
}

void fillRows(ScreenBuffer& s, const std::vector<std::string>& rows) {
    for (int y = 0; y < static_cast<int>(rows.size()); ++y)
        for (int x = 0; x < static_cast<int>(rows[y].size()); ++x)
            s.put(x, y, Cell{static_cast<char32_t>(rows[y][x]), 0x07});
}

// A scroll moves the area's cells as the view's contents moved, leaves what it uncovered
// damaged until it is drawn, carries the damage from before along, and is kept for the writer.
TEST(Damage, AScrollMovesTheCellsAndTheDamageAndIsKept) {
    ScreenBuffer s({6, 5});
    fillRows(s, {"abcdef", "ghijkl", "mnopqr", "stuvwx", "yz0123"});
    s.clearDamage();
    s.put(2, 2, Cell{'*', 0x07});  // damage before the scroll, inside the area
    s.scroll(Rect(1, 1, 5, 4), {0, -1});
    EXPECT_EQ(rowOf(s, 1), "gn*pql");
    EXPECT_EQ(rowOf(s, 2), "mtuvwr");
    EXPECT_EQ(rowOf(s, 3), "stuvwx") << "what it left behind stays until drawn";
    EXPECT_EQ(s.damaged(1), (Span{2, 3})) << "the damage moved up with its cell";
    EXPECT_EQ(s.damaged(3), (Span{1, 5}));
    EXPECT_TRUE(s.damaged(0).empty());
    EXPECT_TRUE(s.damaged(4).empty());
    ASSERT_EQ(s.scrolls().size(), 1u);
    EXPECT_EQ(s.scrolls()[0], (ScreenBuffer::Scroll{Rect(1, 1, 5, 4), {0, -1}}));
    s.clearDamage();
    EXPECT_TRUE(s.scrolls().empty());

    s.scroll(Rect(0, 0, 6, 2), {2, 0});  // columns to the right
    EXPECT_EQ(rowOf(s, 0), "ababcd");
    EXPECT_EQ(rowOf(s, 1), "gngn*p");
    EXPECT_EQ(s.damaged(0), (Span{0, 2}));
    s.scroll(Rect(0, 0, 6, 5), {0, 5});  // nothing of it stays: damaged, no scroll kept
    EXPECT_EQ(s.scrolls().size(), 1u);
    for (int y = 0; y < 5; ++y) EXPECT_EQ(s.damaged(y), (Span{0, 6}));
}

// Rows slide within their slots and are copied to the other end when out of room; whatever the
// moves, the grid holds what plain copies of the cells would.
TEST(CellGrid, ColumnAndRowMovesMatchPlainCopiesHoweverFarTheRowsSlide) {
    const int w = 12, h = 5;
    CellGrid grid;
    grid.assign({w, h}, Cell{});
    std::vector<std::vector<Cell>> model(h, std::vector<Cell>(w));
    char32_t next = U'A';
    const auto scribble = [&](int x, int y) {
        const Cell c{next, 0x07};
        next = next == U'z' ? U'A' : next + 1;
        grid.at(x, y) = c, model[y][x] = c;
    };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) scribble(x, y);
    unsigned seed = 3;
    const auto roll = [&](int n) {
        return static_cast<int>((seed = seed * 1103515245 + 12345) >> 16) % n;
    };
    for (int step = 0; step < 400; ++step) {
        // Long runs one way, then the other, so that rows run out of room on both sides.
        const int way = (step / 50) % 2 == 0 ? -1 : 1;
        const bool wide = roll(4) != 0;
        const int x0 = wide ? roll(2) : roll(w / 2),
                  x1 = wide ? w - roll(2) : x0 + 3 + roll(w / 2 - 2);
        const int top = roll(2), bottom = h - roll(2), dx = way * (1 + roll(3));
        if (roll(10) == 0) {
            const int dy = roll(2) == 0 ? -1 : 1;
            grid.moveRows(top, bottom, dy, x0, x1);
            if (dy < 0)
                for (int y = top; y < bottom - 1; ++y)
                    std::copy(model[y + 1].begin() + x0, model[y + 1].begin() + x1,
                              model[y].begin() + x0);
            else
                for (int y = bottom - 1; y > top; --y)
                    std::copy(model[y - 1].begin() + x0, model[y - 1].begin() + x1,
                              model[y].begin() + x0);
            // The row the move brings in is stale: filled, as a view would draw it.
            for (int x = x0; x < x1; ++x) scribble(x, dy < 0 ? bottom - 1 : top);
        } else {
            grid.moveColumns(top, bottom, x0, x1, dx);
            for (int y = top; y < bottom; ++y) {
                auto c = model[y].begin() + x0;
                if (dx < 0)
                    std::copy(c - dx, c + (x1 - x0), c);
                else
                    std::copy_backward(c, c + (x1 - x0) - dx, c + (x1 - x0));
            }
            for (int y = top; y < bottom; ++y)
                for (int x = dx < 0 ? x1 + dx : x0; x < (dx < 0 ? x1 : x0 + dx); ++x)
                    scribble(x, y);
        }
        scribble(roll(w), roll(h));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                ASSERT_EQ(grid.at(x, y), model[y][x]) << "step " << step << " at " << x << "," << y;
    }
}

TEST(Damage, ScrollsBeyondTheLimitAreForgottenAndTheirAreasDamaged) {
    ScreenBuffer s({8, 4});
    s.clearDamage();
    for (std::size_t i = 0; i < ScreenBuffer::maxScrolls; ++i) s.scroll(Rect(0, 0, 4, 4), {0, 1});
    EXPECT_TRUE(s.damaged(1).x1 <= 4);
    s.scroll(Rect(4, 0, 8, 2), {0, -1});
    ASSERT_EQ(s.scrolls().size(), 1u);
    EXPECT_EQ(s.scrolls()[0].area, Rect(4, 0, 8, 2));
    for (int y = 0; y < 4; ++y) EXPECT_EQ(s.damaged(y).x0, 0) << "the forgotten area is damaged";
}

// A view that scrolls tells the screen only where nothing covers it: no sibling in front, no
// shadow, no clipping.
TEST_F(Screen, AScrolledViewIsAnnouncedOnlyWhereNothingCoversIt) {
    threeBoxes();
    c->drawViewScrolled({0, -1});  // c sticks out of the screen
    EXPECT_TRUE(app->screen().scrolls().empty());
    app->flushScreen();
    a->drawViewScrolled({0, 1});  // b and its shadow lie over a
    EXPECT_TRUE(app->screen().scrolls().empty());
    app->flushScreen();
    b->drawViewScrolled({-1, 0});
    ASSERT_EQ(app->screen().scrolls().size(), 1u);
    EXPECT_EQ(app->screen().scrolls()[0].area, Rect(5, 3, 14, 7))
        << "in the screen's coordinates (the desktop starts on row 1)";
    app->flushScreen();
    EXPECT_EQ(term.byteAt(5, 3), 'b');
    EXPECT_EQ(term.byteAt(13, 6), 'b');
}

// Rows may go straight into the screen only for a view every cell of which shows there: a
// sibling in front, its shadow alone, the screen's edge, the clip, a drawing lock or being
// hidden each say no.
TEST_F(Screen, OnlyAViewShownWholeIsWrittenStraightIntoTheScreen) {
    threeBoxes();
    auto* d = new Box({14, 4, 16, 5}, 'd');  // behind b, under its shadow only
    app->desktop->insertBefore(d, a);
    app->flushScreen();
    struct Case {
        const char* what;
        View* view;
        std::function<void()> change, undo;
        bool whole;
    };
    const auto none = [] {};
    const Case cases[] = {
        {"nothing over it", b, none, none, true},
        {"a sibling in front", a, none, none, false},
        {"a shadow in front", d, none, none, false},
        {"past the screen's edge", c, none, none, false},
        {"cut by the clip", b, [&] { app->setClipRect(Rect(0, 0, 12, 10)); },
         [&] { app->setClipRect(app->getExtent()); }, false},
        {"inside the clip", b, [&] { app->setClipRect(Rect(5, 3, 14, 7)); },
         [&] { app->setClipRect(app->getExtent()); }, true},
        {"drawing locked", b, [&] { ++app->drawLock; }, [&] { --app->drawLock; }, false},
        {"hidden", b, [&] { b->hide(); }, [&] { b->show(); }, false},
    };
    for (const Case& k : cases) {
        k.change();
        Point at{-1, -1};
        ScreenBuffer* screen = k.view->uncoveredScreen(at);
        k.undo();
        EXPECT_EQ(screen != nullptr, k.whole) << k.what;
        if (screen != nullptr) {
            EXPECT_EQ(screen, &app->screen()) << k.what;
            EXPECT_EQ(at, (Point{5, 3})) << k.what << ": in the screen's coordinates";
        }
    }
}

}  // namespace
