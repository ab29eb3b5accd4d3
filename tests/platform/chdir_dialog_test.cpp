// The change-directory dialog, run headless on a scratch directory: the tree, moving it by
// keys, mouse and the Chdir button, and OK changing the working directory or refusing.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "../support/utf8_locale.h"
#include "platform/chdir_dialog.h"
#include "platform/commands.h"
#include "platform/file_list.h"
#include "platform/headless_backend.h"
#include "platform/history.h"
#include "platform/input_line.h"
#include "platform/program.h"

#include "../support/temp_dir.h"

using test_support::Utf8LocaleGuard;

using namespace platform;

namespace {

// Each test runs with a fresh scratch directory as the process's working directory. Input is
// queued on `term` before the dialog runs, and the `then` callbacks copy what they need into
// locals while it is open; no test touches the dialog after `run` returns.
class ChDirDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        historyClear();
        base = std::string(lastComponent(root));
        // Must be read before the `chdir` below, or `TearDown` would go back to the scratch
        // directory instead of leaving it.
        saved = currentDirectory();
        dir("one");
        dir("one/inner");
        dir("two");
        ASSERT_EQ(chdir(root.c_str()), 0);
    }
    // Runs before the members are destroyed, so the process has left the scratch directory by the
    // time `scratch` goes.
    void TearDown() override { EXPECT_EQ(chdir(saved.c_str()), 0); }
    // A failed `ASSERT_EQ` returns from this helper only, so the caller carries on with the
    // failure recorded. `mkdir` makes one level, so "one" has to come before "one/inner".
    void dir(const std::string& name) { ASSERT_EQ(mkdir((root + "/" + name).c_str(), 0755), 0); }

    std::uint16_t run(ChDirDialog* d) { return app.executeDialog(d, nullptr); }
    // The tree's rows as drawn, without the blank rows below the last entry.
    std::vector<std::string> treeRows(const ChDirDialog* d) const {
        std::vector<std::string> out;
        Point at = d->tree->makeGlobal({0, 0});
        for (int y = 0; y < d->tree->size.y; ++y) {
            std::string row =
                term.screenText(Rect(at.x, at.y + y, at.x + d->tree->size.x, at.y + y + 1));
            // The end mark has to go first; left in place it would stop the loop below from
            // trimming the padding.
            row.pop_back();  // the '|'
            while (!row.empty() && row.back() == ' ') row.pop_back();
            if (!row.empty()) out.push_back(row);
        }
        return out;
    }
    bool onScreen(const std::string& text) const {
        return term.screenText().find(text) != std::string::npos;
    }
    // The start of the tree for the scratch directory: "/", "tmp", then the directory itself.
    std::vector<std::string> treeTo(std::vector<std::string> below) const {
        // The first three rows are fixed, so this holds only for a scratch directory directly
        // under /tmp. Callers spell out the indentation and branches of the rows in `below`.
        std::vector<std::string> rows{" /", " └─tmp", "   └─" + base};
        for (auto& r : below) rows.push_back(r);
        return rows;
    }

    // Declaration order matters here: `root` takes its path from `scratch`, and `app` is built on
    // `term`.
    test_support::TempDir scratch;
    std::string root = scratch.string();
    std::string base;
    std::string saved;
    HeadlessBackend term{{80, 25}};
    Program app{term};
};

TEST_F(ChDirDialogTest, OkChangesToTheTypedDirectory) {
    auto* d = new ChDirDialog(0, 0);
    std::string lineAtStart;
    // The callback reads the line before the typing, which replaces the initial path. From `root`,
    // "one/inner/.." resolves to `root`/one, while the history keeps the text as typed.
    term.then([&] { lineAtStart = d->dirLine->text(); }).type("one/inner/..").keys("Enter");
    EXPECT_EQ(run(d), cmdOK);
    EXPECT_EQ(lineAtStart, root);
    EXPECT_EQ(currentDirectory(), root + "/one");
    EXPECT_EQ(historyList(0).front(), "one/inner/..");

    // An absolute name works from anywhere.
    term.type(root + "/two").keys("Enter");
    EXPECT_EQ(run(new ChDirDialog(0, 0)), cmdOK);
    EXPECT_EQ(currentDirectory(), root + "/two");
}

TEST_F(ChDirDialogTest, AMissingDirectoryIsRefusedAndTheDialogStays) {
    struct Case {
        const char* what;
        std::string typed;
    };
    // "plain" exists but is a regular file, so existence alone must not be enough. The last name
    // is 256 bytes long, one more than the 255 Linux file systems usually allow in a component.
    const std::vector<Case> cases = {
        {"missing", "missing"},
        {"a file", "plain"},
        {"component too long", std::string(256, 'x')},
    };
    ASSERT_EQ(system(("touch '" + root + "/plain'").c_str()), 0);
    for (const Case& c : cases) {
        auto* d = new ChDirDialog(0, 0);
        bool boxShown = false, stillOpen = false;
        // The first Enter presses OK and raises the error box, the second closes the box. The
        // dialog must then be the modal view again, and Esc ends it with `cmdCancel`.
        term.type(c.typed)
            .keys("Enter")
            .then([&] { boxShown = onScreen("Invalid directory.") && onScreen(" Error "); })
            .keys("Enter")
            .then([&] { stillOpen = app.modalView == d && onScreen("Change Directory"); })
            .keys("Esc");
        EXPECT_EQ(run(d), cmdCancel) << c.what;
        EXPECT_TRUE(boxShown) << c.what;
        EXPECT_TRUE(stillOpen) << c.what;
        EXPECT_EQ(currentDirectory(), root) << c.what;
    }
}

