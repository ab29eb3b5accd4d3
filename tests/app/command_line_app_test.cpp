// Files named on the command line, on the headless terminal: the order, the window in front,
// names that do not exist yet, names that cannot be opened, where +LINE,COLUMN puts the cursor,
// and the text that standard input gives for "-".
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <memory>

#include "app/editor_application.h"
#include "editor/commands.h"
#include "editor/search_state.h"
#include "platform/desktop.h"
#include "platform/headless_backend.h"

#include "../support/file_helpers.h"
#include "../support/utf8_locale.h"
#include "app_fixture.h"

namespace fs = std::filesystem;
using app::EditorApplication;
using editor::EditorWindow;
using test_support::readFile;
using test_support::writeFile;

namespace {

struct CommandLineFiles : app_test::HeadlessApp {
    // The editors' file names, front to back.
    std::vector<std::string> openNames() const {
        std::vector<std::string> out;
        for (EditorWindow* e : editors()) out.push_back(e->documentEditor->fileName);
        return out;
    }
    std::string path(const char* name) const { return (dir / name).string(); }
};

TEST_F(CommandLineFiles, OpenInTheOrderGivenWithTheFirstInFront) {
    writeFile(dir / "a.txt", "alpha\r\n");
    fs::create_directory(dir / "sub");
    writeFile(dir / "sub" / "b.txt", "beta\n");
    startWith({"a.txt", path("sub/b.txt"), "sub/../c.txt"});
    app->run();
    EXPECT_EQ(openNames(),
              (std::vector<std::string>{path("a.txt"), path("sub/b.txt"), path("c.txt")}));
    auto* front = dynamic_cast<EditorWindow*>(app->desktop->current);
    ASSERT_NE(front, nullptr);
    EXPECT_EQ(front->documentEditor->fileName, path("a.txt"));
    EXPECT_TRUE(shows("alpha"));
    EXPECT_EQ(front->getBounds(), app->desktop->getExtent());
}

TEST_F(CommandLineFiles, AMissingNameOpensAnEmptyWindowThatTheFirstSaveCreates) {
    startWith({"new.txt"});
    term.then([&] {
        EXPECT_TRUE(shows(path("new.txt"))) << term.screenText();
        EXPECT_FALSE(shows("Error"));
        EXPECT_FALSE(fs::exists(dir / "new.txt"));
    });
    term.type("hello").keys("F2");
    app->run();
    ASSERT_EQ(openNames(), std::vector<std::string>{path("new.txt")});
    EXPECT_FALSE(app->windowsFrontToBack().empty());
    EXPECT_EQ(readFile(dir / "new.txt"), "hello");
    auto* front = dynamic_cast<EditorWindow*>(app->desktop->current);
    ASSERT_NE(front, nullptr);
    EXPECT_FALSE(front->documentEditor->modified);
}

TEST_F(CommandLineFiles, AFileThatAnotherProgramCreatesMeanwhileIsNotOverwrittenUnasked) {
    startWith({"new.txt"});
    term.type("mine").then([&] { writeFile(dir / "new.txt", "theirs\r\n"); });
    bool asked = false;
    term.keys("F2")
        .then([&] { asked = shows("changed on disk.") && shows("Overwrite it?"); })
        .keys("N");
    app->run();
    EXPECT_TRUE(asked) << term.screenText();
    EXPECT_EQ(readFile(dir / "new.txt"), "theirs\r\n");
    EXPECT_TRUE(editors()[0]->documentEditor->modified);
}

TEST_F(CommandLineFiles, EachNameThatCannotBeOpenedGetsItsErrorBoxAndTheOthersStillOpen) {
    writeFile(dir / "a.txt", "alpha\r\n");
    writeFile(dir / "b.txt", "beta\r\n");
    fs::create_directory(dir / "folder");
    ASSERT_EQ(mkfifo((dir / "pipe").c_str(), 0600), 0);
    writeFile(dir / "locked", "locked\r\n");
    fs::permissions(dir / "locked", fs::perms::owner_read);
    startWith({"a.txt", "folder", "pipe", "b.txt", "locked"});
    for (const char* bad : {"folder", "pipe", "locked"}) {
        term.then([&, bad] {
                // The screen is up behind the box.
                EXPECT_TRUE(shows("F10 Menu"));
                EXPECT_TRUE(shows("Error reading file")) << term.screenText();
                EXPECT_TRUE(shows(path(bad) + ".")) << term.screenText();
            })
            .keys("Enter");
    }
    term.then([&] { EXPECT_FALSE(shows("Error")) << term.screenText(); });
    app->run();
    EXPECT_TRUE(term.scriptDone());
    EXPECT_EQ(openNames(), (std::vector<std::string>{path("a.txt"), path("b.txt")}));
}

std::string lines(int count) {
    std::string text;
    for (int i = 1; i <= count; ++i) text += "line " + std::to_string(i) + "\n";
    return text;
}

// The cursor's line and cell (from 0) and the first line and column shown, as +LINE,COLUMN
// leaves them in an editor 78 cells wide and 21 lines high.
TEST_F(CommandLineFiles, PlusLineAndColumnPlaceTheCursorAsAFoundTextIs) {
    test_support::Utf8LocaleGuard locale(true);
    const struct Case {
        const char* place;
        std::string text;  // null: no such file
        editor::TextPoint cursor, scroll;
    } cases[] = {
        {"+3", "a\nb\nc\nd\n", {0, 2}, {0, 0}},
        {"+3,2", "a\nbb\nccc\n", {1, 2}, {0, 0}},
        {"+2,1", "a\r\nbb\r\n", {0, 1}, {0, 0}},
        {"+9", "a\nbb\nccc", {0, 2}, {0, 0}},       // past the last line: on the last
        {"+99,5", "a\nbb\nccc\n", {0, 3}, {0, 0}},  // the empty line after the last LF
        {"+2,99", "a\nbb\nccc\n", {2, 1}, {0, 0}},  // past the line's end: at its end
        {"+0,0", "a\nbb\n", {0, 0}, {0, 0}},
        {"+1,5", "\tx\n", {0, 0}, {0, 0}},  // inside a tab: in front of it
        {"+1,9", "\tx\n", {8, 0}, {0, 0}},
        {"+1,10", "\tx\n", {9, 0}, {0, 0}},
        {"+1,2", "中文x\n", {0, 0}, {0, 0}},  // the right half of a wide character
        {"+1,3", "中文x\n", {2, 0}, {0, 0}},
        {"+1,5", "中文x\n", {4, 0}, {0, 0}},
        {"+1,3", "e\xCC\x81\xC3\xA9z", {2, 0}, {0, 0}},  // a mark takes no cell of its own
        {"+60", lines(100), {0, 59}, {0, 49}},  // out of view: its line comes to the middle
        {"+15", lines(100), {0, 14}, {0, 0}},   // in view: nothing scrolls
        {"+1,200", std::string(300, 'x'), {199, 0}, {122, 0}},
        {"+5,5", "", {0, 0}, {0, 0}},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.place) + " on " + testing::PrintToString(c.text));
        const std::string name = "f" + std::to_string(++n) + ".txt";
        if (!c.text.empty()) writeFile(dir / name, c.text);
        startWith({c.place, name});
        run();
        ASSERT_EQ(editors().size(), 1u);
        const editor::DocumentEditor* e = editors()[0]->documentEditor;
        EXPECT_EQ(e->cursorPosition, c.cursor);
        EXPECT_EQ(e->scrollOffset, c.scroll);
        EXPECT_FALSE(e->modified);
        term.keys("Alt+F3");
        run();
    }
}

