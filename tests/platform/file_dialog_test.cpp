// The file dialog, run headless on a scratch directory: the list in columns, wildcards,
// navigation by keys and mouse, the information pane, the names it accepts and refuses.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "platform/commands.h"
#include "platform/dialog_data.h"
#include "platform/file_dialog.h"
#include "platform/headless_backend.h"
#include "platform/history.h"
#include "platform/input_line.h"
#include "platform/program.h"

#include "../support/temp_dir.h"

using namespace platform;

namespace {

// Every scratch file gets this modification time, so the date in the information pane can be
// compared as fixed text.
constexpr std::time_t fixedTime = 1700000000;  // 2023-11-14 22:13 UTC

// A list row as drawn: two columns of 20 cells, a divider between them.
std::string listRow(const std::string& left, const std::string& right) {
    // resize also cuts, so names over 20 bytes would lose their end. It counts bytes, which equal
    // cells only for plain ASCII names.
    auto pad = [](std::string s) {
        s.resize(20, ' ');
        return s;
    };
    // A row is 1 + 20 + 1 + 1 + 20 = 43 cells; the final bar is the row end that screenText adds,
    // not part of the list.
    return " " + pad(left) + "\u2502 " + pad(right) + "|";
}

// Three digits keep the order by name the same as the order by number: 7 gives "file007.txt".
std::string fileName(int i) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "file%03d.txt", i);
    return buf;
}

// SetUp fills a scratch directory and makes it the working directory, where the dialogs then
// start. A test queues keys and callbacks on term, and run() plays them and brings the name back.
// Callbacks may look into the dialog because it is open while they run; values wanted afterwards
// are copied to locals.
class FileDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The pane's time text depends on the time zone, and tzset makes the C library take up the
        // changed variable.
        setenv("TZ", "UTC", 1);
        tzset();
        historyClear();
        saved = currentDirectory();
        // With notes.txt and UPPER.TXT this makes 102 files that match *.TXT without regard to
        // case; skip.dat is there to be filtered out.
        for (int i = 0; i < 100; ++i) file(fileName(i), 1);
        file("notes.txt", 12);
        file("UPPER.TXT", 5);
        file("skip.dat", 7);
        dir("alpha");
        file("alpha/inner.txt", 3);
        file("alpha/README", 4);
        dir("alpha/deep");
        dir("Beta");
        ASSERT_EQ(chdir(root.c_str()), 0);
    }
    // TearDown runs before the members are destroyed, so the process has left the scratch
    // directory by the time scratch goes.
    void TearDown() override { EXPECT_EQ(chdir(saved.c_str()), 0); }
    void file(const std::string& name, std::size_t bytes) {
        const std::string path = root + "/" + name;
        // The stream is a temporary and closes at the end of this statement. It has to be closed
        // before utime, or the late write would set the modification time to now.
        std::ofstream(path) << std::string(bytes, 'x');
        utimbuf t{fixedTime, fixedTime};
        utime(path.c_str(), &t);
    }
    // mkdir makes one level only, so a parent must be created before its children.
    void dir(const std::string& name) { ASSERT_EQ(mkdir((root + "/" + name).c_str(), 0755), 0); }

    FileDialog* openDialog() {
        // The two dialogs differ in wildcard, title, button and history number, so a test can tell
        // which of them it is looking at.
        return new FileDialog("*.TXT", "Open file", "~N~ame", fileDialogOpen, 100);
    }
    FileDialog* saveDialog() {
        return new FileDialog("*.*", "Save file as", "~N~ame", fileDialogOK, 101);
    }
    std::uint16_t run(FileDialog* d, std::string& name) {
        DataRecord rec;
        // name is both the text the dialog starts with and the place for the result; a cancelled
        // dialog leaves it as it was. The 79 does not cut an accepted path, which may come back
        // longer.
        rec.text(name, 79);
        return app.executeDialog(d, &rec);
    }
    // What a view of the running dialog shows, as '|'-terminated rows.
    std::string shown(const View* v) const {
        // The view's position is turned into screen coordinates, so this works only while the
        // dialog is on the screen.
        Point at = v->makeGlobal({0, 0});
        return term.screenText(Rect(at, at + v->size));
    }
    std::vector<std::string> rows(const View* v) const {
        std::vector<std::string> out;
        std::string all = shown(v);
        std::size_t i = 0;
        while (i < all.size()) {
            std::size_t j = all.find('\n', i);
            // The last row may have no newline after it; it then runs to the end of the text.
            if (j == std::string::npos) j = all.size();
            out.push_back(all.substr(i, j - i));
            i = j + 1;
        }
        return out;
    }
    bool onScreen(const std::string& text) const {
        return term.screenText().find(text) != std::string::npos;
    }
    // Gives the screen cell of a list entry, which must be on the page now shown. Entries run down
    // each column, and a column with its divider takes 22 cells. With ten rows and topItem 0,
    // entry 12 is in column 1, row 2, so the cell is (24, 2) within the list.
    Point entryCell(FileDialog* d, int item) const {
        int rel = item - d->fileList->topItem;
        int rowsPerColumn = d->fileList->size.y;
        return d->fileList->makeGlobal({(rel / rowsPerColumn) * 22 + 2, rel % rowsPerColumn});
    }

    // The order of these members matters: root is initialised from scratch, and app from term.
    test_support::TempDir scratch;
    std::string root = scratch.string();
    std::string saved;
    HeadlessBackend term{{80, 25}};
    Program app{term};
};

