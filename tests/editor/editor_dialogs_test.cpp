// The standard editor prompt on a headless 80x25 screen: message boxes code by code, the find
// and replace dialogs with their records, the placement of the replacement question, and the
// save-as file dialog.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "editor/commands.h"
#include "editor/editor_dialogs.h"
#include "editor/editor_prompt.h"
#include "editor/search_state.h"
#include "platform/button.h"
#include "platform/check_boxes.h"
#include "platform/desktop.h"
#include "platform/dialog.h"
#include "platform/frame.h"
#include "platform/headless_backend.h"
#include "platform/history.h"
#include "platform/input_line.h"
#include "platform/label.h"
#include "platform/program.h"

#include "../support/temp_dir.h"

namespace {

using namespace editor;
using platform::Rect;

// Runs real dialogs on an in-memory screen. A prompt does not return until it is answered, so keys
// and screen captures are queued first and played back while it runs. The history lists are global
// and are cleared on both sides of a test, so that entries do not pass from one to another.
class PromptTest : public ::testing::Test {
protected:
    void SetUp() override { platform::historyClear(); }
    void TearDown() override { platform::historyClear(); }
    // The rows of the screen as text, while the prompt runs: captured at the first wait.
    void captureScreen() {
        // Has to be queued before the keys that close the box, because the steps run in order and
        // the box is gone after Enter.
        term.then([this] { screen = term.screenText(); });
    }
    bool shown(std::string_view text) const { return screen.find(text) != std::string::npos; }
    // The screen rows that hold text.
    std::vector<int> rowsWith(std::string_view text) const {
        std::vector<int> rows;
        // The row count matches the 80 by 25 terminal declared below; change both together.
        for (int y = 0; y < 25; ++y)
            if (term.rowText(y).find(text) != std::string::npos) rows.push_back(y);
        return rows;
    }

