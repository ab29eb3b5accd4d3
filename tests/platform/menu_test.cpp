// The menu bar: opening by cmdMenu, Alt+letter and the mouse; keyboard navigation past disabled
// items; choosing by Enter, hot letter and mouse release; item keys with the menus closed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../support/recording_views.h"
#include "platform/commands.h"
#include "platform/desktop.h"
#include "platform/headless_backend.h"
#include "platform/keys.h"
#include "platform/menu.h"
#include "platform/program.h"
#include "platform/status_line.h"
#include "platform/window.h"

using namespace platform;

namespace {

enum : std::uint16_t {
    cmdAlpha = 200,
    cmdBeta = 201,
    cmdGamma = 202,
    cmdDelta = 203,
    cmdEps = 204
};

// Several tests depend on this order. In the open first menu Alpha is on screen row 2, Beta on 3,
// the separator on 4 and Gamma on 5. Gamma has a key but no key text, so its key works while the
// box shows nothing beside it.
std::vector<SubMenu> testMenus() {
    return {
        {"~F~irst",
         0,
         {
             menuItem("~A~lpha", cmdAlpha, keyF3, "F3"),
             menuItem("~B~eta", cmdBeta),
             menuSeparator(),
             menuItem("~G~amma", cmdGamma, keyAltBack),
         }},
        {"~S~econd",
         0,
         {
             menuItem("~D~elta", cmdDelta, keyF5, "F5"),
             menuItem("~E~psilon", cmdEps),
         }},
    };
}

using LoggingProgram = test_support::RecordingProgram;
using test_support::KeySink;

ProgramBuilders builders() {
    ProgramBuilders b;
    // Takes row 0 across the full width given, whatever the top of the rectangle is.
    b.menuBar = [](Rect r) { return new MenuBar({0, 0, r.b.x, 1}, testMenus()); };
    // The status line turns F10 into cmdMenu. The scripts that begin with F10 reach the menu bar
    // this way and would do nothing without it.
    b.statusLine = [](Rect r) {
        return new StatusLine({0, r.b.y - 1, r.b.x, r.b.y},
                              {{0, 0xFFFF, {{"~F10~ Menu", keyF10, cmdMenu}}}});
    };
    return b;
}

// Holds a terminal and a program of its own, so one case's commands and disabled items cannot leak
// into the next. The terminal is declared first because the program is constructed with it.
struct Session {
    HeadlessBackend term{{60, 20}};
    LoggingProgram app{term, builders()};
    // The cast holds because the builder above supplies a MenuBar.
    MenuBar* bar() { return static_cast<MenuBar*>(app.menuBar); }
    // Queues the keys, then runs the program until the script is used up; no quit key is needed.
    // The commands are returned as a copy.
    std::vector<std::uint16_t> run(const char* keys) {
        term.keys(keys);
        app.run();
        return app.commands;
    }
};

using Cmds = std::vector<std::uint16_t>;

TEST(MenuKeyboard, ChoosingByKeys) {
    struct Case {
        const char* keys;
        Cmds want;
    };
    // Opening a menu already highlights its first item, so "F10 Down Enter" chooses Alpha and a
    // second Down is needed for Beta. Up from Alpha wraps to Gamma.
    const Case cases[] = {
        {"F10 Down Enter", {cmdAlpha}},   // F10 enters the bar, Down opens
        {"F10 Enter Enter", {cmdAlpha}},  // so does Enter
        {"F10 Down Down Enter", {cmdBeta}},
        {"F10 Down Down Down Enter", {cmdGamma}},  // the separator is skipped
        {"F10 Down Up Enter", {cmdGamma}},         // wrapping upwards
        {"F10 Right Down Down Enter", {cmdEps}},
        {"F10 Left Down Enter", {cmdDelta}},   // wrapping to the last menu
        {"F10 Down Right Enter", {cmdDelta}},  // Right opens the neighbour
        {"Alt+S Enter", {cmdDelta}},           // Alt+letter opens at once
        {"Alt+F g", {cmdGamma}},               // an item's hot letter chooses
        {"Alt+F G", {cmdGamma}},
        {"F10 s e", {cmdEps}},  // a menu's letter in the bar opens it
        {"Alt+F Alt+S Down Enter", {cmdEps}},
        {"F10 Down Esc", {}},
        {"Alt+F Esc", {}},
        {"F10 Esc", {}},
    };
    for (const Case& c : cases) {
        Session s;
        EXPECT_EQ(s.run(c.keys), c.want) << c.keys;
        // Whether a row ended in a choice or in Esc, it must leave no box open and no title
        // selected.
        EXPECT_EQ(s.bar()->openBox(), nullptr);
        EXPECT_EQ(s.bar()->selectedMenu(), -1);
    }
}

TEST(MenuKeyboard, F10HighlightsTheFirstMenuWithoutOpeningIt) {
    Session s;
    // Both starting values differ from what is expected, so the test fails if the step that reads
    // them never runs. -1 would not stand out, as it is the bar's own answer for no selection.
    int menuSeen = -2;
    bool boxSeen = true;
    s.term.key(keyF10).then([&] {
        menuSeen = s.bar()->selectedMenu();
        boxSeen = s.bar()->openBox() != nullptr;
    });
    s.term.key(keyEsc);
    s.app.run();
    EXPECT_EQ(menuSeen, 0);
    EXPECT_FALSE(boxSeen);
    // The title is drawn selected (0x20) with its hot letter in 0x24.
    s.term.key(keyF10).then([&] { s.app.flushScreen(); });
    std::string attrs;
    s.term.then([&] { attrs = s.term.rowAttrs(0); }).key(keyEsc);
    s.app.run();
    // A cell takes two hex digits, so this covers columns 1 to 3: the leading space, the hot F and
    // the i.
    EXPECT_EQ(attrs.substr(2, 6), "202420");
}

TEST(MenuKeyboard, DisabledItemsAreSkippedAndCannotBeChosen) {
    {
        Session s;
        s.app.disableCommands({cmdBeta});
        // Down from Alpha passes over both Beta and the separator and lands on Gamma.
        EXPECT_EQ(s.run("F10 Down Down Enter"), Cmds{cmdGamma});
    }
    {
        Session s;
        s.app.disableCommands({cmdBeta});
        // The letter b neither chooses Beta nor closes the box, so Esc is still needed to leave.
        EXPECT_EQ(s.run("Alt+F b Esc"), Cmds{});
    }
    {
        // A menu with every item disabled opens, highlights nothing and chooses nothing.
        Session s;
        s.app.disableCommands({cmdDelta, cmdEps});
        EXPECT_EQ(s.run("Alt+S Down Enter Esc"), Cmds{});
    }
}

TEST(MenuKeyboard, APasteIsIgnoredWhileTheMenusRun) {
    Session s;
    // Typed as a key, b would choose Beta. Pasted, it leaves the highlight on Alpha, which Enter
    // then chooses.
    s.term.keys("Alt+F").paste("b").keys("Enter");
    s.app.run();
    EXPECT_EQ(s.app.commands, Cmds{cmdAlpha});
}

TEST(MenuDrawing, BoxShowsItemsKeysSeparatorsColoursAndShadow) {
    Session s;
    s.app.disableCommands({cmdBeta});
    std::string text, attrs1, attrs2, shadow;
    s.term.keys("Alt+F").then([&] {
        // Drawing goes to the screen buffer first, so without this flush the terminal would still
        // hold the earlier picture.
        s.app.flushScreen();
        // The box covers columns 1-13 and rows 1-6; column 14 is included to show that the shadow
        // keeps the desktop's pattern and changes only its colour.
        text = s.term.screenText(Rect(1, 1, 15, 7));
        attrs1 = s.term.rowAttrs(2);
        attrs2 = s.term.rowAttrs(3);
        shadow = s.term.rowAttrs(7);
    });
    s.term.key(keyEsc);
    s.app.run();
    EXPECT_EQ(text,
              "┌───────────┐▒|\n"
              "│ Alpha  F3 │▒|\n"
              "│ Beta      │▒|\n"
              "├───────────┤▒|\n"
              "│ Gamma     │▒|\n"
              "└───────────┘▒|");
    // Alpha highlighted (0x20, hot 0x24); Beta disabled (0x78); shadows 0x08.
    EXPECT_EQ(attrs1.substr(2 * 2, 8), "20242020");
    // Columns 3 and 4 hold the B and the e, so this also shows that a disabled item's hot letter
    // loses its separate colour.
    EXPECT_EQ(attrs2.substr(2 * 3, 4), "7878");
    // Columns 14 and 15 lie just right of the box, and row 7, checked next, lies just below it.
    EXPECT_EQ(attrs1.substr(2 * 14, 4), "0808");
    EXPECT_EQ(shadow.substr(2 * 3, 4), "0808");
    // Closing the box restores what was under it.
    s.app.flushScreen();
    // Read after Esc has closed the menu and the screen has been flushed again.
    EXPECT_EQ(s.term.screenText(Rect(1, 1, 15, 2)), "▒▒▒▒▒▒▒▒▒▒▒▒▒▒|");
}

TEST(MenuMouse, PressDragReleaseAndClicks) {
    // Both flags set make a click, one alone a press or a release, and neither a move with the
    // button left as it was.
    struct Step {
        bool down, up;
        Point at;
    };
    // Bar titles: " First " at columns 1-7, " Second " at 8-15; First's items on rows 2, 3, 5.
    struct Case {
        const char* name;
        std::vector<Step> steps;
        Cmds want;
        bool stillOpen;
    };
    // The points follow the layout above: {4, 3} is Beta, {4, 4} the separator, {11, 2} Delta and
    // {11, 3} Epsilon. The two rows that expect the box to stay open after a click on an item row
    // show that such a click is not treated as one outside.
    const Case cases[] = {
        {"drag down and release on an item",
         {{true, false, {3, 0}}, {false, false, {4, 3}}, {false, true, {4, 3}}},
         {cmdBeta},
         false},
        {"release outside",
         {{true, false, {3, 0}}, {false, false, {40, 12}}, {false, true, {40, 12}}},
         {},
         false},
        {"click on the title keeps it open", {{true, true, {3, 0}}}, {}, true},
        {"click the title then an item",
         {{true, true, {10, 0}}, {true, true, {11, 3}}},
         {cmdEps},
         false},
        {"click outside closes", {{true, true, {3, 0}}, {true, true, {40, 12}}}, {}, false},
        {"click on a disabled item does nothing",
         {{true, true, {3, 0}}, {true, true, {4, 3}}},
         {},
         true},
        {"click on the separator does nothing",
         {{true, true, {3, 0}}, {true, true, {4, 4}}},
         {},
         true},
        {"drag across to the other menu",
         {{true, false, {3, 0}},
          {false, false, {10, 0}},
          {false, false, {11, 2}},
          {false, true, {11, 2}}},
         {cmdDelta},
         false},
    };
    for (const Case& c : cases) {
        Session s;
        // The row's name selects the setup: Beta is disabled only where the name contains
        // "disabled", so renaming a row can change what it tests.
        if (std::string(c.name).find("disabled") != std::string::npos)
            s.app.disableCommands({cmdBeta});
        for (const Step& st : c.steps) {
            if (st.down) s.term.mouseDown(st.at);
            if (!st.down && !st.up) s.term.mouseMove(st.at);
            if (st.up) s.term.mouseUp(st.at);
        }
        bool open = false;
        // The state is noted before the Esc that follows, which would close any box still open.
        s.term.then([&] { open = s.bar()->openBox() != nullptr; });
        s.term.key(keyEsc);
        s.app.run();
        EXPECT_EQ(s.app.commands, c.want) << c.name;
        EXPECT_EQ(open, c.stillOpen) << c.name;
    }
}

TEST(MenuKeys, ItemKeysWorkWithTheMenusClosedWhileEnabled) {
    Session s;
    auto* w = new Window({0, 0, 30, 10}, "w", 0);
    // Inset by one cell to lie inside the window's frame. It records the keys that get past the
    // menus.
    auto* sink = new KeySink({1, 1, 29, 9});
    w->insert(sink);
    s.app.desktop->insert(w);
    s.term.key(keyF3).key(keyAltBack).key(keyF5);
    // Disabling is itself a script step, so it takes effect between the first three keys and the
    // last two.
    s.term.then([&] { s.app.disableCommands({cmdAlpha, cmdDelta}); });
    s.term.key(keyF3).key(keyF5);
    s.app.run();
    // Gamma comes from a key alone, as its item shows no key text.
    EXPECT_EQ(s.app.commands, (Cmds{cmdAlpha, cmdGamma, cmdDelta}));
    // While an item is enabled its key is used up by the menu. Once disabled, the same key travels
    // on to the focused view, so only the second F3 and F5 arrive here.
    EXPECT_EQ(sink->keys, (std::vector<std::uint16_t>{keyF3, keyF5}));
}

TEST(MenuKeys, CommandSetChangesRedrawTheOpenBox) {
    Session s;
    std::string before, after;
    s.term.keys("Alt+F").then([&] {
        s.app.flushScreen();
        // Offset 8 is column 4, the e of Beta, chosen because the hot letter before it has its own
        // colour.
        before = s.term.rowAttrs(3).substr(8, 2);
    });
    // Beta is disabled while the box is open, and a mouse event away from the box passes through
    // before the colour is read again.
    s.term.then([&] { s.app.disableCommands({cmdBeta}); }).mouseMove({50, 15}, 0).then([&] {
        s.app.flushScreen();
        after = s.term.rowAttrs(3).substr(8, 2);
    });
    s.term.key(keyEsc);
    s.app.run();
    EXPECT_EQ(before, "70");
    EXPECT_EQ(after, "78");
}

}  // namespace

namespace {

TEST(MenuLayout, BarAndStatusLineFollowATerminalResize) {
    Session s;
    s.term.resize({90, 30});
    // The resize is only queued by the terminal; running the program is what lays the views out
    // again.
    s.app.run();
    EXPECT_EQ(s.app.menuBar->getBounds(), Rect(0, 0, 90, 1));
    EXPECT_EQ(s.app.statusLine->getBounds(), Rect(0, 29, 90, 30));
    // The desktop gets what lies between the two bars: 30 rows less one at the top and one at the
    // bottom.
    EXPECT_EQ(s.app.desktop->getBounds(), Rect(0, 1, 90, 29));
    // Shrinking in the same session checks that the layout follows the new size and does not
    // merely grow.
    s.term.resize({30, 8});
    s.app.run();
    EXPECT_EQ(s.app.menuBar->getBounds(), Rect(0, 0, 30, 1));
    EXPECT_EQ(s.app.statusLine->getBounds(), Rect(0, 7, 30, 8));
    EXPECT_EQ(s.term.screenText(Rect(0, 7, 30, 8)), " F10 Menu                     |");
}

}  // namespace
