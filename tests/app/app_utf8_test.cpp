// The whole application in a UTF-8 locale on the headless terminal: UTF-8 files drawn with wide
// characters and combining marks, typed into and saved, beside byte texts that look and behave
// as designed.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "../support/file_helpers.h"
#include "../support/temp_dir.h"
#include "../support/utf8_locale.h"
#include "app/editor_application.h"
#include "app_fixture.h"
#include "editor/search_state.h"
#include "platform/desktop.h"
#include "platform/headless_backend.h"

namespace fs = std::filesystem;
using namespace platform;

namespace {

using test_support::readFile;
using test_support::writeFile;

const std::string acute = "\xCC\x81";
const std::string cedilla = "\xCC\xA7";

std::string repeated(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

// The editor window fills the desktop: text column c of a visible row shows at screen x = 1 + c
// less the scroll, line l (unscrolled) at y = 2 + l; the indicator sits in row 23.
struct Utf8App : ::testing::Test {
    test_support::Utf8LocaleGuard locale{true};
    HeadlessBackend term{{80, 25}};
    std::unique_ptr<app::EditorApplication> app;
    test_support::TempDir temp;
    fs::path dir = temp.path();

    void SetUp() override {
        ASSERT_FALSE(dir.empty());
        editor::editorFlags = editor::initialEditorFlags;
        app = std::make_unique<app::EditorApplication>(term);
    }
    void TearDown() override { app.reset(); }
    editor::DocumentEditor* open(const std::string& name, const std::string& bytes) {
        writeFile(dir / name, bytes);
        term.keys("F3").type((dir / name).string()).keys("Enter");
        app->run();
        auto* w = dynamic_cast<editor::EditorWindow*>(app->desktop->current);
        return w != nullptr ? w->documentEditor : nullptr;
    }
    bool indicatorShows(const std::string& position) const {
        return term.rowText(23).find(" " + position + " ") != std::string::npos;
    }
};

TEST_F(Utf8App, WideCharactersAndMarksAtTheRightEdge) {
    auto* e = open("edge.txt", std::string(77, 'a') + "中z\n" + std::string(77, 'b') + "e" + acute +
                                   cedilla + "\n" + std::string(76, 'c') + "中z\n");
    ASSERT_NE(e, nullptr);
    ASSERT_EQ(e->textKind, platform::TextKind::utf8);
    // Column 77 is the last one shown: a wide character there is cut to a blank.
    EXPECT_EQ(term.cell(77, 2).ch, U'a');
    EXPECT_EQ(term.cell(78, 2).ch, U' ');
    EXPECT_EQ(term.cell(78, 2).mark0, 0u);
    // A character with two marks keeps them in its cell.
    EXPECT_EQ(term.cell(78, 3).ch, U'e');
    EXPECT_EQ(term.cell(78, 3).marks(), (std::array<char32_t, 2>{0x301, 0x327}));
    // One column earlier the wide character fits whole.
    EXPECT_EQ(term.cell(77, 4).ch, U'中');
    EXPECT_EQ(term.cell(78, 4).ch, wideTail);
    EXPECT_NE(term.rowText(4).find(std::string(76, 'c') + "中"), std::string::npos)
        << term.rowText(4);
}

TEST_F(Utf8App, HorizontalScrollingCutsAWideCharacterToABlankAndTheIndicatorCountsCells) {
    auto* e = open("wide.txt", std::string(77, 'a') + "中z\n" + "a" + repeated("中", 50) + "\n");
    ASSERT_NE(e, nullptr);
    term.keys("Down End");
    app->run();
    // The cursor stands at column 101, so the view starts at column 24: the right half of the
    // twelfth 中.
    EXPECT_EQ(e->cursorPosition.x, 101);
    EXPECT_EQ(e->scrollOffset.x, 24);
    EXPECT_TRUE(indicatorShows("2:102")) << term.rowText(23);
    EXPECT_EQ(term.cell(1, 3).ch, U' ');
    EXPECT_EQ(term.cell(2, 3).ch, U'中');
    EXPECT_EQ(term.cell(3, 3).ch, wideTail);
    EXPECT_EQ(term.cursorState().pos, (Point{1 + 101 - 24, 3}));
    // The line above: its wide character at columns 77 and 78 is in view whole.
    EXPECT_EQ(term.cell(1 + 77 - 24, 2).ch, U'中');
    EXPECT_EQ(term.cell(1 + 79 - 24, 2).ch, U'z');
    term.keys("Home");
    app->run();
    EXPECT_EQ(e->scrollOffset.x, 0);
    EXPECT_TRUE(indicatorShows("2:1"));
}

// A sideways scroll by a column moves the text's cells on the screen and draws only the
// columns at the view's edges again: wide characters there, cut or whole, must show as a full
// redraw shows them, one column at a time both ways.
TEST_F(Utf8App, SidewaysScrollsDrawTheEdgesAsAFullRedraw) {
    std::string text;
    for (int i = 0; i < 24; ++i)
        text += std::string(static_cast<std::size_t>(i % 3), 'x') + repeated("広", 40 + i) + "\n";
    auto* e = open("scroll.txt", text);
    ASSERT_NE(e, nullptr);
    term.keys("End");
    app->run();
    ASSERT_EQ(app_test::differenceFromFullRedraw(*app), "");
    const int width = e->size.x, height = e->size.y;
    const std::string steps[] = {"a", "b", "中", "c", "Left", "Left", "Home", "End", "d"};
    for (const std::string& step : steps) {
        const int before = e->scrollOffset.x;
        if (step.size() == 1 || step == "中")
            term.typeUtf8(step);
        else
            term.keys(step);
        app->run();
        SCOPED_TRACE(step);
        if (std::abs(e->scrollOffset.x - before) == 1) {
            EXPECT_LT(term.lastFlushWritten(), static_cast<std::size_t>(width * height / 3));
        }
        EXPECT_EQ(app_test::differenceFromFullRedraw(*app), "");
    }
    for (int i = 0; i < 60; ++i) {  // back to the start a column at a time
        term.keys("Left");
        app->run();
        ASSERT_EQ(app_test::differenceFromFullRedraw(*app), "") << "Left " << i;
    }
    // And to the right past the edge again: the columns come in at the right, and at the left
    // only a wide character that the edge now cuts is drawn.
    for (int i = 0; i < 20; ++i) term.keys("Down");  // to a line of 60 wide characters
    int scrolled = 0;
    for (int i = 0; i < 60; ++i) {
        const int before = e->scrollOffset.x;
        term.keys("Right");
        app->run();
        scrolled += e->scrollOffset.x > before;
        ASSERT_EQ(app_test::differenceFromFullRedraw(*app), "") << "Right " << i;
    }
    EXPECT_GT(scrolled, 10);
}

TEST_F(Utf8App, AClickOnTheRightHalfOfAWideCharacterPutsTheCursorInFrontOfIt) {
    auto* e = open("click.txt", "中文x\n");
    ASSERT_NE(e, nullptr);
    term.click({1 + 3, 2});
    app->run();
    EXPECT_EQ(e->cursorOffset, 3);
    EXPECT_TRUE(indicatorShows("1:3")) << term.rowText(23);
}

TEST_F(Utf8App, TypedCharactersAreSavedAsUtf8) {
    auto* e = open("typed.txt", "x\n");
    ASSERT_NE(e, nullptr);
    term.keys("End").typeUtf8("é 中 😀").keys("F2");
    app->run();
    EXPECT_EQ(readFile(dir / "typed.txt"), "xé 中 😀\n");
    EXPECT_NE(term.rowText(2).find("xé 中 😀"), std::string::npos) << term.rowText(2);
    EXPECT_TRUE(indicatorShows("1:9")) << term.rowText(23);
    // Left twice stands in front of the space before the emoji; Backspace takes 中.
    term.keys("Left Left Backspace");
    app->run();
    EXPECT_TRUE(indicatorShows("1:4")) << term.rowText(23);
    EXPECT_NE(term.rowText(2).find("xé  😀"), std::string::npos) << term.rowText(2);
}

TEST_F(Utf8App, AnUntitledTextIsAUtf8Text) {
    term.keys("Alt+F N").typeUtf8("ü中");
    app->run();
    auto* w = dynamic_cast<editor::EditorWindow*>(app->desktop->current);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->documentEditor->textKind, platform::TextKind::utf8);
    EXPECT_EQ(w->documentEditor->textLength, 5);
    EXPECT_TRUE(indicatorShows("1:4"));
}

// The glyphs of a code-page-437 file look as designed, and typing gives code-page bytes.
TEST_F(Utf8App, AByteTextKeepsItsGlyphsAndTakesCodePageBytes) {
    auto* e = open("dos.txt", "\x82\xC9\xCD\xBB\x0F\r\n");
    ASSERT_NE(e, nullptr);
    ASSERT_EQ(e->textKind, platform::TextKind::bytes);
    const std::uint8_t bytes[] = {0x82, 0xC9, 0xCD, 0xBB, 0x0F};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(term.byteAt(1 + i, 2), bytes[i]) << i;
    EXPECT_NE(term.rowText(2).find("é╔═╗☼"), std::string::npos) << term.rowText(2);
    term.typeUtf8("é中±").keys("F2");
    app->run();
    EXPECT_EQ(readFile(dir / "dos.txt"), "\x82\xF1\x82\xC9\xCD\xBB\x0F\r\n");
    EXPECT_TRUE(indicatorShows("1:3"));
}

TEST_F(Utf8App, ABlockCopiedFromAByteTextArrivesInAUtf8TextAsItsGlyphs) {
    open("dos.txt", "\x82\xC9\xCD\xBB\r\n");
    term.keys("Shift+End Ctrl+Ins");
    app->run();
    auto* e = open("new.txt", "\n");
    ASSERT_NE(e, nullptr);
    term.keys("Shift+Ins F2");
    app->run();
    EXPECT_EQ(readFile(dir / "new.txt"), "é╔═╗\n");
}

}  // namespace
