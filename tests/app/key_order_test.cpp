// Keys that arrive in one read of the terminal keep their order: a command issued by a key of
// the menu bar or the status line acts before the keys behind it.
#include <gtest/gtest.h>

#include <string>

#include "../editor/editor_support.h"
#include "../support/file_helpers.h"
#include "app_fixture.h"
#include "platform/desktop.h"

namespace {

using test_support::readFile;
using test_support::writeFile;

struct Case {
    const char* name;
    const char* before;    // keys delivered one at a time
    const char* together;  // keys delivered in one read
    const char* after;     // one at a time again
    const char* text;      // the text then
    bool modified;
    const char* onDisk;  // f.txt then
};

// GoogleTest finds this by argument-dependent lookup; without it a failing case would be printed
// as raw bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// Each row gives a different result if a later key overtakes the command. In SaveThenTyping, F2
// must write "1abcdef" before x and y make the text "1xyabcdef"; overtaken, they would be on disk
// too. In MenuThenTyping the menu cuts the selected f, x replaces it at the end, and the paste at
// Home gives "fabcdex".
const Case cases[] = {
    {"CopyThenEndThenPaste", "Shift+Right Shift+Right", "Ctrl+Ins End", "Shift+Ins", "abcdefab",
     true, "abcdef"},
    {"CopyEndAndPasteInOneRead", "Shift+Right Shift+Right", "Ctrl+Ins End Shift+Ins", "",
     "abcdefab", true, "abcdef"},
    {"PasteThenHome", "Shift+Right Shift+Right Ctrl+Ins End", "Shift+Ins Home", "", "abcdefab",
     true, "abcdef"},
    {"CutThenShiftLeft", "End Shift+Left Shift+Left", "Shift+Del Shift+Left", "", "abcd", true,
     "abcdef"},
    {"UndoThenLeft", "X Y", "Alt+Backspace Left", "", "abcdef", true, "abcdef"},
    {"SaveThenTyping", "1", "F2 x y", "", "1xyabcdef", true, "1abcdef"},
    {"EditorPrefixesKeepTheirOrder", "Shift+Right Shift+Right", "Ctrl+K K End Ctrl+K C", "",
     "abcdefab", true, "abcdef"},
    {"MenuThenTyping", "End Shift+Left", "Alt+E T x", "Home Shift+Ins", "fabcdex", true, "abcdef"},
};

class KeyOrder : public ::testing::TestWithParam<Case>, protected app_test::AppSession {};

TEST_P(KeyOrder, ACommandActsBeforeTheKeysBehindIt) {
    const Case& c = GetParam();
    writeFile(dir / "f.txt", "abcdef");
    ASSERT_NE(app->openEditor((dir / "f.txt").string(), true), nullptr);
    // This only scripts the keys; they are played when the application runs.
    term.keys(c.before).together(c.together).keys(c.after);
    app->run();
    // The cast gives null if the current window is no editor, and the ASSERT then stops before w
    // is used.
    auto* w = dynamic_cast<editor::EditorWindow*>(app->desktop->current);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(editor_test::textOf(*w->documentEditor), c.text);
    EXPECT_EQ(w->documentEditor->modified, c.modified);
    EXPECT_EQ(readFile(dir / "f.txt"), c.onDisk);
}

// The row's name becomes part of the test's name, so it must be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(App, KeyOrder, ::testing::ValuesIn(cases),
                         [](const auto& test) { return std::string(test.param.name); });

// The same rule when the command opens a dialog: q and z must land in its name line. Had they
// overtaken F3, the editor would hold "1qzabcdef".
TEST(KeyOrderDialog, OpenThenTypingGoesIntoTheDialog) {
    app_test::AppSession s;
    writeFile(s.dir / "f.txt", "abcdef");
    ASSERT_NE(s.app->openEditor((s.dir / "f.txt").string(), true), nullptr);
    std::string dialog;
    // The screen is copied while the dialog is still up, since the Esc that follows closes it.
    s.term.keys("1").together("F3 q z").then([&] { dialog = s.term.screenText(); }).keys("Esc");
    s.app->run();
    EXPECT_NE(dialog.find("Open file"), std::string::npos);
    EXPECT_NE(dialog.find("qz"), std::string::npos);
    auto* w = dynamic_cast<editor::EditorWindow*>(s.app->desktop->current);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(editor_test::textOf(*w->documentEditor), "1abcdef");
}

}  // namespace