TEST_F(FileDialogTest, ListsEntriesInColumnsAndScrollsByColumns) {
    FileDialog* d = openDialog();
    std::vector<std::string> first, afterRight, last;
    std::string name = "*.TXT", nameAfterRight;
    term.then([&] { first = rows(d->fileList); })
        .keys("Tab Right")
        .then([&] {
            afterRight = rows(d->fileList);
            nameAfterRight = d->nameLine->text();
        })
        .keys("Ctrl+PgDn")
        .then([&] { last = rows(d->fileList); })
        .keys("Esc");
    // The name must survive a cancel even though the name line showed file007.txt on the way.
    EXPECT_EQ(run(d, name), cmdCancel);
    EXPECT_EQ(name, "*.TXT");

    // Directories first, then the 102 matching files; skip.dat is not one of them.
    std::vector<std::string> expectFirst{
        listRow("../", fileName(7)), listRow("alpha/", fileName(8)), listRow("Beta/", fileName(9))};
    // There are 105 entries, ten to a column. Three directories fill the top of the left column,
    // so file 0 is entry 3 and the right column starts with entry 10, file 7.
    for (int i = 0; i < 7; ++i) expectFirst.push_back(listRow(fileName(i), fileName(10 + i)));
    EXPECT_EQ(first, expectFirst);
    // Right moves the focus a column on; the page does not move while it stays on it.
    EXPECT_EQ(afterRight, expectFirst);
    EXPECT_EQ(nameAfterRight, fileName(7));
    // The end: the page starts a column before the last one.
    std::vector<std::string> expectLast;
    // Entries 100 to 104, a column only half full. Case does not count in the order, or UPPER.TXT
    // would come before the files in lower case.
    const char* tail[] = {"file097.txt", "file098.txt", "file099.txt", "notes.txt", "UPPER.TXT"};
    // The last page starts at entry 90, which is file 87 after the three directories.
    for (int i = 0; i < 10; ++i)
        expectLast.push_back(listRow(fileName(87 + i), i < 5 ? tail[i] : ""));
    EXPECT_EQ(last, expectLast);
}

TEST_F(FileDialogTest, TheFocusedEntryAndThePanesTakeTheGreyDialogColours) {
    FileDialog* d = openDialog();
    std::string name;
    std::string focusedRow, otherRow, pane;
    int paneWidth = 0;
    auto attrsOf = [&](const View* v, int y) {
        // Two hex digits stand for each cell, so both the start and the length are doubled.
        Point at = v->makeGlobal({0, y});
        return term.rowAttrs(at.y).substr(static_cast<std::size_t>(at.x) * 2,
                                          static_cast<std::size_t>(v->size.x) * 2);
    };
    // Tab enters the list and Down moves to entry 1, so row 1 holds the focused entry and row 2 an
    // ordinary one.
    term.keys("Tab Down")
        .then([&] {
            focusedRow = attrsOf(d->fileList, 1);
            otherRow = attrsOf(d->fileList, 2);
            pane = attrsOf(d->infoPane, 0);
            paneWidth = d->infoPane->size.x;
        })
        .keys("Esc");
    run(d, name);
    auto repeat = [](int n, const char* attr) {
        std::string s;
        while (n-- > 0) s += attr;
        return s;
    };
    // A column is 21 cells with its leading blank, then the divider.
    EXPECT_EQ(focusedRow, repeat(21, "2F") + "31" + repeat(21, "30"));
    // Focus colours one column of one row: the right half of the focused row and the whole next
    // row keep the plain colour.
    EXPECT_EQ(otherRow, repeat(21, "30") + "31" + repeat(21, "30"));
    EXPECT_EQ(pane, repeat(paneWidth, "30"));
}