TEST_F(ChDirDialogTest, TheTreeShowsAncestorsAndSubdirectoriesAndMovesByEnterAndDoubleClick) {
    auto* d = new ChDirDialog(0, 0);
    std::vector<std::string> atStart, inOne;
    std::string lineAfterDown;
    term.then([&] { atStart = treeRows(d); })
        .keys("Tab Down")  // the focus starts on the directory itself; Down reaches "one"
        .then([&] { lineAfterDown = d->dirLine->text(); })
        .keys("Enter")
        .then([&] {
            inOne = treeRows(d);
            // Row 4 is "inner", after "/", "tmp", the scratch directory and "one". Column 6 is
            // still in the indentation, so a click there must count for the row too.
            Point inner = d->tree->makeGlobal({6, 4});
            // Two clicks on the same cell make the double click. They are queued from inside the
            // callback because the position is worked out from the open dialog's tree.
            term.click(inner).click(inner).keys("Tab Enter");  // to OK, pressed
        });
    EXPECT_EQ(run(d), cmdOK);
    EXPECT_EQ(atStart, treeTo({"     ├─one", "     └─two"}));
    EXPECT_EQ(lineAfterDown, root + "/one");
    EXPECT_EQ(inOne, treeTo({"     └─one", "       └─inner"}));
    EXPECT_EQ(currentDirectory(), root + "/one/inner");
}

TEST_F(ChDirDialogTest, ChdirMovesTheTreeOnlyAndCancelChangesNothing) {
    auto* d = new ChDirDialog(0, 0);
    std::vector<std::string> moved, afterMissing;
    bool refused = false;
    // Alt+C moves the tree to "two" without closing the dialog. The second Alt+C fails on
    // "nowhere", Enter dismisses the box, and the tree must still show "two".
    term.type("two")
        .keys("Alt+C")
        .then([&] { moved = treeRows(d); })
        .type("nowhere")
        .keys("Alt+C")
        .then([&] { refused = onScreen("Invalid directory."); })
        .keys("Enter")
        .then([&] { afterMissing = treeRows(d); })
        .keys("Esc");
    EXPECT_EQ(run(d), cmdCancel);
    EXPECT_EQ(moved, treeTo({"     └─two"}));
    EXPECT_TRUE(refused);
    EXPECT_EQ(afterMissing, moved);
    EXPECT_EQ(currentDirectory(), root);
}

TEST_F(ChDirDialogTest, AVanishedDirectoryInTheTreeIsRefused) {
    auto* d = new ChDirDialog(0, 0);
    std::vector<std::string> before, after;
    bool refused = false;
    // The directory is removed only after the tree has listed it, so the two Downs still reach the
    // "two" row and Enter meets a name that no longer exists.
    term.then([&] {
            before = treeRows(d);
            rmdir((root + "/two").c_str());
        })
        .keys("Tab Down Down Enter")
        .then([&] { refused = onScreen("Invalid directory."); })
        .keys("Enter")
        .then([&] { after = treeRows(d); })
        .keys("Esc");
    EXPECT_EQ(run(d), cmdCancel);
    EXPECT_TRUE(refused);
    // A refused move does not reread the tree, so the vanished "two" is still listed.
    EXPECT_EQ(after, before);
}

TEST_F(ChDirDialogTest, NamesAreShownDecodedAndIllFormedBytesAsGlyphs) {
    Utf8LocaleGuard utf8;
    dir("données");
    // The escape ends at the second "x", which is no hex digit. Byte 0x80 cannot start a UTF-8
    // sequence, so it is shown as Ç, its code page 437 glyph; being above ASCII, it also sorts
    // last.
    dir("\x80x");
    auto* d = new ChDirDialog(0, 0);
    std::vector<std::string> rows;
    std::string line;
    term.then([&] { rows = treeRows(d); })
        .keys("Tab Down")
        .then([&] {
            line = term.screenText(
                Rect(d->dirLine->makeGlobal({0, 0}), d->dirLine->makeGlobal(d->dirLine->size)));
        })
        .keys("Esc");
    run(d);
    // The tree's lines stay code-page-437 glyphs beside a name that starts with a stray byte.
    EXPECT_EQ(rows, treeTo({"     ├─données", "     ├─one", "     ├─two", "     └─Çx"}));
    EXPECT_NE(line.find("/données"), std::string::npos) << line;
}

}  // namespace