TEST_F(CommandLineFiles, PlusLineOnAMissingFileAndOnlyOnTheFileAfterIt) {
    writeFile(dir / "a.txt", lines(5));
    writeFile(dir / "b.txt", lines(5));
    startWith({"+4", "a.txt", "b.txt", "+3,2", "new.txt"});
    run();
    ASSERT_EQ(openNames(),
              (std::vector<std::string>{path("a.txt"), path("b.txt"), path("new.txt")}));
    EXPECT_EQ(editors()[0]->documentEditor->cursorPosition, (editor::TextPoint{0, 3}));
    EXPECT_EQ(editors()[1]->documentEditor->cursorPosition, (editor::TextPoint{0, 0}));
    EXPECT_EQ(editors()[2]->documentEditor->cursorPosition, (editor::TextPoint{0, 0}));
    // The position indicator of the window in front says so.
    EXPECT_NE(term.rowText(23).find(" 4:1 "), std::string::npos) << term.rowText(23);
}

TEST_F(CommandLineFiles, StandardInputOpensAsAModifiedUntitledText) {
    test_support::Utf8LocaleGuard locale(true);
    writeFile(dir / "a.txt", "alpha\r\n");
    startWith({"a.txt", "+2", "-", "b.txt"}, "piped\nin\n");
    run();
    ASSERT_EQ(openNames(), (std::vector<std::string>{path("a.txt"), "", path("b.txt")}));
    const editor::DocumentEditor* e = editors()[1]->documentEditor;
    EXPECT_TRUE(e->modified);
    EXPECT_EQ(e->textKind, platform::TextKind::utf8);
    EXPECT_TRUE(e->unixLineEnds);
    EXPECT_EQ(e->textLength, 11);  // held with CR LF
    EXPECT_EQ(e->cursorPosition, (editor::TextPoint{0, 1}));
    // Saved under a name, it keeps its LF line ends; quitting asks nothing more.
    term.keys("F6 F2").type("out.txt").keys("Enter");
    run();
    EXPECT_EQ(readFile(dir / "out.txt"), "piped\nin\n");
    EXPECT_FALSE(editors()[2]->documentEditor->modified);
    EXPECT_TRUE(shows(path("out.txt")));
}

