// The whole application on the headless terminal, driven by keys and the mouse as a user would.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "app/commands.h"
#include "app/editor_application.h"
#include "calculator/calculator_dialog.h"
#include "editor/search_state.h"
#include "platform/desktop.h"
#include "platform/headless_backend.h"
#include "platform/keys.h"

#include "../support/file_helpers.h"
#include "app_fixture.h"

namespace fs = std::filesystem;
using namespace platform;
using app::EditorApplication;
using editor::EditorWindow;

namespace {

using test_support::readFile;
using test_support::writeFile;

// Adds two read-only probes to the shared fixture: one counts windows by their type, the other
// reads the colours on the drawn screen.
struct App : app_test::HeadlessApp {
    int calculators() const {
        int n = 0;
        // The type decides, not the title, so other windows in the list are passed over by the
        // null result of the cast.
        for (Window* w : app->windowsFrontToBack())
            if (dynamic_cast<calculator::CalculatorDialog*>(w)) ++n;
        return n;
    }
    // The attribute of the first cell of `text` on row y, or -1 when the row lacks it.
    int attrOf(int y, std::string_view text) const {
        // The row is built from one byte per cell, so a position found in the string is also the
        // screen column. rowText gives UTF-8, where a glyph such as a frame line takes several
        // bytes and would shift the position.
        std::string row;
        for (int x = 0; x < 80; ++x) row += static_cast<char>(term.byteAt(x, y));
        auto at = row.find(text);
        return at == std::string::npos ? -1 : term.cell(static_cast<int>(at), y).attr;
    }
};

TEST_F(App, StartsWithNoWindowAndTheEditingCommandsGreyed) {
    run();
    EXPECT_TRUE(editors().empty());
    // The clipboard window exists from the start but is hidden, and editors() does not count it.
    ASSERT_NE(app->clipboardWindow, nullptr);
    EXPECT_FALSE(app->clipboardWindow->getState(stateVisible));
    using namespace app;
    using Commands = std::initializer_list<std::uint16_t>;
    // These commands need a window to act on, so with an empty desktop each must be disabled.
    for (std::uint16_t cmd :
         Commands{cmdCut, cmdCopy, cmdPaste, cmdUndo, cmdClear, cmdSave, cmdSaveAs, cmdFind,
                  cmdReplace, cmdSearchAgain, cmdClose, cmdZoom, cmdResize, cmdNext, cmdPrev})
        EXPECT_FALSE(View::commandEnabled(cmd)) << cmd;
    // These work with no editor open and must stay enabled.
    for (std::uint16_t cmd :
         Commands{cmdNew, cmdOpen, cmdSaveAll, cmdChangeDir, cmdDosShell, cmdQuit, cmdTile,
                  cmdCascade, cmdCloseAll, cmdCalculator, cmdShowClipboard})
        EXPECT_TRUE(View::commandEnabled(cmd)) << cmd;
    // Row 24 is the last of the 25 rows, the status line. Greyed items have attribute 0x78, and
    // since attrOf gives -1 for a text that is not there, each equality also proves that the item
    // is drawn.
    EXPECT_EQ(attrOf(24, "F2 Save"), 0x78);
    EXPECT_EQ(attrOf(24, "Alt-F3 Close"), 0x78);
    EXPECT_EQ(attrOf(24, "F5 Zoom"), 0x78);
    EXPECT_EQ(attrOf(24, "F6 Next"), 0x78);
    EXPECT_NE(attrOf(24, "F3 Open"), 0x78);
    // The File menu shows Save greyed and New available.
    term.keys("Alt+F")
        .then([&] {
            // The callback runs at its place in the key script, while the menu is still open;
            // after Esc there would be nothing left to look at.
            EXPECT_TRUE(shows("Save all"));
            int y = -1;
            for (int r = 1; r < 15; ++r)
                if (term.rowText(r).find("Save as") != std::string::npos) y = r;
            // A failed ASSERT leaves only the callback, so the script still goes on to Esc and
            // closes the menu.
            ASSERT_GE(y, 0);
            // The mask keeps the foreground colour alone: 8 is the dark grey of a disabled item,
            // whatever the background.
            EXPECT_EQ(attrOf(y, "Save as") & 0x0F, 0x08);
        })
        .keys("Esc");
    run();
}

TEST_F(App, NewTwiceGivesTwoUntitledWindowsOverTheWholeDesktop) {
    term.keys("Alt+F N Alt+F N");
    run();
    auto w = editors();
    ASSERT_EQ(w.size(), 2u);
    for (EditorWindow* e : w) {
        EXPECT_EQ(e->getBounds(), app->desktop->getExtent());
        EXPECT_EQ(e->getTitle(80), "Untitled");
    }
    // editors() lists the windows front to back, so the first entry is the one that has the focus.
    EXPECT_EQ(app->desktop->current, w[0]);
    EXPECT_TRUE(shows("Untitled"));
    for (std::uint16_t cmd : {std::uint16_t{editor::cmdSave}, std::uint16_t{editor::cmdSaveAs},
                              std::uint16_t{platform::cmdClose}, std::uint16_t{platform::cmdNext}})
        EXPECT_TRUE(View::commandEnabled(cmd)) << cmd;
}

TEST_F(App, OpenCancelledChangesNothingAndAMissingFileOpensNoWindow) {
    term.keys("F3").then([&] { EXPECT_TRUE(shows("Open file")); }).keys("Esc");
    run();
    EXPECT_TRUE(editors().empty());
    EXPECT_FALSE(shows("Open file"));

    std::string missing = (dir / "missing.txt").string();
    // The error box waits for a key, so the text is checked before the second Enter dismisses it.
    term.keys("F3")
        .type(missing)
        .keys("Enter")
        .then([&] { EXPECT_TRUE(shows("Error reading file")) << term.screenText(); })
        .keys("Enter");
    run();
    EXPECT_TRUE(editors().empty());
}

TEST_F(App, TheLimitIs65520BytesAsHeld) {
    // Each line is 58 characters and CR LF, 60 bytes, and 1092 of them make exactly 65520. The
    // fill with 'y' after the loop therefore adds nothing here; it would matter if the line length
    // were changed. The lines end in CR LF because LF alone is widened when loaded and would count
    // for more than its size on disk.
    std::string full;
    while (full.size() + 60 <= 65520) full += std::string(58, 'x') + "\r\n";
    full += std::string(65520 - full.size(), 'y');
    writeFile(dir / "FULL.TXT", full);
    writeFile(dir / "OVER.TXT", full + "z");
    term.keys("F3").type((dir / "FULL.TXT").string()).keys("Enter");
    run();
    ASSERT_EQ(editors().size(), 1u);
    EXPECT_EQ(editors()[0]->documentEditor->textLength, 65520);
    // One byte more, 65521, is refused, and the window opened before must remain the only one.
    term.keys("F3")
        .type((dir / "OVER.TXT").string())
        .keys("Enter")
        .then([&] { EXPECT_TRUE(shows("Not enough memory")) << term.screenText(); })
        .keys("Enter");
    run();
    EXPECT_EQ(editors().size(), 1u);
}

TEST_F(App, TypingAndSavingAnUntitledWindowThroughSaveAs) {
    std::string path = (dir / "notes.txt").string();
    // F2 on a text without a name leads to the Save as dialog, which then takes the path.
    term.keys("Alt+F N")
        .type("hello")
        .keys("Enter")
        .type("world")
        .keys("F2")
        .then([&] { EXPECT_TRUE(shows("Save file as")) << term.screenText(); })
        .type(path)
        .keys("Enter");
    run();
    // Enter is written as CR LF, and no line end is added after the last line. In a UTF-8 locale a
    // new text gets LF alone, so this expectation depends on the locale.
    EXPECT_EQ(readFile(path), "hello\r\nworld");
    ASSERT_EQ(editors().size(), 1u);
    EXPECT_EQ(editors()[0]->getTitle(80), path);
    EXPECT_FALSE(editors()[0]->documentEditor->modified);
    EXPECT_TRUE(shows("notes.txt"));
}

TEST_F(App, NamesHoldingWildcardCharactersOpenAndSaveAsThemselves) {
    writeFile(dir / "a[1].txt", "from a\r\n");
    writeFile(dir / "b[1].txt", "old b\r\n");
    // Read as a pattern, a[1].txt would match this file and not the one that bears the name, so
    // opening the wrong one shows in the title and the text.
    writeFile(dir / "a1.txt", "a pattern would take me\r\n");
    term.keys("F3").type("a[1].txt").keys("Enter");
    run();
    ASSERT_EQ(editors().size(), 1u);
    EXPECT_EQ(editors()[0]->getTitle(80), (dir / "a[1].txt").string());
    term.type("X").keys("Alt+F A").type("b[1].txt").keys("Enter");
    run();
    EXPECT_EQ(readFile(dir / "b[1].txt"), "Xfrom a\r\n");
    // The typed X went only to the new name; Save as leaves the file it came from as it was.
    EXPECT_EQ(readFile(dir / "a[1].txt"), "from a\r\n");
    EXPECT_EQ(editors()[0]->getTitle(80), (dir / "b[1].txt").string());
    EXPECT_FALSE(editors()[0]->documentEditor->modified);
}

TEST_F(App, TheIndicatorShowsLineColumnAndTheModifiedMark) {
    term.keys("Alt+F N");
    run();
    // The indicator sits in the bottom frame line: screen row 23, columns 2 to 15.
    EXPECT_EQ(term.byteAt(2 + 7, 23), ':');
    EXPECT_EQ(term.byteAt(2 + 6, 23), '1');
    EXPECT_EQ(term.byteAt(2 + 8, 23), '1');
    // An unmodified text leaves the frame's double line visible where the mark would be.
    EXPECT_EQ(term.byteAt(2 + 0, 23), 0xCD);
    term.type("ab").keys("Enter").type("c");
    run();
    EXPECT_EQ(term.byteAt(2 + 0, 23), 0x0F);  // the sun glyph: modified
    EXPECT_EQ(term.byteAt(2 + 6, 23), '2');
    EXPECT_EQ(term.byteAt(2 + 8, 23), '2');
    EXPECT_EQ(term.cell(2 + 7, 23).attr, 0x1F);
}

TEST_F(App, QuittingAsksEachModifiedWindowFrontToBack) {
    term.keys("Alt+F N").type("first").keys("Alt+F N").type("second");
    run();
    auto w = editors();
    ASSERT_EQ(w.size(), 2u);
    // The front window answers No, the one behind Cancel: the program keeps running.
    term.keys("Alt+X")
        .then([&] { EXPECT_TRUE(shows("Save untitled file?")); })
        .keys("N")
        .then([&] { EXPECT_TRUE(shows("Save untitled file?")); })
        .keys("Esc");
    run();
    EXPECT_EQ(editors().size(), 2u);
    // No drops the changes of the front window by clearing its flag, and that stays so although
    // Cancel then stops the quitting. This is why closing it below raises no question.
    EXPECT_FALSE(w[0]->documentEditor->modified);
    EXPECT_TRUE(w[1]->documentEditor->modified);
    // Closing the first later asks nothing.
    term.keys("Alt+F3");
    run();
    EXPECT_EQ(editors().size(), 1u);
    EXPECT_FALSE(shows("Save untitled file?"));
}

TEST_F(App, TheClipboardWindowHidesOnCloseAndComesBackWithItsText) {
    // Shift+Home selects back to the start of the line, Ctrl+Ins copies the block, and the Edit
    // menu brings up the clipboard window.
    term.keys("Alt+F N").type("abc").keys("Shift+Home Ctrl+Ins Alt+E S");
    run();
    ASSERT_TRUE(app->clipboardWindow->getState(stateVisible));
    EXPECT_EQ(app->desktop->current, app->clipboardWindow);
    EXPECT_TRUE(shows("Clipboard"));
    EXPECT_TRUE(shows("abc"));
    EXPECT_TRUE(View::commandEnabled(editor::cmdSaveAs));
    term.keys("Alt+F3");
    run();
    // Closing only hides this window: the pointer stays usable and the text is kept, as the length
    // of 3 at the end shows.
    EXPECT_FALSE(app->clipboardWindow->getState(stateVisible));
    EXPECT_FALSE(shows("Clipboard"));
    term.keys("Alt+E S");
    run();
    EXPECT_TRUE(app->clipboardWindow->getState(stateVisible));
    EXPECT_EQ(app->desktop->current, app->clipboardWindow);
    EXPECT_EQ(app->clipboardWindow->documentEditor->textLength, 3);
}

TEST_F(App, KeysWithoutTextStillIssueTheirCommands) {
    // Ctrl+F5 has no status-line text and Alt+Backspace no menu key text; both work.
    term.keys("Alt+F N").type("abc").keys("Alt+Backspace");
    run();
    ASSERT_EQ(editors().size(), 1u);
    // The three typed letters are undone by a single command, as one change.
    EXPECT_EQ(editors()[0]->documentEditor->textLength, 0);
    term.keys("Ctrl+F5 Shift+Left Shift+Left Shift+Up Enter");
    run();
    Rect b = editors()[0]->getBounds();
    // The window began at 80 by 23, the screen less the menu bar and the status line. Two steps
    // left and one up give 78 by 22, and Enter accepts the new size.
    EXPECT_EQ(b.width(), 78);
    EXPECT_EQ(b.height(), 22);
}

TEST_F(App, CalculatorChosenTwiceGivesTwoCalculators) {
    // Choosing the command again must open another calculator, not bring the first to the front.
    term.keys("Alt+W L Alt+W L");
    run();
    EXPECT_EQ(calculators(), 2);
    EXPECT_TRUE(shows("Calculator"));
}

TEST_F(App, SaveAllAndCloseAllVisitEveryWindow) {
    writeFile(dir / "a.txt", "A");
    writeFile(dir / "b.txt", "B");
    term.keys("F3")
        .type((dir / "a.txt").string())
        .keys("Enter")
        .type("1")
        .keys("F3")
        .type((dir / "b.txt").string())
        .keys("Enter")
        .type("2");
    run();
    ASSERT_EQ(editors().size(), 2u);
    // Both texts have names and their files are unchanged on disk, so saving needs no answers in
    // the script.
    term.keys("Alt+F L");
    run();
    // The cursor of a loaded file starts in front of its text, so the typed digit comes first.
    EXPECT_EQ(readFile(dir / "a.txt"), "1A");
    EXPECT_EQ(readFile(dir / "b.txt"), "2B");
    // Everything has just been saved, so closing all windows asks nothing either.
    term.keys("Alt+W O");
    run();
    EXPECT_TRUE(editors().empty());
    // Close all must also leave the clipboard window in existence and hidden.
    EXPECT_FALSE(app->clipboardWindow->getState(stateVisible));
}

}  // namespace
