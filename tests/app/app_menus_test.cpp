// lorapad's menu bar and status line at start: what is greyed and what is available.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/app_menus.h"
#include "app/commands.h"
#include "platform/commands.h"
#include "platform/desktop.h"
#include "platform/headless_backend.h"
#include "platform/keys.h"
#include "platform/menu.h"
#include "platform/program.h"

using namespace platform;

namespace {

// A bare Program with lorapad's menu bar and status line, rather than the whole EditorApplication.
// The terminal is declared first because the program is built on it and must be destroyed before
// it.
struct StartScreen {
    HeadlessBackend term{{80, 25}};
    Program app{term, [] {
                    ProgramBuilders b;
                    b.menuBar = app::buildMenuBar;
                    b.statusLine = app::buildStatusLine;
                    return b;
                }()};
    // Disabling happens after the program is built, so a test that checks colours has to redraw
    // afterwards.
    StartScreen() {
        for (auto c : app::commandsDisabledAtStart) app.setCommandEnabled(c, false);
    }
    // The cast is unchecked: it holds only as long as the builder installed above yields a
    // MenuBar.
    MenuBar* bar() { return static_cast<MenuBar*>(app.menuBar); }
};

TEST(AppMenus, BarAndStatusLineText) {
    StartScreen s;
    s.app.redrawScreen();
    s.app.flushScreen();
    EXPECT_EQ(s.term.rowText(0).substr(0, 30), "  File  Edit  Search  Windows ");
    EXPECT_EQ(s.term.rowText(24).substr(0, 60),
              " F2 Save  F3 Open  Alt-F3 Close  F5 Zoom  F6 Next  F10 Menu ");
    // Greyed at start: F2 Save, Alt-F3 Close, F5 Zoom, F6 Next; F3 Open and F10 Menu are not.
    std::string a = s.term.rowAttrs(24);
    // Each cell takes two hex digits in the attribute string, so column 11 is read from offset 22.
    // The columns below fall inside the key names: F3 occupies columns 10 and 11.
    auto attrAt = [&](int x) { return a.substr(static_cast<size_t>(x) * 2, 2); };
    EXPECT_EQ(attrAt(1), "78");   // F2
    EXPECT_EQ(attrAt(11), "74");  // F3
    EXPECT_EQ(attrAt(20), "78");  // Alt-F3
    EXPECT_EQ(attrAt(34), "78");  // F5
    EXPECT_EQ(attrAt(43), "78");  // F6
    EXPECT_EQ(attrAt(52), "74");  // F10
}

// Both lists are exhaustive, so a menu item added, renamed or removed must be changed here too.
TEST(AppMenus, GreyedAndAvailableItemsAtStart) {
    StartScreen s;
    const std::vector<std::string> greyed = {
        "Save",       "Save as...",   "Undo",      "Cut",  "Copy", "Paste",    "Clear", "Find...",
        "Replace...", "Search again", "Size/Move", "Zoom", "Next", "Previous", "Close"};
    const std::vector<std::string> available = {
        "New",  "Open...", "Save all",  "Change dir...", "DOS shell",     "Exit",
        "Tile", "Cascade", "Close all", "Calculator",    "Show clipboard"};
    std::vector<std::string> seenGreyed, seenAvailable;
    for (const SubMenu& m : s.bar()->menus()) {
        for (const MenuItem& it : m.items) {
            if (it.isSeparator()) continue;
            std::string plain;
            // Tildes are markup within the item text and are dropped, so that "~U~ndo" would
            // compare as "Undo".
            for (char c : it.text)
                if (c != '~') plain += c;
            (View::commandEnabled(it.command) ? seenAvailable : seenGreyed).push_back(plain);
        }
    }
    std::sort(seenGreyed.begin(), seenGreyed.end());
    std::sort(seenAvailable.begin(), seenAvailable.end());
    auto sorted = [](std::vector<std::string> v) {
        std::sort(v.begin(), v.end());
        return v;
    };
    // Sorting both sides makes menu order irrelevant, while a missing, extra or duplicated item
    // still fails.
    EXPECT_EQ(seenGreyed, sorted(greyed));
    EXPECT_EQ(seenAvailable, sorted(available));
}

TEST(AppMenus, EditMenuAsDrawnWithShowClipboardBehindASeparator) {
    StartScreen s;
    std::string box, attrs;
    // The callback takes its copies between the two keys, while the menu is still open; after Esc
    // the box would be gone. Flushing first brings the terminal up to date with what was drawn.
    s.term.keys("Alt+E").then([&] {
        s.app.flushScreen();
        // The right and bottom edges are exclusive: 23 columns, of which 20 are the box and 3 the
        // desktop, by 10 rows.
        box = s.term.screenText(Rect(7, 1, 30, 11));
        // Row 9 holds "Show clipboard". Its text starts at column 9, after the border and a space,
        // so the four digits checked below cover "S" and "h".
        attrs = s.term.rowAttrs(9);
    });
    s.term.key(keyEsc);
    s.app.run();
    EXPECT_EQ(box,
              "┌──────────────────┐▒▒▒|\n"
              "│ Undo             │▒▒▒|\n"
              "├──────────────────┤▒▒▒|\n"
              "│ Cut    Shift+Del │▒▒▒|\n"
              "│ Copy    Ctrl+Ins │▒▒▒|\n"
              "│ Paste  Shift+Ins │▒▒▒|\n"
              "│ Clear   Ctrl+Del │▒▒▒|\n"
              "├──────────────────┤▒▒▒|\n"
              "│ Show clipboard   │▒▒▒|\n"
              "└──────────────────┘▒▒▒|");
    // Undo is greyed and therefore not highlighted; the first enabled item is.
    EXPECT_EQ(attrs.substr(9 * 2, 4), "2420");
}

// Looks the keys up in the menu tables without pressing them, so greyed commands count as well.
TEST(AppMenus, KeysOfTheTables) {
    StartScreen s;
    struct Want {
        std::uint16_t key, command;
    };
    const Want wants[] = {
        {keyF3, app::cmdOpen},
        {keyF2, editor::cmdSave},
        {keyAltX, cmdQuit},
        {keyAltBack, editor::cmdUndo},
        {keyShiftDel, editor::cmdCut},
        {keyCtrlIns, editor::cmdCopy},
        {keyShiftIns, editor::cmdPaste},
        {keyCtrlDel, editor::cmdClear},
        {keyCtrlF5, cmdResize},
        {keyF5, cmdZoom},
        {keyF6, cmdNext},
        {keyShiftF6, cmdPrev},
        {keyAltF3, cmdClose},
    };
    // The search goes on after a match, so if two items share a key, both must carry the expected
    // command.
    for (const Want& w : wants) {
        bool found = false;
        for (const SubMenu& m : s.bar()->menus())
            for (const MenuItem& it : m.items)
                if (it.keyCode == w.key) {
                    EXPECT_EQ(it.command, w.command) << it.text;
                    found = true;
                }
        // Without this check, a key that no item has would pass unnoticed, as the comparison above
        // would never run.
        EXPECT_TRUE(found) << w.key;
    }
}

}  // namespace