// The text from standard input is held as a file with its bytes would be: its kind, its line
// ends, and the limit, which gives the out-of-memory box and no window.
TEST(CommandLineInput, IsHeldAsAFileWithItsBytesWouldBe) {
    test_support::Utf8LocaleGuard locale(true);
    const struct Case {
        const char* what;
        std::string input;
        bool opens, utf8;
        std::string saved;  // after "x" and Enter typed at its end
    } cases[] = {
        {"nothing", "", true, true, "x\n"},
        {"a line", "one\n", true, true, "one\nx\n"},
        {"no line end", "one", true, true, "onex\n"},
        {"CR LF", "one\r\n", true, true, "one\r\nx\r\n"},
        {"bytes that are not UTF-8", "\xFF\n", true, false, "\xFF\nx\n"},
        {"the largest", std::string(65520, 'a'), true, true, ""},
        {"a byte too many", std::string(65521, 'a'), false, false, ""},
        {"too many once widened", std::string(40000, '\n'), false, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        app_test::AppSession s;
        writeFile(s.dir / "after.txt", "after\r\n");
        s.startWith({"-", "after.txt"}, c.input);
        bool refused = false;
        if (!c.opens) s.term.then([&] { refused = s.shows("Not enough memory"); }).keys("Enter");
        s.run();
        EXPECT_EQ(refused, !c.opens) << s.term.screenText();
        ASSERT_EQ(s.editors().size(), c.opens ? 2u : 1u);
        EXPECT_EQ(s.editors().back()->documentEditor->fileName, (s.dir / "after.txt").string());
        if (!c.opens) continue;
        const editor::DocumentEditor* e = s.editors()[0]->documentEditor;
        EXPECT_TRUE(e->modified);
        EXPECT_EQ((e->textKind == platform::TextKind::utf8), c.utf8);
        if (c.saved.empty()) continue;
        s.term.keys("Ctrl+PgDn").type("x").keys("Enter F2").type("saved.txt").keys("Enter");
        s.run();
        EXPECT_EQ(readFile(s.dir / "saved.txt"), c.saved);
    }
}

}  // namespace