TEST_F(FileDialogTest, ATypedWildcardFiltersTheListWithoutRegardToCase) {
    FileDialog* d = openDialog();
    std::string name = "*.TXT";
    std::vector<std::string> dat, inAlpha, dirs;
    std::string lineAfter;
    // Each typed text replaces what the name line held, and each Enter acts on the directory
    // reached so far: the root, then alpha, then alpha/deep, from where ../../Beta/ leads back up
    // to Beta.
    term.type("*.DAT")
        .keys("Enter")
        .then([&] {
            dat = rows(d->fileList);
            lineAfter = d->nameLine->text();
        })
        .type("alpha/*.*")
        .keys("Enter")
        .then([&] { inAlpha = rows(d->fileList); })
        .type("deep")  // a directory by name alone
        .keys("Enter")
        .then([&] { dirs.push_back(d->directory()); })
        .type("../../Beta/")
        .keys("Enter")
        .then([&] { dirs.push_back(d->directory() + " " + d->wildcard()); })
        .keys("Esc");
    EXPECT_EQ(run(d, name), cmdCancel);
    // Directories are listed whatever the wildcard; of the files only skip.dat matches.
    EXPECT_EQ(dat, (std::vector<std::string>{listRow("../", ""), listRow("alpha/", ""),
                                             listRow("Beta/", ""), listRow("skip.dat", ""),
                                             listRow("", ""), listRow("", ""), listRow("", ""),
                                             listRow("", ""), listRow("", ""), listRow("", "")}));
    EXPECT_EQ(lineAfter, "*.DAT");
    // "*.*" takes README, which has no dot.
    ASSERT_GE(inAlpha.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(inAlpha.begin(), inAlpha.begin() + 4),
              (std::vector<std::string>{listRow("../", ""), listRow("deep/", ""),
                                        listRow("inner.txt", ""), listRow("README", "")}));
    // Naming a directory alone keeps the wildcard, so the *.* typed for alpha still holds in Beta.
    EXPECT_EQ(dirs, (std::vector<std::string>{root + "/alpha/deep", root + "/Beta *.*"}));
    EXPECT_EQ(name, "*.TXT");
}

TEST_F(FileDialogTest, DirectoriesAreEnteredByEnterAndByDoubleClick) {
    FileDialog* d = openDialog();
    std::string name = "*.TXT";
    std::vector<std::string> dirs;
    auto note = [&] { dirs.push_back(d->directory()); };
    // Clicks land where the list shows its entries, so each step is scripted once the one
    // before it has run (and the script is empty).
    term.then(note)
        .keys("Tab Down Enter")  // alpha
        .then(note)
        .keys("Enter")  // ..
        .then([&] {
            // The return to the root is noted before the clicks are queued. The cell of Beta is
            // worked out here because it depends on the list as it stands now.
            note();
            Point beta = entryCell(d, 2);
            // Two clicks on the same cell make the double click. The way back is again scripted
            // from a callback, since by then the list shows Beta.
            term.click(beta).click(beta).then([&] {
                note();
                Point up = entryCell(d, 0);
                term.click(up).click(up).then(note).keys("Esc");
            });
        });
    EXPECT_EQ(run(d, name), cmdCancel);
    // In order: the start, alpha by Enter, back by Enter on the first entry, Beta by double click,
    // and back by double click on the first entry.
    EXPECT_EQ(dirs, (std::vector<std::string>{root, root + "/alpha", root, root + "/Beta", root}));
    EXPECT_EQ(currentDirectory(), root);  // the dialog never changes the working directory
}

