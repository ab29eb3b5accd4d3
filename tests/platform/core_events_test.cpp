// Routing, modal loops, drag loops, double clicks, auto-repeat, resize and the command set.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/commands.h"
#include "platform/desktop.h"
#include "platform/headless_backend.h"
#include "platform/keys.h"
#include "platform/program.h"

using namespace platform;

namespace {

// Drives whole Program instances on a headless backend and checks how input travels through the
// view tree. Each test queues keys, clicks, clock steps and callbacks on the backend first, then
// calls run or execView, which works through that script. Small View and Group subclasses record
// what reaches them, several of them in this shared log, and the test compares the record with an
// exact list. The log outlives a single test, so a test that reads it must clear it before its
// events start.
std::vector<std::string> journal;

class Probe : public View {
public:
    // The mask starts with all 16 bits set so that no event kind is held back; a test that wants
    // filtering narrows eventMask afterwards.
    Probe(Rect r, std::string label, std::uint16_t opts = optionSelectable, bool consumes = false)
        : View(r), name(std::move(label)), consume(consumes) {
        options |= opts;
        eventMask = 0xFFFF;
    }
    // The base class runs first and may use the event up, as when a press only selects the view.
    // Such an event is eventNothing by then and leaves no entry.
    void handleEvent(Event& e) override {
        View::handleEvent(e);
        if (e.what == eventNothing) return;
        // Focus broadcasts come from inserting and selecting views, so logging them would make the
        // expected lists depend on the setup.
        if (e.what == eventBroadcast &&
            (e.message.command == cmdReceivedFocus || e.message.command == cmdReleasedFocus))
            return;
        // An entry is the name and the numeric event kind: in these tests 1 is a press, 2 a
        // release, 16 a key and 512 a broadcast.
        journal.push_back(name + ":" + std::to_string(e.what));
        if (consume) clearEvent(e);
    }
    std::string name;
    bool consume;
};

class Frame : public Group {
public:
    Frame(Rect r) : Group(r) { options |= optionTopSelect; }
};

TEST(Routing, PreProcessThenFocusedThenPostProcess) {
    journal.clear();
    HeadlessBackend term{{40, 10}};
    Program app(term);
    auto* w = new Frame({0, 0, 20, 6});
    w->insert(new Probe({0, 0, 1, 1}, "post", optionPostProcess));
    w->insert(new Probe({1, 0, 2, 1}, "focused"));
    w->insert(new Probe({2, 0, 3, 1}, "pre", optionPreProcess));
    app.desktop->insert(w);
    // The last selectable inserted became current; make "focused" the current one.
    w->subviews()[1]->select();
    term.key(keyF5);
    // No quit is posted here, so the loop returns once the scripted input is used up.
    app.run();
    EXPECT_EQ(journal, (std::vector<std::string>{"pre:16", "focused:16", "post:16"}));
}

// A group walks a phase only where a subview asks for it: each phase with its view alone.
TEST(Routing, EachPhaseReachesItsViewWhereItIsTheOnlyOne) {
    // Insertion order is the same in both cases, so only the option can put "asked" before or
    // after "focused".
    const struct {
        std::uint16_t option;
        // Has the same name as the shared log, so the comparison below needs the c. prefix to
        // reach the expected list.
        std::vector<std::string> journal;
    } cases[] = {
        {optionPreProcess, {"asked:16", "focused:16"}},
        {optionPostProcess, {"focused:16", "asked:16"}},
    };
    for (const auto& c : cases) {
        journal.clear();
        HeadlessBackend term{{40, 10}};
        Program app(term);
        auto* w = new Frame({0, 0, 20, 6});
        w->insert(new Probe({0, 0, 1, 1}, "asked", c.option));
        w->insert(new Probe({1, 0, 2, 1}, "focused"));
        app.desktop->insert(w);
        w->subviews()[1]->select();
        term.key(keyF5);
        app.run();
        EXPECT_EQ(journal, c.journal) << "option " << c.option;
    }
}

TEST(Routing, MouseGoesToTheFrontmostViewAndBroadcastsToAll) {
    journal.clear();
    HeadlessBackend term{{40, 10}};
    Program app(term);
    auto* back = new Probe({0, 0, 10, 5}, "back", optionFirstClick);
    auto* front = new Probe({5, 0, 15, 5}, "front", optionFirstClick);
    app.desktop->insert(back);
    app.desktop->insert(front);
    // Column 6 lies in both views (0-9 and 5-14) and goes to the one inserted last; column 2 lies
    // in "back" alone.
    term.click({6, 2}).click({2, 2});
    app.run();
    EXPECT_EQ(journal, (std::vector<std::string>{"front:1", "front:2", "back:1", "back:2"}));
    journal.clear();
    message(app.desktop, eventBroadcast, 999, nullptr);
    // One entry for each probe: position and focus play no part in a broadcast.
    EXPECT_EQ(journal.size(), 2u);
}

TEST(Routing, EventMasksKeepKindsAway) {
    journal.clear();
    HeadlessBackend term{{40, 10}};
    Program app(term);
    auto* p = new Probe({0, 0, 10, 5}, "p");
    p->eventMask = eventMouseDown;  // no keys
    app.desktop->insert(p);
    term.key(keyF5);
    app.run();
    EXPECT_TRUE(journal.empty());
}

TEST(Routing, AClickSelectsFirstUnlessTheViewTakesTheFirstClick) {
    journal.clear();
    HeadlessBackend term{{40, 10}};
    Program app(term);
    auto* a = new Probe({0, 0, 10, 5}, "a");
    auto* b = new Probe({20, 0, 30, 5}, "b");
    app.desktop->insert(a);
    app.desktop->insert(b);
    // The click on a tests selection only if another view is current beforehand.
    ASSERT_EQ(app.desktop->current, b);
    term.mouseDown({2, 2}).mouseUp({2, 2});
    app.run();
    EXPECT_EQ(app.desktop->current, a);
    // The press only selected; the release still arrives.
    EXPECT_EQ(journal, (std::vector<std::string>{"a:2"}));
}

class ModalBox : public Group {
public:
    ModalBox(Rect r, std::uint16_t key, int* depthCount)
        : Group(r), endKey(key), depth(depthCount) {}
    // One class serves as both boxes: its end key closes it, F9 opens a nested box that closes on
    // F8, and any other key is logged. The nested loop runs inside this call, so the outer handler
    // resumes only when the inner box has ended.
    void handleEvent(Event& e) override {
        Group::handleEvent(e);
        if (e.what == eventKeyDown && e.keyDown.keyCode == endKey) {
            endModal(cmdOK);
            clearEvent(e);
        } else if (e.what == eventKeyDown && e.keyDown.keyCode == keyF9) {
            // The key is used up before the nested loop starts, so nothing is left of it for later
            // handlers when this call returns.
            clearEvent(e);
            auto* inner = new ModalBox({2, 2, 8, 5}, keyF8, depth);
            ++*depth;
            // The inner box runs in this box's owner, beside it and not inside it. It is deleted
            // here after the loop, just as the test deletes the outer one.
            std::uint16_t r = owner->execView(inner);
            --*depth;
            journal.push_back("inner:" + std::to_string(r));
            delete inner;
        } else if (e.what == eventKeyDown) {
            // Only the outer box is built with F7 as its end key, so the key tells the two apart.
            journal.push_back(endKey == keyF7 ? "outer-key" : "inner-key");
        }
    }
    std::uint16_t endKey;
    int* depth;
};

TEST(Modal, ALoopRunFromInsideAnotherReturnsToIt) {
    journal.clear();
    HeadlessBackend term{{40, 12}};
    Program app(term);
    int depth = 0;
    auto* outer = new ModalBox({1, 1, 20, 8}, keyF7, &depth);
    // F9 opens the inner box, the callback sees depth 1 while it runs, F1 reaches it, F8 closes
    // it, F2 reaches the outer box and F7 ends that.
    term.key(keyF9).then([&] { EXPECT_EQ(depth, 1); }).key(keyF1).key(keyF8).key(keyF2).key(keyF7);
    std::uint16_t r = app.desktop->execView(outer);
    delete outer;
    EXPECT_EQ(r, cmdOK);
    // F1 went to the inner loop only; F2, after it ended, to the outer one.
    EXPECT_EQ(journal, (std::vector<std::string>{"inner-key", "inner:10", "outer-key"}));
}

class Dragger : public View {
public:
    using View::View;
    // Runs its own event loop from within the press. The loop passes on moves and auto-repeats
    // until mouseEvent returns false, at which point e holds the release, recorded after the loop.
    void handleEvent(Event& e) override {
        if (e.what != eventMouseDown) return;
        kinds.push_back(e.what);
        while (mouseEvent(e, eventMouseMove | eventMouseAuto)) kinds.push_back(e.what);
        kinds.push_back(e.what);
        clearEvent(e);
    }
    std::vector<std::uint16_t> kinds;
};

TEST(Mouse, ADragLoopGetsMovesAndAutoRepeatsAndNothingElseSeesThem) {
    journal.clear();
    HeadlessBackend term{{40, 10}};
    Program app(term);
    auto* other = new Probe({20, 0, 30, 5}, "other");
    auto* d = new Dragger({0, 0, 10, 5});
    app.desktop->insert(other);
    app.desktop->insert(d);
    // The three clock steps give one auto-repeat each, at 400, 450 and 500 ms. The drag then ends
    // over "other", which must still log nothing.
    term.mouseDown({1, 2})
        .mouseMove({2, 2})
        .advance(400)
        .advance(50)
        .advance(50)
        .mouseMove({25, 2})
        .mouseUp({25, 2});
    app.run();
    EXPECT_EQ(d->kinds, (std::vector<std::uint16_t>{eventMouseDown, eventMouseMove, eventMouseAuto,
                                                    eventMouseAuto, eventMouseAuto, eventMouseMove,
                                                    eventMouseUp}));
    EXPECT_TRUE(journal.empty());
}

class ClickLog : public View {
public:
    ClickLog(Rect r) : View(r) { eventMask = 0xFFFF; }
    void handleEvent(Event& e) override {
        // One flag is stored per press, so the vector's length also counts the presses.
        if (e.what == eventMouseDown) doubles.push_back(e.mouse.doubleClick);
        if (e.what == eventMouseAuto) ++autos;
    }
    std::vector<bool> doubles;
    int autos = 0;
};

TEST(Mouse, DoubleClicksAndAutoRepeatFollowTheClock) {
    HeadlessBackend term{{40, 10}};
    Program app(term);
    auto* v = new ClickLog({0, 0, 40, 8});
    app.desktop->insert(v);
    term.click({3, 3})
        .advance(100)
        .click({3, 3})  // double
        .advance(100)
        .click({3, 3})  // a third press starts anew
        .advance(500)
        .click({3, 3})  // too late
        .advance(100)
        .click({4, 3})  // another cell
        .mouseDown({5, 5})
        .advance(399)
        .advance(1)
        .advance(49)
        .advance(1)
        .advance(200)
        .mouseUp({5, 5});
    app.run();
    EXPECT_EQ(v->doubles, (std::vector<bool>{false, true, false, false, false, false}));
    EXPECT_EQ(v->autos, 1 + 1 + 4);  // at 400 ms, at 450 ms, then every 50 ms up to 650
}

TEST(Commands, TheSetEnablesAndDisablesAndAnnouncesChanges) {
    HeadlessBackend term{{40, 10}};
    Program app(term);
    journal.clear();
    auto* p = new Probe({0, 0, 5, 5}, "p");
    app.desktop->insert(p);
    EXPECT_TRUE(View::commandEnabled(cmdTile));
    View::disableCommand(cmdTile);
    View::disableCommand(300);  // above 255: always enabled
    EXPECT_FALSE(View::commandEnabled(cmdTile));
    EXPECT_TRUE(View::commandEnabled(300));
    term.key(keyF1);
    // Two disableCommand calls came before this, yet only one broadcast is expected.
    app.run();
    // The change is broadcast once before the next event.
    EXPECT_EQ(journal, (std::vector<std::string>{"p:512", "p:16"}));  // 512: the broadcast
    // The command functions are static, so the test puts cmdTile back itself and does not rely on
    // app's end to do it.
    View::enableCommand(cmdTile);
    EXPECT_TRUE(View::commandEnabled(cmdTile));
}

class SizeProbe : public Group {
public:
    SizeProbe(Rect r) : Group(r) { options |= optionCentered; }
    void handleEvent(Event& e) override {
        Group::handleEvent(e);
        if (e.what == eventKeyDown && e.keyDown.keyCode == keyEnter) endModal(cmdOK);
    }
};

TEST(Resize, InsideAModalLoopEveryViewFollows) {
    HeadlessBackend term{{80, 25}};
    Program app(term);
    auto* dlg = new SizeProbe({0, 0, 20, 8});
    Rect seen;
    // The bounds are read by a callback between the resize and Enter, while the modal loop is
    // still running.
    term.resize({100, 30}).then([&] { seen = dlg->getBounds(); }).key(keyEnter);
    app.desktop->execView(dlg);
    // The desktop leaves out the top and bottom screen rows, so 30 rows give it 28. Centring 20 by
    // 8 in 100 by 28 gives x = 40 and y = 10.
    EXPECT_EQ(app.desktop->getBounds(), Rect(0, 1, 100, 29));
    EXPECT_EQ(seen, Rect(40, 10, 60, 18));  // centred again in the new desktop
    EXPECT_EQ(term.screenText().size() > 0, true);
    // The last column of the desktop's bottom row, which exists only at the new size, must show
    // the background pattern.
    EXPECT_EQ(term.byteAt(99, 28), 0xB1);
    delete dlg;
}

TEST(Quit, EveryViewIsAskedAndARefusalKeepsTheLoopRunning) {
    class Stubborn : public View {
    public:
        using View::View;
        // Other commands pass without being counted, because the test short-circuits. The first
        // Quit makes asked 1 and is refused; the second makes it 2 and is allowed.
        bool valid(std::uint16_t c) override { return c != cmdQuit || ++asked > 1; }
        int asked = 0;
    };
    HeadlessBackend term{{40, 10}};
    Program app(term);
    auto* s = new Stubborn({0, 0, 3, 3});
    app.desktop->insert(s);
    bool quitLeftLoop = false;
    term.then([&] { app.putEvent(Event::command(cmdQuit)); })
        .key(keyF1)
        .then([&] {
            // Reaching this callback after F1 shows that the refused Quit left the loop running.
            EXPECT_EQ(s->asked, 1);
            app.putEvent(Event::command(cmdQuit));
        })
        .key(keyF2)
        .then([&] { quitLeftLoop = false; });
    app.run();
    EXPECT_EQ(s->asked, 2);
    // The second Quit ended the loop before F2 was read.
    EXPECT_FALSE(term.scriptDone());
}

}  // namespace
