// Buttons, labels, check boxes and static text inside a running dialog.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/button.h"
#include "platform/check_boxes.h"
#include "platform/commands.h"
#include "platform/dialog.h"
#include "platform/dialog_data.h"
#include "platform/headless_backend.h"
#include "platform/input_line.h"
#include "platform/keys.h"
#include "platform/label.h"
#include "platform/program.h"
#include "platform/static_text.h"

using namespace platform;

namespace {

// The dialog sits at the desktop's top-left corner, so dialog (x, y) is screen (x, y + 1).
class ControlsTest : public ::testing::Test {
protected:
    Dialog* dialog(int w = 40, int h = 12) { return new Dialog(Rect(0, 0, w, h), "Controls"); }
    // Returns the raw screen bytes, so expected strings hold code page 437 values such as \xDF.
    // Coordinates are those of the screen, one row below the dialog's.
    std::string cells(int x, int y, int n) const {
        std::string s;
        for (int i = 0; i < n; ++i) s += static_cast<char>(term.byteAt(x + i, y));
        return s;
    }
    // `rowAttrs` gives two hex digits a cell, hence the doubling: x = 2, n = 4 takes eight
    // characters from offset 4.
    std::string attrs(int x, int y, int n) const {
        return term.rowAttrs(y).substr(static_cast<std::size_t>(x) * 2, n * 2);
    }
    HeadlessBackend term{{80, 25}};
    Program app{term};
};

TEST(WrapText, BreaksAtWordsAndLongWordsAtTheWidth) {
    struct Case {
        const char* text;
        int width;
        std::vector<std::string> rows;
        bool centred;
    };
    // The \x03 literal is split because the "ce" of "centred" would otherwise be read as more hex
    // digits. Other edges covered are a text exactly as wide as the row (13), a double space
    // dropped at a break, and an empty text, which still gives one empty row.
    const Case cases[] = {
        {"one two three", 7, {"one two", "three"}, false},
        {"one two three", 13, {"one two three"}, false},
        {"one  two", 4, {"one", "two"}, false},
        {"abcdefghij klm", 4, {"abcd", "efgh", "ij", "klm"}, false},
        {"first\nsecond line", 6, {"first", "second", "line"}, false},
        {"a\n\nb", 5, {"a", "", "b"}, false},
        {"\x03"
         "centred text",
         8,
         {"centred", "text"},
         true},
        {"", 5, {""}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<WrappedLine> rows = wrapText(c.text, c.width);
        std::vector<std::string> texts;
        for (const auto& r : rows) {
            texts.push_back(r.text);
            // The mark stands only at the start of the text, but the flag must carry over to the
            // wrapped row "text" as well.
            EXPECT_EQ(r.centred, c.centred && !r.text.empty());
        }
        EXPECT_EQ(texts, c.rows);
    }
}

TEST_F(ControlsTest, StaticTextCentresMarkedLines) {
    Dialog* d = dialog();
    // The view is 10 wide and 3 high. "mid" leaves 7 spare cells, 3 before it and 4 after. "wrap
    // me now" needs 11 cells, so "now" moves to a fourth row that has no room; that line has no
    // mark and stays at the left.
    d->insert(new StaticText(Rect(2, 2, 12, 5), "left\n\x03mid\nwrap me now"));
    d->insert(new Button(Rect(2, 8, 12, 10), "O~K~", cmdOK, buttonDefault));
    d->selectFirst();
    std::vector<std::string> rows;
    term.then([&] {
            for (int y = 3; y < 6; ++y) rows.push_back(cells(2, y, 10));
        })
        .keys("Enter");
    app.executeDialog(d, nullptr);
    EXPECT_EQ(rows, (std::vector<std::string>{"left      ", "   mid    ", "wrap me   "}));
}

TEST_F(ControlsTest, AButtonShowsItsShadowAndLosesItWhilePressed) {
    Dialog* d = dialog();
    d->insert(new Button(Rect(4, 4, 14, 6), "~G~o", 300, buttonNormal));
    d->insert(new Button(Rect(20, 4, 30, 6), "O~K~", cmdOK, buttonDefault));
    d->selectFirst();
    std::vector<std::string> seen;
    // Each call adds two entries, characters at the even index and attributes at the odd one, so
    // three calls give the six checked below. Screen row 5 is the button's face, row 6 its shadow.
    auto snap = [&] {
        seen.push_back(cells(4, 5, 10) + "|" + cells(4, 6, 10));
        seen.push_back(attrs(4, 5, 10) + "|" + attrs(4, 6, 10));
    };
    // The button is looked at before, during and after the press. Its command 300 leaves the
    // dialog open, so Tab and Enter on OK are needed to end it.
    term.then(snap).mouseDown({6, 5}).then(snap).mouseUp({6, 5}).then(snap).keys("Tab Enter");
    app.executeDialog(d, nullptr);
    ASSERT_EQ(seen.size(), 6u);
    // Up: the face with a shadow cell at its right end, the shadow row shifted one column.
    EXPECT_EQ(seen[0],
              "   Go    \xDC|"
              " \xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF");
    EXPECT_EQ(seen[1], "2F2F2F2E2F2F2F2F2F70|70707070707070707070");
    // Down: the face moved one column right, no shadow.
    EXPECT_EQ(seen[2], "    Go    |          ");
    // The hot letter 2E moves from the fourth cell to the fifth together with the face, and the
    // cell left free takes the 70 of the surroundings.
    EXPECT_EQ(seen[3], "702F2F2F2E2F2F2F2F2F|70707070707070707070");
    EXPECT_EQ(seen[4], seen[0]);
}

TEST_F(ControlsTest, PressingQueuesTheCommandOrBroadcastsToTheOwner) {
    // A calculator-like dialog: a display that keeps the focus and buttons that never take it.
    constexpr std::uint16_t cmdKey = 100;
    struct Display : public View {
        Display() : View(Rect(2, 2, 20, 3)) { options |= optionSelectable; }
    };
    std::vector<std::uint16_t> commands;
    struct Recorder : public Dialog {
        explicit Recorder(std::vector<std::uint16_t>& c)
            : Dialog(Rect(0, 0, 40, 12), "Calc"), commands(c) {}
        void handleEvent(Event& e) override {
            // Recorded before the base class handles the event, so nothing done there can hide a
            // command from the log.
            if (e.what == eventCommand) commands.push_back(e.message.command);
            Dialog::handleEvent(e);
        }
        std::vector<std::uint16_t>& commands;
    };
    auto* d = new Recorder(commands);
    auto* seven = new Button(Rect(2, 4, 7, 6), "7", cmdKey, buttonBroadcast);
    auto* plus = new Button(Rect(7, 4, 12, 6), "+", cmdKey, buttonBroadcast);
    auto* go = new Button(Rect(14, 4, 24, 6), "~G~o", 301, buttonNormal);
    for (Button* b : {seven, plus, go}) {
        // Without this flag a click presses the button but does not take the focus from the
        // display. `~` promotes to int, which is why the cast is there.
        b->options &= static_cast<std::uint16_t>(~optionSelectable);
        d->insert(b);
    }
    auto* display = new Display;
    d->insert(display);
    d->insert(new Button(Rect(26, 8, 36, 10), "O~K~", cmdOK, buttonDefault));
    display->select();
    bool displayFocused = false;
    // Screen row 5 is dialog row 4, so the clicks hit "7", "+" and "Go" in turn. The first two
    // broadcast and leave no command in the log; "Go" gives 301 for the click and again for Alt+G,
    // and Esc adds `cmdCancel`.
    term.click({3, 5})
        .click({8, 5})
        .click({15, 5})
        .then([&] { displayFocused = display->getState(stateFocused); })
        .keys("Alt+G Esc");
    app.executeDialog(d, nullptr);
    EXPECT_TRUE(displayFocused);
    EXPECT_EQ(commands, (std::vector<std::uint16_t>{301, 301, cmdCancel}));
}

TEST_F(ControlsTest, BroadcastButtonsReachTheDisplayWithThemselvesAsInfo) {
    constexpr std::uint16_t cmdKey = 100;
    std::vector<std::string> got;
    struct Display : public View {
        explicit Display(std::vector<std::string>& g) : View(Rect(2, 2, 20, 3)), got(g) {
            options |= optionSelectable;
            // The display takes broadcasts only because the event mask includes them.
            eventMask |= eventBroadcast;
        }
        void handleEvent(Event& e) override {
            View::handleEvent(e);
            if (e.what == eventBroadcast && e.message.command == cmdKey) {
                // The cast holds because buttons are the only senders of `cmdKey` in this dialog,
                // and each passes itself as `infoPtr`.
                got.push_back(static_cast<Button*>(e.message.infoPtr)->title);
                clearEvent(e);
            }
        }
        std::vector<std::string>& got;
    };
    Dialog* d = dialog();
    for (auto [x, t] : {std::pair{2, "7"}, std::pair{7, "+"}}) {
        auto* b = new Button(Rect(x, 4, x + 5, 6), t, cmdKey, buttonBroadcast);
        b->options &= static_cast<std::uint16_t>(~optionSelectable);
        d->insert(b);
    }
    d->insert(new Display(got));
    // The buttons cover columns 2 to 6 and 7 to 11, so x = 3, 8 and 4 press "7", "+" and "7"
    // again.
    term.click({3, 5}).click({8, 5}).click({4, 5}).keys("Esc");
    app.executeDialog(d, nullptr);
    EXPECT_EQ(got, (std::vector<std::string>{"7", "+", "7"}));
}

TEST_F(ControlsTest, AButtonWithADisabledCommandIsGreyedAndCannotBePressed) {
    constexpr std::uint16_t cmdThing = 120;
    app.disableCommands({cmdThing});
    std::vector<std::uint16_t> commands;
    struct Recorder : public Dialog {
        explicit Recorder(std::vector<std::uint16_t>& c)
            : Dialog(Rect(0, 0, 40, 12), "Grey"), commands(c) {}
        void handleEvent(Event& e) override {
            if (e.what == eventCommand) commands.push_back(e.message.command);
            Dialog::handleEvent(e);
        }
        std::vector<std::uint16_t>& commands;
    };
    auto* d = new Recorder(commands);
    d->insert(new InputLine(Rect(2, 2, 20, 3), 10));
    d->insert(new Button(Rect(2, 4, 12, 6), "~T~hing", cmdThing, buttonNormal));
    d->selectFirst();
    std::string greyed, enabled;
    // The click and the first Alt+T come while the command is disabled and must leave nothing in
    // the log. Only the Alt+T after enabling adds `cmdThing`.
    term.click({4, 5})
        .keys("Alt+T Tab")
        .then([&] {
            greyed = attrs(2, 5, 9);
            // The new colours are read one key later, after Home, rather than in this callback, so
            // that the button has been redrawn by then.
            app.enableCommands({cmdThing});
        })
        .keys("Home")
        .then([&] { enabled = attrs(2, 5, 9); })
        .keys("Alt+T Esc");
    app.executeDialog(d, nullptr);
    // Nine cells leave out the shadow at the right end. Greyed, the hot letter has the same 78 as
    // the rest; enabled, it stands out as 2E in the third cell.
    EXPECT_EQ(greyed, "787878787878787878");
    EXPECT_EQ(enabled, "20202E202020202020");
    EXPECT_EQ(commands, (std::vector<std::uint16_t>{cmdThing, cmdCancel}));
}

TEST_F(ControlsTest, ALabelLightsWhileItsControlHasTheFocusAndAClickFocusesIt) {
    Dialog* d = dialog();
    auto* first = new InputLine(Rect(3, 3, 20, 4), 10);
    auto* second = new InputLine(Rect(3, 6, 20, 7), 10);
    d->insert(first);
    d->insert(new Label(Rect(2, 2, 12, 3), "~F~irst", first));
    d->insert(second);
    d->insert(new Label(Rect(2, 5, 12, 6), "~S~econd", second));
    d->insert(new Button(Rect(2, 8, 12, 10), "O~K~", cmdOK, buttonDefault));
    d->selectFirst();
    std::vector<std::string> seen;
    // The labels lie on dialog rows 2 and 5, which are screen rows 3 and 6.
    auto snap = [&] { seen.push_back(attrs(2, 3, 4) + " " + attrs(2, 6, 4)); };
    std::string a = "a", b = "b";
    DataRecord rec;
    // The fields are in the order in which the input lines were inserted, with the same limit of
    // 10.
    rec.text(a, 10).text(b, 10);
    // Tab goes from the first line straight to the second, passing over the labels. The click then
    // lands on the "First" label and Alt+S is the hot key of the other. What is typed replaces the
    // old text, so OK writes back "X" and "Y".
    term.then(snap)
        .keys("Tab")
        .then(snap)
        .click({4, 3})
        .then(snap)
        .type("X")
        .keys("Alt+S")
        .type("Y")
        .keys("Enter");
    EXPECT_EQ(app.executeDialog(d, &rec), cmdOK);
    // Selected 0x7F, normal 0x70, hot letter 0x7E (the first cell is the label's margin).
    EXPECT_EQ(seen, (std::vector<std::string>{"7F7E7F7F 707E7070", "707E7070 7F7E7F7F",
                                              "7F7E7F7F 707E7070"}));
    EXPECT_EQ(a, "X");
    EXPECT_EQ(b, "Y");
}

TEST_F(ControlsTest, CheckBoxesToggleOnlyTheirOwnBits) {
    struct Case {
        std::uint16_t in;
        const char* keys;
        std::uint16_t out;
    };
    // Bits 0 to 2 are Alpha, Beta and Charlie; higher bits have no box and must survive. In the
    // first case Down reaches Beta and Space sets bit 1, so 0x0104 becomes 0x0106 with bit 8
    // untouched. In the second all three are cleared, leaving 0xFFF8.
    const Case cases[] = {
        {0x0104, "Down Space", 0x0106},
        {0xFFFF, "Space Down Space Down Space", 0xFFF8},
        {0x8000, "Up Space", 0x8004},           // Up from the first wraps to the last
        {0x0000, "Alt+B Alt+B Alt+C", 0x0004},  // Alt+letter toggles, twice is nothing
        {0x0000, "b c", 0x0006},                // letters alone while the cluster has the focus
        {0x00F0, "Right Space", 0x00F4},        // Right into the second column
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        Dialog* d = dialog();
        // Two rows for three items put Alpha and Beta in the first column and Charlie in the
        // second, which is what the Right case relies on.
        d->insert(new CheckBoxes(Rect(3, 3, 38, 5), {"~A~lpha", "~B~eta", "~C~harlie"}));
        d->insert(new Button(Rect(2, 8, 12, 10), "O~K~", cmdOK, buttonDefault));
        d->selectFirst();
        std::uint16_t value = c.in;
        DataRecord rec;
        // The record is tied to `value` itself, so the result of OK is read from there. It has to
        // be set up anew for each case.
        rec.word(value);
        term.keys(c.keys).keys("Enter");
        EXPECT_EQ(app.executeDialog(d, &rec), cmdOK);
        EXPECT_EQ(value, c.out);
    }
}

TEST_F(ControlsTest, CheckBoxesLayOutInColumnsAndToggleByTheMouse) {
    Dialog* d = dialog();
    d->insert(new CheckBoxes(Rect(3, 3, 38, 5), {"~A~lpha", "~B~eta", "~C~harlie"}));
    d->insert(new Button(Rect(2, 8, 12, 10), "O~K~", cmdOK, buttonDefault));
    d->selectFirst();
    std::uint16_t value = 0x0001;
    DataRecord rec;
    rec.word(value);
    std::vector<std::string> rows;
    std::string focusedAttrs;
    // The clicks hit Charlie's closing bracket, Beta's box, and a cell inside the control but
    // beyond Charlie's text. Starting from 0x0001, the first two add 4 and 2, giving 0x0007.
    term.then([&] {
            rows = {cells(3, 4, 24), cells(3, 5, 24)};
            focusedAttrs = attrs(3, 4, 12);
        })
        .click({17, 4})
        .click({5, 5})
        .click({30, 4})
        .keys("Enter");
    EXPECT_EQ(app.executeDialog(d, &rec), cmdOK);
    EXPECT_EQ(rows,
              (std::vector<std::string>{" [X] Alpha  [ ] Charlie ", " [ ] Beta               "}));
    // The focus colour covers the ten cells of " [X] Alpha", with 3E for the hot letter; the two
    // blanks before the next column keep the normal 30.
    EXPECT_EQ(focusedAttrs, "3F3F3F3F3F3E3F3F3F3F3030");
    // Charlie and Beta toggled; a click past every item toggles nothing.
    EXPECT_EQ(value, 0x0007);
}

}  // namespace