TEST_F(FileDialogTest, TheInformationPaneFollowsTheFocus) {
    FileDialog* d = openDialog();
    std::string name;
    std::vector<std::vector<std::string>> panes;
    int width = 0;
    auto note = [&] {
        panes.push_back(rows(d->infoPane));
        width = d->infoPane->size.x;
    };
    // Three snapshots: the first entry at the start, file000.txt three entries down after the
    // directories, and UPPER.TXT at the end of the list.
    term.then(note).keys("Tab Down Down Down").then(note).keys("Ctrl+PgDn").then(note).keys("Esc");
    run(d, name);
    auto pane = [&](const std::string& path, const std::string& detail) {
        auto pad = [&](std::string s) {
            // width is filled in while the dialog runs, so pane may be called only after run();
            // with the initial 0 the subtraction would give a huge length.
            s.resize(static_cast<std::size_t>(width - 1), ' ');
            return " " + s + "|";
        };
        return std::vector<std::string>{pad(path), pad(detail)};
    };
    ASSERT_EQ(panes.size(), 3u);
    ASSERT_GT(width, 50);
    // Only the path row is compared for the parent directory; its detail row is not fixed by the
    // test's setup.
    EXPECT_EQ(panes[0][0], pane(parentPath(root), "")[0]);  // "..": the directory above
    EXPECT_EQ(panes[1], pane(root + "/" + fileName(0), "1 bytes  2023-11-14 22:13"));
    EXPECT_EQ(panes[2], pane(root + "/UPPER.TXT", "5 bytes  2023-11-14 22:13"));
}

TEST_F(FileDialogTest, AcceptedNamesComeBackAsFullPaths) {
    // Longer than the 79 given to the record, yet within the 255 bytes allowed for one component.
    const std::string longName(200, 'L');
    struct Case {
        std::string typed;
        std::string full;
    };
    const std::vector<Case> cases = {
        {"notes.txt", root + "/notes.txt"},
        {"brand-new.Doc", root + "/brand-new.Doc"},  // does not exist yet
        {"alpha/./deep/../inner.txt", root + "/alpha/inner.txt"},
        {"/tmp/../tmp/Other.TXT", "/tmp/Other.TXT"},
        {longName, root + "/" + longName},  // longer than the field: never cut
    };
    for (const Case& c : cases) {
        std::string name = "*.TXT";
        // The typed name replaces the initial text. Names come back absolute, with "." and ".."
        // worked out: alpha/./deep/../inner.txt becomes alpha/inner.txt below the root.
        term.type(c.typed).keys("Enter");
        EXPECT_EQ(run(saveDialog(), name), cmdFileDialogAccept) << c.typed;
        EXPECT_EQ(name, c.full);
    }
    // The name line's own text went into its history.
    EXPECT_EQ(historyList(101).front(), longName);
}

TEST_F(FileDialogTest, ARelativeNameIsTakenAgainstTheDirectoryShown) {
    FileDialog* d = openDialog();
    std::string name = "*.TXT";
    // Entering alpha from the list leaves the focus there, so Shift+Tab is needed to get back to
    // the name line.
    term.keys("Tab Down Enter")  // into alpha
        .keys("Shift+Tab")
        .type("new.txt")
        .keys("Enter");
    EXPECT_EQ(run(d, name), cmdFileDialogAccept);
    EXPECT_EQ(name, root + "/alpha/new.txt");
    EXPECT_EQ(currentDirectory(), root);

    // Enter on a file in the list takes it, and so does a double click.
    name.clear();
    // Ctrl+PgDn goes to the last entry, which is UPPER.TXT.
    term.keys("Tab Ctrl+PgDn Enter");
    EXPECT_EQ(run(openDialog(), name), cmdFileDialogAccept);
    EXPECT_EQ(name, root + "/UPPER.TXT");

    name.clear();
    d = openDialog();
    term.then([&] {
        // Entries 0 to 2 are the parent, alpha and Beta, so entry 3 is the first file. The cell
        // can be worked out only once the dialog is open, hence the callback.
        Point notes = entryCell(d, 3);  // file000.txt
        term.click(notes).click(notes);
    });
    EXPECT_EQ(run(d, name), cmdFileDialogAccept);
    EXPECT_EQ(name, root + "/" + fileName(0));
}

