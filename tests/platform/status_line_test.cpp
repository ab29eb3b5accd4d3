// The status line: drawing (hot parts, greyed items, items without text), keys and clicks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../support/recording_views.h"
#include "platform/commands.h"
#include "platform/desktop.h"
#include "platform/headless_backend.h"
#include "platform/keys.h"
#include "platform/program.h"
#include "platform/status_line.h"
#include "platform/window.h"

using namespace platform;

namespace {

enum : std::uint16_t { cmdSaveIt = 200, cmdOpenIt = 201, cmdHelpIt = 202 };

using LoggingProgram = test_support::RecordingProgram;
using test_support::KeySink;

ProgramBuilders builders() {
    ProgramBuilders b;
    b.statusLine = [](Rect r) {
        // The line takes the bottom row, which is row 9 of the 40 by 10 screen used here. The two
        // help-context ranges overlap: 0x150 lies in both, and the tests expect the definition
        // listed first to win, so their order matters.
        return new StatusLine({0, r.b.y - 1, r.b.x, r.b.y},
                              {
                                  {0x100, 0x1FF, {{"~F1~ Help", keyF1, cmdHelpIt}}},
                                  {0,
                                   0xFFFF,
                                   {{"~F2~ Save", keyF2, cmdSaveIt},
                                    {"~F3~ Open", keyF3, cmdOpenIt},
                                    {"", keyCtrlF5, cmdResize}}},
                              });
    };
    return b;
}

// The program works on term, so term is declared first and destroyed last. The sink sits in the
// window to catch the keys that the status line lets through.
struct Session {
    HeadlessBackend term{{40, 10}};
    LoggingProgram app{term, builders()};
    KeySink* sink = nullptr;
    Window* w = nullptr;
    Session() {
        w = new Window({0, 0, 30, 8}, "w", 0);
        sink = new KeySink({1, 1, 29, 7});
        w->insert(sink);
        app.desktop->insert(w);
        app.flushScreen();
    }
};

using Cmds = std::vector<std::uint16_t>;

TEST(StatusLineDrawing, ItemsWithHotPartsAndGreyedDisabledOnes) {
    Session s;
    s.app.disableCommands({cmdSaveIt});
    s.term.mouseMove({39, 0}, 0);
    s.app.run();
    s.app.flushScreen();
    // An item is drawn with a space on both sides, so Save fills cells 0 to 8 and Open cells 9 to
    // 17. The item without text takes no cells.
    EXPECT_EQ(s.term.screenText(Rect(0, 9, 40, 10)), " F2 Save  F3 Open                       |");
    std::string a = s.term.rowAttrs(9);
    // rowAttrs gives two hex digits per cell, so cell n starts at offset 2n.
    EXPECT_EQ(a.substr(0, 2 * 9), "787878787878787878");  // disabled: all 0x78
    EXPECT_EQ(a.substr(2 * 9, 2 * 4), "70747470");        // " F3 " hot part 0x74
    EXPECT_EQ(a.substr(2 * 20, 2), "70");
}

TEST(StatusLineDrawing, TheDefinitionFollowsTheFocusedHelpContext) {
    Session s;
    s.sink->helpCtx = 0x150;
    auto* line = static_cast<StatusLine*>(s.app.statusLine);
    // The help context was changed by plain assignment, so the line is told to choose its
    // definition again before the flush.
    line->update();
    s.app.flushScreen();
    EXPECT_EQ(s.term.screenText(Rect(0, 9, 12, 10)), " F1 Help    |");
    // F2 belongs to the other definition, so here it reaches the sink as an ordinary key.
    s.term.key(keyF1).key(keyF2);
    s.app.run();
    EXPECT_EQ(s.app.commands, Cmds{cmdHelpIt});
    EXPECT_EQ(s.sink->keys, std::vector<std::uint16_t>{keyF2});
}

TEST(StatusLineKeys, EnabledKeysIssueDisabledOnesPassOn) {
    Session s;
    s.term.key(keyF2).key(keyF3);
    // Queued in the script, the disabling falls between the two F3 keys: the first issues its
    // command and the second goes on to the sink. A direct call would take effect before either
    // key.
    s.term.then([&] { s.app.disableCommands({cmdOpenIt}); });
    s.term.key(keyF3).key(keyF4);
    s.app.run();
    EXPECT_EQ(s.app.commands, (Cmds{cmdSaveIt, cmdOpenIt}));
    EXPECT_EQ(s.sink->keys, (std::vector<std::uint16_t>{keyF3, keyF4}));
}

TEST(StatusLineKeys, AnItemWithoutTextIsNotDrawnButItsKeyWorks) {
    Session s;
    Rect before = s.w->getBounds();
    s.term.key(keyCtrlF5).keys("Right Enter");
    s.app.run();
    // The move is applied to a copy, so the old bounds can be used again below.
    EXPECT_EQ(s.w->getBounds(), Rect(before).move(1, 0));
    // Without a window the command is disabled and the key goes on.
    s.w->hide();
    s.term.key(keyCtrlF5);
    s.app.run();
    EXPECT_EQ(s.w->getBounds(), Rect(before).move(1, 0));
}

TEST(StatusLineMouse, AClickIssuesTheItemsCommand) {
    struct Case {
        Point down, up;
        bool disableOpen;
        Cmds want;
    };
    // On row 9, column 3 lies on Save, column 12 on Open and column 30 past both. The item under
    // the release decides, not the one first pressed.
    const Case cases[] = {
        {{3, 9}, {3, 9}, false, {cmdSaveIt}},  {{12, 9}, {12, 9}, false, {cmdOpenIt}},
        {{12, 9}, {12, 9}, true, {}},           // disabled
        {{3, 9}, {12, 9}, false, {cmdOpenIt}},  // released on another item
        {{3, 9}, {3, 5}, false, {}},            // released off the line
        {{30, 9}, {30, 9}, false, {}},          // no item there
    };
    for (const Case& c : cases) {
        Session s;
        if (c.disableOpen) s.app.disableCommands({cmdOpenIt});
        s.term.mouseDown(c.down).mouseMove(c.up).mouseUp(c.up);
        s.app.run();
        EXPECT_EQ(s.app.commands, c.want) << c.down.x << "->" << c.up.x << "," << c.up.y;
    }
}

}  // namespace