    // Declared before the program, which refers to it: it is built first and destroyed last.
    platform::HeadlessBackend term{{80, 25}};
    platform::Program app{term};
    std::string screen;
};

TEST_F(PromptTest, MessageBoxesCodeByCode) {
    struct Case {
        std::uint16_t code;
        bool withName;
        std::vector<std::string> texts;  // on the screen while the box runs
        // Enter without any Tab presses the button that has the focus at the start, so this also
        // pins down which answer is the default.
        std::uint16_t onEnter;           // the first button
    } cases[] = {
        {promptOutOfMemory, false, {"Error", "Not enough memory for", " O"}, cmdOK},
        {promptReadError, true, {"Error", "Error reading file /d/a.txt."}, cmdOK},
        {promptWriteError, true, {"Error", "Error writing file /d/a.txt."}, cmdOK},
        {promptCreateError, true, {"Error", "Error creating file /d/a.txt."}, cmdOK},
        {promptSaveModified,
         true,
         {"Information", "/d/a.txt has been modified. Save?", "Yes", "No", "Cancel"},
         cmdYes},
        {promptSaveUntitled,
         false,
         {"Information", "Save untitled file?", "Yes", "No", "Cancel"},
         cmdYes},
        {promptSearchFailed, false, {"Error", "Search string not found."}, cmdOK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        std::string name = "/d/a.txt";
        captureScreen();
        term.keys("Enter");
        // The third argument of the prompt is untyped and depends on the code: here it is the file
        // name, or null for messages that do not mention one.
        EXPECT_EQ(standardEditorPrompt(c.code, c.withName ? &name : nullptr), c.onEnter);
        for (const std::string& t : c.texts) EXPECT_TRUE(shown(t)) << t << "\n" << screen;
        // Esc answers cmdCancel.
        term.keys("Esc");
        // The same box runs a second time, since Enter has already closed the first. Esc gives
        // cmdCancel even for boxes whose only button is OK.
        EXPECT_EQ(standardEditorPrompt(c.code, c.withName ? &name : nullptr), cmdCancel);
        // The message boxes read the name but must not change it.
        EXPECT_EQ(name, "/d/a.txt");
    }
}

TEST_F(PromptTest, TheSaveQuestionsAnswerYesNoAndCancel) {
    std::string name = "/d/a.txt";
    // Each Tab moves one button to the right, from Yes to No to Cancel, while Alt+N chooses No
    // directly by its marked letter.
    for (auto [keys, answer] : {std::pair{"Enter", cmdYes}, std::pair{"Tab Enter", cmdNo},
                                std::pair{"Tab Tab Enter", cmdCancel}, std::pair{"Alt+N", cmdNo}}) {
        SCOPED_TRACE(keys);
        term.keys(keys);
        EXPECT_EQ(standardEditorPrompt(promptSaveModified, &name), answer);
    }
}

TEST_F(PromptTest, OtherCodesAndNoApplicationAnswerCancel) {
    // No keys are queued, so these codes have to be answered without opening a box that would wait
    // for one.
    EXPECT_EQ(standardEditorPrompt(11, nullptr), cmdCancel);
    EXPECT_EQ(standardEditorPrompt(0xFFFF, nullptr), cmdCancel);
    EXPECT_TRUE(term.scriptDone());
}

// Geometry of a dialog's controls, in insertion order, after the frame.
struct Control {
    const char* kind;
    Rect bounds;
    // The meaning depends on the kind: the maximum length of an input line, the list number of a
    // history button, the items of the check boxes with a bar after each, or a button's title,
    // command and default mark.
    std::string text;
};

std::vector<Control> controlsOf(platform::Dialog& d) {
    std::vector<Control> out;
    for (platform::View* v : d.subviews()) {
        // The frame belongs to the dialog itself and is left out, so index 0 in the result is
        // subview 1 of the dialog.
        if (v == d.frame) continue;
        Rect b = v->getBounds();
        if (auto* i = dynamic_cast<platform::InputLine*>(v)) {
            out.push_back({"input", b, std::to_string(i->maxLength)});
        } else if (auto* l = dynamic_cast<platform::Label*>(v)) {
            out.push_back({"label", b, l->text});
        } else if (auto* h = dynamic_cast<platform::HistoryButton*>(v)) {
            out.push_back({"history", b, std::to_string(h->historyId)});
        } else if (auto* c = dynamic_cast<platform::CheckBoxes*>(v)) {
            std::string items;
            for (const std::string& s : c->items) items += s + "|";
            out.push_back({"checks", b, items});
        } else if (auto* k = dynamic_cast<platform::Button*>(v)) {
            out.push_back({"button", b,
                           k->title + " " + std::to_string(k->command) +
                               ((k->flags & platform::buttonDefault) ? " default" : "")});
        } else {
            // A control of an unexpected kind is still listed, so it makes the comparison fail and
            // does not slip through.
            out.push_back({"other", b, ""});
        }
    }
    return out;
}

void expectControls(platform::Dialog& d, const std::vector<Control>& expected) {
    std::vector<Control> got = controlsOf(d);
    // The sizes have to agree before the loop indexes both lists. A failed ASSERT leaves this
    // helper but not the test that called it, so the caller goes on to its remaining checks and
    // the delete.
    ASSERT_EQ(got.size(), expected.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_STREQ(got[i].kind, expected[i].kind);
        EXPECT_EQ(got[i].bounds, expected[i].bounds);
        EXPECT_EQ(got[i].text, expected[i].text);
    }
}

TEST_F(PromptTest, TheFindDialogsLayout) {
    // The dialog is examined without being run or inserted anywhere, so the test owns it and
    // deletes it at the end.
    platform::Dialog* d = createFindDialog();
    EXPECT_EQ(d->size, (platform::Point{38, 12}));
    EXPECT_EQ(d->title, "Find");
    // Comparing with the whole constant requires all of its bits; a plain truth test would be
    // content with one of them.
    EXPECT_EQ(d->options & platform::optionCentered, platform::optionCentered);
    // The order is part of the check, as it is the order in which the controls were inserted. In a
    // button's text the number is its command: 10 for OK and 11 for Cancel. Tildes enclose the
    // letter that works as the shortcut.
    expectControls(*d, {
                           {"input", {3, 3, 32, 4}, "80"},
                           {"label", {2, 2, 15, 3}, "~T~ext to find"},
                           {"history", {32, 3, 35, 4}, "10"},
                           {"checks", {3, 5, 35, 7}, "~C~ase sensitive|~W~hole words only|"},
                           {"button", {14, 9, 24, 11}, "O~K~ 10 default"},
                           {"button", {26, 9, 36, 11}, "Cancel 11"},
                       });
    EXPECT_NE(dynamic_cast<platform::InputLine*>(d->current), nullptr);
    delete d;
}

TEST_F(PromptTest, TheReplaceDialogsLayout) {
    platform::Dialog* d = createReplaceDialog();
    EXPECT_EQ(d->size, (platform::Point{40, 16}));
    EXPECT_EQ(d->title, "Replace");
    EXPECT_EQ(d->options & platform::optionCentered, platform::optionCentered);
    expectControls(*d,
                   {
                       {"input", {3, 3, 34, 4}, "80"},
                       {"label", {2, 2, 15, 3}, "~T~ext to find"},
                       {"history", {34, 3, 37, 4}, "10"},
                       {"input", {3, 6, 34, 7}, "80"},
                       {"label", {2, 5, 12, 6}, "~N~ew text"},
                       {"history", {34, 6, 37, 7}, "11"},
                       {"checks",
                        {3, 8, 37, 12},
                        "~C~ase sensitive|~W~hole words only|~P~rompt on replace|~R~eplace all|"},
                       {"button", {17, 13, 27, 15}, "O~K~ 10 default"},
                       {"button", {28, 13, 38, 15}, "Cancel 11"},
                   });
    // There are two input lines here, so the test compares with one particular subview; checking
    // the type alone would also accept the second line.
    EXPECT_EQ(d->current, d->subviews()[1]);  // the first input line, behind the frame
    delete d;
}

TEST_F(PromptTest, TheFindDialogChangesOnlyTheBitsItShows) {
    // Two bits are set that this dialog has no box for. Alt+W adds 0x0002, and 0x0104 becomes
    // 0x0106 with the other bits intact. Writing back just the two boxes would lose the caller's
    // remaining options.
    FindDialogData data{"", 0x0104};
    captureScreen();
    term.type("foo").keys("Alt+W Enter");
    EXPECT_EQ(standardEditorPrompt(promptFind, &data), cmdOK);
    EXPECT_EQ(data.options, 0x0106);
    EXPECT_EQ(data.searchText, "foo");
    // Both boxes showed empty.
    EXPECT_TRUE(shown("[ ] Case sensitive")) << screen;
    EXPECT_TRUE(shown("[ ] Whole words only")) << screen;
    // The text went into history list 10, which the replace dialog shares.
    ASSERT_FALSE(platform::historyList(historyFindText).empty());
    EXPECT_EQ(platform::historyList(historyFindText).front(), "foo");
}

TEST_F(PromptTest, EscLeavesTheRecordAsItWas) {
    FindDialogData find{"old", 0x0104};
    // The typed text and the ticked box live in the dialog's controls and reach the record on
    // acceptance, so Esc drops both. The history list stays empty for the same reason.
    term.type("new").keys("Alt+C Esc");
    EXPECT_EQ(standardEditorPrompt(promptFind, &find), cmdCancel);
    EXPECT_EQ(find.searchText, "old");
    EXPECT_EQ(find.options, 0x0104);
    EXPECT_TRUE(platform::historyList(historyFindText).empty());

    ReplaceDialogData replace{"a", "b", 0x0104};
    // Both lines and a box are changed before Esc, so a partial write to any field of the record
    // would show.
    term.type("x").keys("Tab").type("y").keys("Alt+R Esc");
    EXPECT_EQ(standardEditorPrompt(promptReplace, &replace), cmdCancel);
    EXPECT_EQ(replace.searchText, "a");
    EXPECT_EQ(replace.newText, "b");
    EXPECT_EQ(replace.options, 0x0104);
}

TEST_F(PromptTest, TheReplaceDialogFillsItsRecord) {
    // The low four bits are the boxes from top to bottom: 1, 2, 4 and 8. Starting from 0x0104,
    // Alt+R sets 8, Alt+P clears 4 and Alt+C sets 1, which gives 0x0109; bit 0x0100 has no box and
    // stays.
    ReplaceDialogData data{"old", "", 0x0104};
    captureScreen();
    // Gaining the focus selects a line's text, so typing replaces it.
    term.type("find").keys("Tab").type("new").keys("Alt+R Alt+P Alt+C Enter");
    EXPECT_EQ(standardEditorPrompt(promptReplace, &data), cmdOK);
    EXPECT_EQ(data.searchText, "find");
    EXPECT_EQ(data.newText, "new");
    EXPECT_EQ(data.options, 0x0109);
    EXPECT_TRUE(shown("[ ] Case sensitive")) << screen;
    // The capture was queued ahead of the typing, so it shows the boxes as the record filled them
    // and not as the keys left them.
    EXPECT_TRUE(shown("[X] Prompt on replace")) << screen;
    EXPECT_TRUE(shown("[ ] Replace all")) << screen;
    EXPECT_EQ(platform::historyList(historyReplaceText).front(), "new");
}

TEST_F(PromptTest, AnInputLineTakesAtMost80Characters) {
    FindDialogData data{"", 0};
    // Of the hundred characters the first eighty are kept and the rest are dropped; the full line
    // does not stop Enter from accepting.
    term.type(std::string(100, 'q')).keys("Enter");
    EXPECT_EQ(standardEditorPrompt(promptFind, &data), cmdOK);
    EXPECT_EQ(data.searchText, std::string(80, 'q'));
}

TEST(ReplaceQuestion, StandsAtTheTopUnlessTheCursorIsNearIt) {
    struct Case {
        platform::Point origin, size;
        int cursorLine;
        Rect expected;
    } cases[] = {
        {{0, 1}, {80, 23}, 11, {20, 1, 60, 8}},   {{0, 1}, {80, 23}, 24, {20, 1, 60, 8}},
        {{0, 1}, {80, 23}, 10, {20, 14, 60, 21}}, {{0, 1}, {80, 23}, 0, {20, 14, 60, 21}},
        {{0, 1}, {80, 23}, -3, {20, 14, 60, 21}}, {{0, 1}, {100, 40}, 10, {30, 31, 70, 38}},
        {{0, 1}, {39, 23}, 11, {0, 1, 40, 8}},  // (39 - 40) / 2 truncates to 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cursorLine);
        EXPECT_EQ(replaceConfirmBounds(c.origin, c.size, c.cursorLine), c.expected);
    }
}

TEST_F(PromptTest, TheReplacementQuestionOnTheScreen) {
    struct Case {
        std::int16_t line;
        // Bounds 1 to 8 of the test above appear as screen rows 2 to 8: the box is drawn one row
        // lower than its bounds say, and the lower bound is exclusive.
        int firstRow, lastRow;  // screen rows of the box
        const char* keys;
        std::uint16_t answer;
    } cases[] = {
        {11, 2, 8, "Enter", cmdYes},
        {10, 15, 21, "Alt+N", cmdNo},
        {0, 15, 21, "Esc", cmdCancel},
        {22, 2, 8, "Tab Tab Enter", cmdCancel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        std::vector<int> rows;
        // The lambdas hold references to variables of this iteration. That works because they run
        // inside the prompt call below, before those variables go out of scope.
        term.then([&] { rows = rowsWith("Replace this occurence?"); });
        std::vector<int> top, bottom;
        term.then([&] {
            top = rowsWith("Information");
            bottom = rowsWith(" Yes ");
        });
        term.keys(c.keys);
        // The cursor position travels packed in the argument that carries a name or a record for
        // other codes.
        EXPECT_EQ(standardEditorPrompt(promptReplaceConfirm, packScreenPosition(30, c.line)),
                  c.answer);
        // Exactly one match is needed before rows[0] is read; an empty vector would have no first
        // element.
        ASSERT_EQ(rows.size(), 1u);
        // The question has to lie strictly between the upper and the lower border.
        EXPECT_GT(rows[0], c.firstRow);
        EXPECT_LT(rows[0], c.lastRow);
        ASSERT_EQ(top.size(), 1u);
        EXPECT_EQ(top[0], c.firstRow);  // the frame's title line
        ASSERT_EQ(bottom.size(), 1u);
        EXPECT_EQ(bottom[0], c.lastRow - 2);  // buttons three rows above the bottom edge
        // The frame, in the dialog's colour, runs from column 20 to column 59.
        EXPECT_EQ(term.cell(20, c.firstRow).attr, 0x7F);
        EXPECT_EQ(term.cell(59, c.lastRow).attr, 0x7F);
        // Column 19 lies just outside the left border, so a different colour there shows that the
        // box does not begin further left.
        EXPECT_NE(term.cell(19, c.firstRow).attr, 0x7F);
    }
}

// Adds a real temporary directory, so that the file dialog has an existing place to start from.
class SaveAsTest : public PromptTest {
protected:
    test_support::TempDir scratch;
    // Formed from scratch, so it has to be declared after it.
    std::string dir = scratch.string();
};

TEST_F(SaveAsTest, AnAcceptedNameComesBackAsAFullPath) {
    std::string fileName;
    captureScreen();
    // Nothing here creates "sub", yet the path comes back with "sub/.." folded away.
    term.type(dir + "/sub/../new.txt").keys("Enter");
    // The file dialog answers with its own accept command, so a caller that tests for cmdOK would
    // take an accepted name for a refusal.
    EXPECT_EQ(standardEditorPrompt(promptSaveAs, &fileName), platform::cmdFileDialogAccept);
    EXPECT_EQ(fileName, dir + "/new.txt");
    EXPECT_TRUE(shown("Save file as")) << screen;
    EXPECT_TRUE(shown("Name")) << screen;
    EXPECT_EQ(platform::historyList(historySaveAsName).size(), 1u);
}

TEST_F(SaveAsTest, CancelLeavesTheNameAsItWas) {
    std::string fileName = dir + "/old.txt";
    // The name typed over the old one is dropped with the dialog; the caller's string changes on
    // acceptance only.
    term.type("other.txt").keys("Esc");
    EXPECT_EQ(standardEditorPrompt(promptSaveAs, &fileName), cmdCancel);
    EXPECT_EQ(fileName, dir + "/old.txt");
}

TEST_F(SaveAsTest, ALongNameIsNeverCut) {
    // The last part alone is 204 characters, far past the 80 that the find dialog's line takes.
    // Enter accepts it unedited, so any cut made while the dialog was filled or read would show up
    // in the result.
    std::string fileName = dir + "/" + std::string(200, 'n') + ".txt";
    term.keys("Enter");
    EXPECT_EQ(standardEditorPrompt(promptSaveAs, &fileName), platform::cmdFileDialogAccept);
    EXPECT_EQ(fileName, dir + "/" + std::string(200, 'n') + ".txt");
}

}  // namespace