TEST_F(FileDialogTest, TheOkAndOpenButtonsBothAccept) {
    std::string screen;
    std::string name;
    FileDialog* d = saveDialog();
    // The screen is captured before anything closes the dialog. Both buttons end in the same
    // command, so their caption and hot letter are all that differs.
    term.then([&] { screen = shown(d); }).type("a.txt").keys("Alt+K");
    EXPECT_EQ(run(d, name), cmdFileDialogAccept);
    EXPECT_EQ(name, root + "/a.txt");
    EXPECT_NE(screen.find("Save file as"), std::string::npos);
    EXPECT_NE(screen.find(" OK "), std::string::npos);
    EXPECT_EQ(screen.find("Open"), std::string::npos);

    d = openDialog();
    term.then([&] { screen = shown(d); }).type("b.txt").keys("Alt+O");
    EXPECT_EQ(run(d, name), cmdFileDialogAccept);
    EXPECT_EQ(name, root + "/b.txt");
    EXPECT_NE(screen.find(" Open "), std::string::npos);
    EXPECT_EQ(screen.find(" OK "), std::string::npos);
}

TEST_F(FileDialogTest, RefusedNamesKeepTheDialogOpen) {
    dir("gone");
    // One-letter components stay far below the limit for a component, so only the total length can
    // be at fault. The loop ends at maxPathBytes - 4 bytes or more; "end" adds 3, and the root
    // with its slash takes the full path over the limit.
    std::string deep;
    while (deep.size() < maxPathBytes - 4) deep += "d/";
    struct Case {
        const char* what;
        std::string typed;
        const char* message;  // nullptr: refused without a word
    };
    const std::vector<Case> cases = {
        {"empty", "", nullptr},
        {"component over 255 bytes", std::string(256, 'c'), "File name too long."},
        {"path over 4095 bytes", deep + "end", "File name too long."},
        {"a directory that vanished", "gone/", "Invalid directory."},
        {"a wildcard in a missing directory", "nowhere/*.c", "Invalid directory."},
    };
    for (const Case& c : cases) {
        FileDialog* d = openDialog();
        std::string name = "before";
        std::vector<std::string> listBefore, listAfter;
        bool boxShown = false, errorTitle = false, stillOpen = false;
        term.then([&] {
                listBefore = rows(d->fileList);
                // The directory is removed only after the dialog has listed it, so the dialog
                // meets a name that was valid when it opened.
                rmdir((root + "/gone").c_str());
            })
            .keys("Ctrl+Y");
        if (!c.typed.empty()) term.type(c.typed);
        term.keys("Enter").then([&] {
            boxShown = c.message && onScreen(c.message);
            errorTitle = onScreen(" Error ");
        });
        // Without a box this Enter would go to the dialog itself and submit the name a second
        // time.
        if (c.message) term.keys("Enter");  // closes the box
        term.then([&] {
                // The dialog must be the modal view again, which shows both that the message box
                // is gone and that the refusal did not close the dialog.
                stillOpen = app.modalView == d;
                listAfter = rows(d->fileList);
            })
            .keys("Esc");
        EXPECT_EQ(run(d, name), cmdCancel) << c.what;
        EXPECT_EQ(name, "before") << c.what;
        EXPECT_TRUE(stillOpen) << c.what;
        EXPECT_EQ(listAfter, listBefore) << c.what;  // the list stays as it was
        if (c.message) {
            EXPECT_TRUE(boxShown) << c.what;
            EXPECT_TRUE(errorTitle) << c.what;
        } else {
            EXPECT_FALSE(errorTitle) << c.what;
        }
        // Every round removes the directory, whichever case it tests, so it is made again for the
        // next one.
        dir("gone");
    }
}

TEST_F(FileDialogTest, AnUnreadableDirectoryInTheListIsRefused) {
    dir("gone");
    FileDialog* d = openDialog();
    std::string name;
    std::vector<std::string> before, after;
    bool boxShown = false;
    term.then([&] {
            before = rows(d->fileList);
            rmdir((root + "/gone").c_str());  // root reads any directory, but not a removed one
        })
        .keys("Tab Down Down Down Enter")  // ../ alpha/ Beta/ gone/
        .then([&] { boxShown = onScreen("Invalid directory."); })
        .keys("Enter")
        .then([&] { after = rows(d->fileList); })
        .keys("Esc");
    EXPECT_EQ(run(d, name), cmdCancel);
    // Esc then cancels, so the name is not taken and the list still shows the old directory.
    EXPECT_TRUE(boxShown);
    EXPECT_EQ(after, before);
    // Confirms that the three Downs really led to gone/: the row starts with a blank, then the
    // five characters of the name.
    EXPECT_EQ(before[3].substr(0, 6), " gone/");
}

