// Dialogs run modally: data in and out, the keys every dialog knows, nesting and resizing.
#include <gtest/gtest.h>

#include <string>

#include "platform/button.h"
#include "platform/check_boxes.h"
#include "platform/commands.h"
#include "platform/desktop.h"
#include "platform/dialog.h"
#include "platform/dialog_data.h"
#include "platform/headless_backend.h"
#include "platform/history.h"
#include "platform/input_line.h"
#include "platform/keys.h"
#include "platform/label.h"
#include "platform/program.h"

using namespace platform;

namespace {

// The find dialog's layout: text, label, history, two check boxes, OK (default) and Cancel.
Dialog* findLayout() {
    // Insertion order sets the Tab order: input line, check boxes, OK, Cancel. The label and the
    // history button are not stops, which is why three Tabs lead from the input line to Cancel.
    auto* d = new Dialog(Rect(0, 0, 38, 12), "Find");
    d->options |= optionCentered;
    auto* text = new InputLine(Rect(3, 3, 32, 4), 80);
    d->insert(text);
    d->insert(new Label(Rect(2, 2, 15, 3), "~T~ext to find", text));
    d->insert(new HistoryButton(Rect(32, 3, 35, 4), text, 10));
    // Check box i stands for bit i of the options word: 0x0001 for case, 0x0002 for whole words.
    d->insert(new CheckBoxes(Rect(3, 5, 35, 7), {"~C~ase sensitive", "~W~hole words only"}));
    d->insert(new Button(Rect(14, 9, 24, 11), "O~K~", cmdOK, buttonDefault));
    d->insert(new Button(Rect(26, 9, 36, 11), "Cancel", cmdCancel, buttonNormal));
    // The scripts type at once, so the input line must have the focus from the start.
    d->selectFirst();
    return d;
}

// The record works on this object's own text and options, and the tests read the results from
// there. A copy would have a record still tied to the original's members, so pass it by reference.
struct FindData {
    std::string text;
    std::uint16_t options = 0;
    DataRecord rec;
    FindData(std::string t, std::uint16_t o) : text(std::move(t)), options(o) {
        // Fields must be added in the order of the dialog's data controls, the input line before
        // the check boxes. The limit of 80 matches the input line's.
        rec.text(text, 80).word(options);
    }
};

// The find dialog lands centred in the 80x23 desktop below the menu row.
constexpr Point findOrigin{21, 6};

// The scripts are queued on term first; executeDialog then plays them and returns the command that
// closed the dialog. term comes before app because app is built on it.
class DialogTest : public ::testing::Test {
protected:
    // Histories are not part of the program object, so entries from an earlier test would still be
    // there.
    void SetUp() override { historyClear(); }
    HeadlessBackend term{{80, 25}};
    Program app{term};
};

TEST_F(DialogTest, WholeWordsMarkedComesBackAsTheOneBitMore) {
    // Bits 0x0004 and 0x0100 belong to no check box. They must come back unchanged, so marking
    // whole words gives 0x0104 | 0x0002 = 0x0106.
    FindData data("", 0x0104);
    std::string before, after;
    term.then([&] {
            // The rectangle covers the two check box rows, frame included. findOrigin follows from
            // (80 - 38) / 2 = 21 and (23 - 12) / 2 = 5, plus 1 for the menu row.
            before = term.screenText(
                Rect(findOrigin.x, findOrigin.y + 5, findOrigin.x + 38, findOrigin.y + 7));
        })
        .type("needle")
        .keys("Tab Down Space")
        .then([&] {
            after = term.screenText(
                Rect(findOrigin.x, findOrigin.y + 5, findOrigin.x + 38, findOrigin.y + 7));
        })
        .keys("Enter");
    EXPECT_EQ(app.executeDialog(findLayout(), &data.rec), cmdOK);
    EXPECT_EQ(before,
              "║   [ ] Case sensitive               ║|\n"
              "║   [ ] Whole words only             ║|");
    EXPECT_EQ(after,
              "║   [ ] Case sensitive               ║|\n"
              "║   [X] Whole words only             ║|");
    EXPECT_EQ(data.options, 0x0106);
    EXPECT_EQ(data.text, "needle");
    EXPECT_FALSE(data.rec.mismatch());
}

TEST_F(DialogTest, CancelLeavesTheRecordUntouchedAfterTyping) {
    // Each case is one way of leaving the dialog; finish gets the dialog's origin because clicks
    // take screen positions.
    struct Case {
        const char* name;
        std::function<void(HeadlessBackend&, Point)> finish;
    };
    const Case cases[] = {
        {"Esc", [](HeadlessBackend& t, Point) { t.keys("Esc"); }},
        {"Cancel button",
         [](HeadlessBackend& t, Point o) {
             // Cancel spans columns 26 to 35 and rows 9 and 10 of the dialog, so this lands inside
             // it.
             t.click({o.x + 30, o.y + 9});
         }},
        {"close icon",
         [](HeadlessBackend& t, Point o) {
             t.click({o.x + 3, o.y});
         }},
        {"Alt+hot letter of nothing, then Esc",
         [](HeadlessBackend& t, Point) { t.keys("Alt+Q Esc"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FindData data("old", 0x0104);
        // Every control is changed first. Had the data been copied back, options would read 0x0107
        // instead of 0x0104.
        term.type("new text").keys("Alt+C Alt+W");
        c.finish(term, findOrigin);
        EXPECT_EQ(app.executeDialog(findLayout(), &data.rec), cmdCancel);
        EXPECT_EQ(data.text, "old");
        EXPECT_EQ(data.options, 0x0104);
        // A cancelled dialog must not add the typed text to the history list either.
        EXPECT_TRUE(historyList(10).empty());
    }
}

TEST_F(DialogTest, EnterPressesTheFocusedButtonOrElseTheDefault) {
    struct Case {
        const char* keys;
        std::uint16_t result;
    };
    const Case cases[] = {
        {"Enter", cmdOK},                  // in the input line: the default button
        {"Tab Enter", cmdOK},              // in the check boxes
        {"Tab Tab Tab Enter", cmdCancel},  // Cancel has the focus
        {"Shift+Tab Enter", cmdCancel},    // backwards from the input line
        {"Tab Tab Tab Space", cmdCancel},
        {"Alt+K", cmdOK},
        {"Tab k", cmdOK},  // the hot letter alone outside the input line
    };
    // The last case works only because Tab has moved the focus to the check boxes; in the input
    // line the k would be typed as text.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        FindData data("x", 0);
        term.keys(c.keys);
        EXPECT_EQ(app.executeDialog(findLayout(), &data.rec), c.result);
        // A dialog closed by an earlier key would leave the rest of the script unread, so this
        // shows that the last key did it.
        EXPECT_TRUE(term.scriptDone());
    }
}

TEST_F(DialogTest, HotLettersReachTheirControls) {
    FindData data("xyz", 0);
    // Alt+W goes to the check boxes and toggles; there 'c' alone toggles too; Alt+C again; Alt+T
    // through the label back to the input line, whose whole text is then selected.
    term.keys("Alt+W").type("c").keys("Alt+C Alt+T").type("d").keys("Enter");
    EXPECT_EQ(app.executeDialog(findLayout(), &data.rec), cmdOK);
    // Traced from 0: Alt+W gives 0x0002, the plain c makes it 0x0003, Alt+C takes bit 0 away again
    // and leaves 0x0002.
    EXPECT_EQ(data.options, 0x0002);
    EXPECT_EQ(data.text, "d");
}

TEST_F(DialogTest, ADefaultButtonLooksDefaultUntilAnotherButtonHasTheFocus) {
    std::string okAttr;
    auto row = findOrigin.y + 9;
    // rowAttrs gives two hex digits per cell, so the attribute of column x starts at 2 * x.
    auto attrAt = [&](int x) {
        return term.rowAttrs(row).substr(static_cast<std::size_t>(x) * 2, 2);
    };
    std::vector<std::string> seen;
    // Each snapshot joins one cell of OK (column 15 of the dialog) with one of Cancel (column 27).
    // The focus is in the input line for the first, on OK after two Tabs, and on Cancel after the
    // third.
    term.then([&] { seen.push_back(attrAt(findOrigin.x + 15) + attrAt(findOrigin.x + 27)); })
        .keys("Tab Tab")
        .then([&] { seen.push_back(attrAt(findOrigin.x + 15) + attrAt(findOrigin.x + 27)); })
        .keys("Tab")
        .then([&] { seen.push_back(attrAt(findOrigin.x + 15) + attrAt(findOrigin.x + 27)); })
        .keys("Esc");
    FindData data("", 0);
    app.executeDialog(findLayout(), &data.rec);
    // Default 0x2B, focused 0x2F, normal 0x20.
    EXPECT_EQ(seen, (std::vector<std::string>{"2B20", "2F20", "202F"}));
}

TEST_F(DialogTest, ADialogRunsFromInsideADialog) {
    // A button of the outer dialog opens the inner one; the outer goes on after it.
    constexpr std::uint16_t cmdOpenInner = 200;
    // The results live outside the dialog, since the test reads them after executeDialog has
    // finished with it.
    struct Results {
        std::string innerText = "in";
        std::uint16_t innerResult = 0;
        bool innerShown = false;
    } results;
    class Outer : public Dialog {
    public:
        explicit Outer(Results& r) : Dialog(Rect(2, 2, 42, 12), "Outer"), results(r) {
            insert(new InputLine(Rect(2, 2, 30, 3), 20));
            insert(new Button(Rect(2, 5, 12, 7), "~M~ore", cmdOpenInner, buttonNormal));
            insert(new Button(Rect(14, 5, 24, 7), "O~K~", cmdOK, buttonDefault));
            selectFirst();
        }
        void handleEvent(Event& e) override {
            // The base class goes first, so the test below sees the event only as Dialog has left
            // it.
            Dialog::handleEvent(e);
            if (e.what == eventCommand && e.message.command == cmdOpenInner) {
                // The command is marked as handled before the inner dialog starts its own event
                // loop.
                clearEvent(e);
                auto* inner = new Dialog(Rect(10, 4, 40, 12), "Inner");
                inner->insert(new InputLine(Rect(2, 2, 20, 3), 20));
                inner->insert(new Button(Rect(2, 4, 12, 6), "O~K~", cmdOK, buttonDefault));
                inner->selectFirst();
                DataRecord rec;
                rec.text(results.innerText, 20);
                // This call blocks inside the outer dialog's event handler until the inner one
                // closes. The outer dialog then carries on with its own text and focus intact.
                results.innerResult = Program::application->executeDialog(inner, &rec);
            }
        }
        Results& results;
    };
    std::string outerText = "out";
    DataRecord rec;
    rec.text(outerText, 20);
    HeadlessBackend& t = term;
    // A replaces "out", Alt+M opens the inner dialog, and B replaces "in" there. The first Enter
    // closes the inner dialog; Shift+Tab goes back from the More button to the outer line, and End
    // puts the cursor behind the A so that C is appended.
    term.type("A")
        .keys("Alt+M")
        .type("B")
        .then([&] { results.innerShown = t.screenText().find("Inner") != std::string::npos; })
        .keys("Enter Shift+Tab End")
        .type("C")
        .keys("Enter");
    EXPECT_EQ(app.executeDialog(new Outer(results), &rec), cmdOK);
    EXPECT_TRUE(results.innerShown);
    EXPECT_EQ(results.innerResult, cmdOK);
    EXPECT_EQ(results.innerText, "B");
    EXPECT_EQ(outerText, "AC");
    EXPECT_TRUE(term.scriptDone());
}

TEST_F(DialogTest, AResizeKeepsACentredDialogCentredAndTheScreenWhole) {
    std::string shown, redrawn;
    Point originAfter;
    Dialog* d = findLayout();
    term.type("abc")
        .resize({60, 20})
        .then([&] {
            // The position and the screen are read while the dialog is still running, and the
            // screen before redrawScreen, so that the resize's own drawing is what gets compared.
            originAfter = d->origin;
            shown = term.screenText();
            app.redrawScreen();
            app.flushScreen();
            redrawn = term.screenText();
        })
        .keys("Enter");
    FindData data("", 0);
    EXPECT_EQ(app.executeDialog(d, &data.rec), cmdOK);
    // 60x20 screen: the desktop is 60x18, the dialog 38x12.
    EXPECT_EQ(originAfter, (Point{11, 3}));
    EXPECT_EQ(shown, redrawn);
    EXPECT_NE(shown.find("Find"), std::string::npos);
    EXPECT_EQ(data.text, "abc");
}

TEST_F(DialogTest, AButtonWithAWindowCommandActsOnItsOwnDialog) {
    // Queued without info, cmdClose reaches the focused window: the modal dialog, which cancels.
    auto* d = new Dialog(Rect(0, 0, 30, 8), "Close me");
    d->insert(new Button(Rect(2, 3, 12, 5), "~C~lose", cmdClose, buttonDefault));
    d->selectFirst();
    term.keys("Enter");
    // A dialog without data to exchange takes a null record.
    EXPECT_EQ(app.executeDialog(d, nullptr), cmdCancel);
    EXPECT_TRUE(term.scriptDone());
}

TEST_F(DialogTest, TheDataRecordNoticesAMismatchedDialog) {
    std::uint16_t word = 7;
    std::string text = "kept";
    DataRecord rec;
    // The record starts with a word, but the dialog's only data control is an input line. The
    // mismatch must leave both variables alone, even the text that has a matching type further on.
    rec.word(word).text(text, 10);
    auto* d = new Dialog(Rect(0, 0, 30, 8), "Wrong");
    d->insert(new InputLine(Rect(2, 2, 20, 3), 10));
    d->selectFirst();
    term.type("typed").keys("Enter");
    app.executeDialog(d, &rec);
    EXPECT_TRUE(rec.mismatch());
    EXPECT_EQ(word, 7);
    EXPECT_EQ(text, "kept");
}

TEST_F(DialogTest, AModelessDialogClosesByItsCloseIconAndIgnoresEsc) {
    auto* d = new Dialog(Rect(5, 3, 29, 18), "Calculator");
    d->insert(new InputLine(Rect(2, 2, 20, 3), 10));
    d->selectFirst();
    ASSERT_EQ(app.insertWindow(d), d);
    bool stillThere = false;
    // The dialog's bounds count from the desktop, which starts one row down the screen, while
    // clicks take screen positions: hence 3 + 1 for the row. Column 3 of the frame is the close
    // icon.
    term.keys("Esc").then([&] { stillThere = app.desktop->indexOf(d) >= 0; }).click({5 + 3, 3 + 1});
    app.run();
    EXPECT_TRUE(stillThere);
    // The search goes by type over what is left on the desktop, so it does not depend on d after
    // the close.
    for (View* v : app.desktop->subviews()) EXPECT_EQ(dynamic_cast<Dialog*>(v), nullptr);
}

}  // namespace