TEST_F(FileDialogTest, ANameThatExistsIsThatNameWhateverItHolds) {
    // Read as a wildcard, a[1].txt matches a1.txt and not itself. Having both files shows which of
    // the two readings was used.
    file("a[1].txt", 2);
    file("a1.txt", 2);
    file("q?.txt", 2);
    dir("d[1]");
    file("d[1]/in.txt", 2);
    struct Case {
        const char* typed;
        bool save;
        std::string accepted;             // empty: the dialog stays open
        std::string directory, wildcard;  // what it shows then
        std::vector<std::string> files;
    };
    const std::vector<Case> cases = {
        {"a[1].txt", false, root + "/a[1].txt", "", "", {}},
        {"a[1].txt", true, root + "/a[1].txt", "", "", {}},
        {"q?.txt", false, root + "/q?.txt", "", "", {}},
        {"d[1]/in.txt", true, root + "/d[1]/in.txt", "", "", {}},
        {"d[1]", false, "", root + "/d[1]", "*.TXT", {"in.txt"}},
        {"d[1]/*.*", false, "", root + "/d[1]", "*.*", {"in.txt"}},
        {"a[12].txt", false, "", root, "a[12].txt", {"a1.txt"}},  // names nothing: a wildcard
        {"*.dat", true, "", root, "*.dat", {"skip.dat"}},
    };
    // A non-empty accepted means that Enter closes the dialog; otherwise it stays open and shows a
    // directory, a wildcard and a file list. d[1] keeps the *.TXT it started with, while a[12].txt
    // names no file and so lists a1.txt.
    for (const Case& c : cases) {
        FileDialog* d = c.save ? saveDialog() : openDialog();
        std::string name = "before", directory, wildcard;
        std::vector<std::string> files;
        term.keys("Ctrl+Y").type(c.typed).keys("Enter");
        if (c.accepted.empty()) {
            // Esc is queued only where the dialog stays open; after an accepted name it would be
            // left in the script for the next round.
            term.then([&] {
                    directory = d->directory();
                    wildcard = d->wildcard();
                    for (const FileEntry& e : d->fileList->entries())
                        if (!e.directory) files.push_back(e.name);
                })
                .keys("Esc");
        }
        std::uint16_t result = run(d, name);
        if (c.accepted.empty()) {
            EXPECT_EQ(result, cmdCancel) << c.typed;
            EXPECT_EQ(directory, c.directory) << c.typed;
            EXPECT_EQ(wildcard, c.wildcard) << c.typed;
            EXPECT_EQ(files, c.files) << c.typed;
        } else {
            EXPECT_EQ(result, cmdFileDialogAccept) << c.typed;
            EXPECT_EQ(name, c.accepted) << c.typed;
        }
    }
}

TEST_F(FileDialogTest, ANamePickedFromTheListIsTakenAsItIs) {
    file("a[1].txt", 2);
    file("a1.txt", 2);
    // The two dialogs filter differently, so the same file may stand at a different index in each.
    for (bool save : {false, true}) {
        FileDialog* d = save ? saveDialog() : openDialog();
        std::string name;
        term.then([&] {
            // The list can be read only once the dialog is open, so the number of Downs is counted
            // here: one for each entry before the wanted one. If the name were missing, the focus
            // would end on the last entry and the comparison below would fail.
            const auto& entries = d->fileList->entries();
            std::string keys = "Tab";
            for (std::size_t i = 0; i < entries.size() && entries[i].name != "a[1].txt"; ++i)
                keys += " Down";
            term.keys(keys).keys("Enter");
        });
        EXPECT_EQ(run(d, name), cmdFileDialogAccept) << save;
        // Had the picked name been read as a wildcard, the dialog would have stayed open with
        // a1.txt in its list.
        EXPECT_EQ(name, root + "/a[1].txt") << save;
    }
}

}  // namespace
