// Message boxes: layout, titles, answers by every key and the mouse, and long arguments.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "../support/utf8_locale.h"
#include "platform/commands.h"
#include "platform/desktop.h"
#include "platform/dialog.h"
#include "platform/headless_backend.h"
#include "platform/keys.h"
#include "platform/message_box.h"
#include "platform/program.h"
#include "platform/static_text.h"
#include "platform/text_width.h"
#include "platform/utf8.h"

using test_support::Utf8LocaleGuard;

using namespace platform;

namespace {

// A 40x9 box centred in the 80x23 desktop covers screen columns 20-59 and rows 8-16.
const Rect boxOnScreen(20, 8, 60, 17);

class MessageBoxTest : public ::testing::Test {
protected:
    // Valid only for boxes of the default size and place; a box given its own rectangle has to be
    // read with that rectangle.
    std::string box() const { return term.screenText(boxOnScreen); }
    HeadlessBackend term{{80, 25}};
    Program app{term};
};

TEST_F(MessageBoxTest, AnErrorWithOK) {
    std::string shown, attrs;
    // Queued before the call because messageBox does not return until the box is answered; the
    // picture has to be taken from inside the script.
    term.then([&] {
            shown = box();
            // Row 14 is the button row, the seventh of the box. Two hex digits stand for a cell,
            // so the cut starts at 20 * 2 and box column 0 becomes offset 0.
            attrs = term.rowAttrs(14).substr(20 * 2, 40 * 2);
        })
        .keys("Enter");
    // The low bits of the flags are the type, here 1 for "Error", and the bits above them choose
    // the buttons, here the single OK.
    EXPECT_EQ(messageBox("Not enough memory for this operation.", {}, 0x0401), cmdOK);
    EXPECT_EQ(shown,
              "╔═[■]═══════════ Error ════════════════╗|\n"
              "║                                      ║|\n"
              "║      Not enough memory for this      ║|\n"
              "║              operation.              ║|\n"
              "║                                      ║|\n"
              "║                                      ║|\n"
              "║                 OK    ▄              ║|\n"
              "║               ▀▀▀▀▀▀▀▀▀              ║|\n"
              "╚══════════════════════════════════════╝|");
    // The focused button, its hot letter and its shadow cell on the grey background.
    EXPECT_EQ(attrs.substr(15 * 2, 10 * 2), "2F2F2F2F2E2F2F2F2F70");
    // Cell 0 is the left border. In the button the differing colour falls on its fifth cell, the
    // K, which is its hot letter.
    EXPECT_EQ(attrs.substr(0, 2), "7F");
}

TEST_F(MessageBoxTest, AQuestionWithYesNoAndCancel) {
    std::string shown;
    term.then([&] { shown = box(); }).keys("Esc");
    // Type 2 with three button bits, 0x0100, 0x0200 and 0x0800. With the name filled in the text
    // is 39 characters long, more than the 38 cells inside the frame, so it wraps and each row is
    // centred by itself.
    EXPECT_EQ(messageBox("%s has been modified. Save?", {std::string("/tmp/NOTES.TXT")}, 0x0B02),
              cmdCancel);
    EXPECT_EQ(shown,
              "╔═[■]════════ Information ═════════════╗|\n"
              "║                                      ║|\n"
              "║   /tmp/NOTES.TXT has been modified.  ║|\n"
              "║                 Save?                ║|\n"
              "║                                      ║|\n"
              "║                                      ║|\n"
              "║     Yes   ▄     No    ▄   Cancel  ▄  ║|\n"
              "║   ▀▀▀▀▀▀▀▀▀   ▀▀▀▀▀▀▀▀▀   ▀▀▀▀▀▀▀▀▀  ║|\n"
              "╚══════════════════════════════════════╝|");
}

TEST_F(MessageBoxTest, AnswersByKeysAndMouse) {
    struct Case {
        std::uint16_t flags;
        // Receives the terminal and queues its input there, so a row can mix keys, pastes and
        // mouse actions.
        std::function<void(HeadlessBackend&)> script;
        std::uint16_t answer;
        const char* name;
    };
    // Buttons of 0x0B02 at screen columns 23 (Yes), 35 (No), 47 (Cancel), row 14; the one OK
    // button of 0x0401 at column 35.
    const Case cases[] = {
        {0x0B02, [](HeadlessBackend& t) { t.keys("Enter"); }, cmdYes,
         "Enter presses the first button"},
        {0x0B02, [](HeadlessBackend& t) { t.keys("Tab Enter"); }, cmdNo, "Tab moves to No"},
        {0x0B02, [](HeadlessBackend& t) { t.keys("Shift+Tab Enter"); }, cmdCancel,
         "Shift+Tab wraps to Cancel"},
        {0x0B02, [](HeadlessBackend& t) { t.keys("Tab Space"); }, cmdNo,
         "Space presses the focused button"},
        {0x0B02, [](HeadlessBackend& t) { t.keys("y"); }, cmdYes, "y"},
        {0x0B02, [](HeadlessBackend& t) { t.keys("Y"); }, cmdYes, "Y"},
        {0x0B02, [](HeadlessBackend& t) { t.keys("n"); }, cmdNo, "n"},
        {0x0B02, [](HeadlessBackend& t) { t.keys("Alt+N"); }, cmdNo, "Alt+N"},
        {0x0B02, [](HeadlessBackend& t) { t.keys("Esc"); }, cmdCancel, "Esc"},
        {0x0B02, [](HeadlessBackend& t) { t.keys("q Enter"); }, cmdYes, "other letters do nothing"},
        {0x0B02, [](HeadlessBackend& t) { t.paste("n").keys("Enter"); }, cmdYes,
         "a paste does nothing"},
        {0x0B02,
         [](HeadlessBackend& t) {
             // No starts at column 35 and is nine cells wide, so column 38 is well inside it.
             t.click({38, 14});
         },
         cmdNo, "click on No"},
        {0x0B02,
         [](HeadlessBackend& t) {
             t.click({50, 14});
         },
         cmdCancel, "click on Cancel"},
        {0x0B02,
         [](HeadlessBackend& t) {
             // Row 19 is below the box, which ends at row 16. The button must be let go without an
             // answer, so that the Esc afterwards is what closes the box; a counted press would
             // return cmdYes.
             t.mouseDown({26, 14}).mouseMove({26, 19}).mouseUp({26, 19}).keys("Esc");
         },
         cmdCancel, "a press dragged off Yes does not press"},
        {0x0B02,
         [](HeadlessBackend& t) {
             // The top border starts at column 20 with the corner, a line cell and a bracket,
             // which puts the icon itself at column 23.
             t.click({23, 8});
         },
         cmdCancel, "the close icon"},
        {0x0401, [](HeadlessBackend& t) { t.keys("Enter"); }, cmdOK, "OK by Enter"},
        {0x0401, [](HeadlessBackend& t) { t.keys("k"); }, cmdOK, "OK by its letter"},
        {0x0401,
         [](HeadlessBackend& t) {
             t.click({36, 14});
         },
         cmdOK, "OK by the mouse"},
        {0x0401, [](HeadlessBackend& t) { t.keys("Esc"); }, cmdCancel,
         "Esc without a Cancel button"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.script(term);
        EXPECT_EQ(messageBox("Save untitled file?", {}, c.flags), c.answer);
        // The rows share one terminal. A box that closed too early would leave input behind to
        // answer the next box, so leftovers are reported at the row that caused them.
        EXPECT_TRUE(term.scriptDone());
    }
}

TEST_F(MessageBoxTest, TitlesFollowTheType) {
    const char* titles[] = {"Warning", "Error", "Information", "Confirm"};
    // The type doubles as the index into the titles, so their order is part of what is tested.
    for (std::uint16_t type = 0; type < 4; ++type) {
        std::string top;
        term.then([&] { top = term.rowText(8); }).keys("Esc");
        // The bitwise or yields an int, hence the cast back to the 16-bit flags.
        messageBox("x", {}, static_cast<std::uint16_t>(type | messageOK));
        // The spaces on both sides make sure the whole title is matched, set off from the border
        // line.
        EXPECT_NE(top.find(std::string(" ") + titles[type] + " "), std::string::npos) << top;
    }
}

TEST_F(MessageBoxTest, ARectangleGivesTheBoxItsPlace) {
    std::string shown;
    term.then([&] { shown = term.screenText(Rect(20, 2, 60, 9)); }).keys("n");
    // The rectangle is in desktop coordinates, and the desktop starts at screen row 1, so the box
    // is read from row 2. Being 7 rows high instead of 9, it loses blank rows but keeps its text
    // and buttons.
    EXPECT_EQ(messageBox(Rect(20, 1, 60, 8), "Replace this occurence?", {}, 0x0B02), cmdNo);
    EXPECT_EQ(shown,
              "╔═[■]════════ Information ═════════════╗|\n"
              "║                                      ║|\n"
              "║        Replace this occurence?       ║|\n"
              "║                                      ║|\n"
              "║     Yes   ▄     No    ▄   Cancel  ▄  ║|\n"
              "║   ▀▀▀▀▀▀▀▀▀   ▀▀▀▀▀▀▀▀▀   ▀▀▀▀▀▀▀▀▀  ║|\n"
              "╚══════════════════════════════════════╝|");
}

TEST(MessageBoxPlacement, OnScreenCentresOnTheScreenRatherThanTheDesktop) {
    HeadlessBackend term{{80, 25}};
    ProgramBuilders b;
    // Starting the desktop at row 3 moves its centre away from the screen's; otherwise both boxes
    // could land on the same row and the flag would go untested.
    b.desktop = [](Rect r) { return new Desktop(Rect(0, 3, r.b.x, r.b.y)); };
    Program app(term, b);
    Point onDesktop, onScreen;
    // While the box runs it is the desktop's current view, so its own origin converted to global
    // coordinates is its top-left corner on the screen.
    term.then([&] { onDesktop = app.desktop->current->makeGlobal({0, 0}); }).keys("Esc");
    messageBox("x", {}, messageOK);
    term.then([&] { onScreen = app.desktop->current->makeGlobal({0, 0}); }).keys("Esc");
    messageBox("x", {}, messageOK | messageOnScreen);
    // The desktop is 25 - 3 = 22 rows high, which gives row 3 + 6 = 9, against row 8 when centred
    // on the screen.
    EXPECT_EQ(onDesktop, (Point{20, 3 + (22 - 9) / 2}));
    EXPECT_EQ(onScreen, (Point{20, (25 - 9) / 2}));
}

TEST(MessageText, ALongArgumentIsCutInItsMiddleToTheLongestLengthThatFits) {
    std::string path = "/home/user/";
    // Thirty directory names make the path far too long for four rows of 35 cells, and their
    // numbers make each part of it distinct.
    for (int i = 0; i < 30; ++i) path += "directory" + std::to_string(i) + "/";
    path += "notes.txt";
    const std::string fmt = "Error reading file %s.";
    std::string shown = fitMessageText(fmt, {path}, 35, 4);
    // Asserted first, because the length arithmetic further down relies on a text that fits.
    ASSERT_LE(wrapText(shown, 35).size(), 4u);
    EXPECT_EQ(shown.rfind("Error reading file /home/user/dir", 0), 0u) << shown;
    EXPECT_NE(shown.find("..."), std::string::npos);
    // Nine characters of file name plus the full stop of the format: the end of the path survives
    // the cut.
    EXPECT_EQ(shown.substr(shown.size() - 10), "notes.txt.");
    // One more character of the argument would not fit.
    std::size_t argLength = shown.size() - (fmt.size() - 2);
    // Builds the argument one character longer than the one shown; three of its characters are the
    // dots and the rest come from the path.
    std::size_t keep = argLength + 1 - 3;
    // An odd count gives the extra character to the head: 7 kept characters split into 4 and 3.
    std::string longer =
        path.substr(0, (keep + 1) / 2) + "..." + path.substr(path.size() - keep / 2);
    EXPECT_GT(wrapText(formatText(fmt, {longer}), 35).size(), 4u);
    // The head and the tail are kept in balance.
    std::size_t dots = shown.find("...");
    // The argument begins where the percent sign stood in the format, so the distance from there
    // to the dots is the length of the head.
    std::size_t head = dots - (fmt.find('%'));
    std::size_t tail = argLength - head - 3;
    // The lengths are unsigned, so a tail longer than the head would wrap to a huge number and
    // fail. The check therefore demands a head equal to the tail or one longer.
    EXPECT_LE(head - tail, 1u);
}

TEST(MessageText, ShortTextsAndNumbersPassUnchanged) {
    EXPECT_EQ(fitMessageText("Error writing file %s.", {std::string("a.txt")}, 35, 4),
              "Error writing file a.txt.");
    // Shows a number and a string in one text, each taken in the order of the placeholders.
    EXPECT_EQ(fitMessageText("%d of %s", {5L, std::string("x")}, 35, 4), "5 of x");
}

TEST_F(MessageBoxTest, ALongFileNameIsShortenedOnScreenOnly) {
    std::string name(300, 'N');
    const std::string original = name;
    std::string shown;
    term.then([&] { shown = box(); }).keys("Enter");
    messageBox("Error reading file %s.", {name}, 0x0401);
    // The caller may go on to use the name, so shortening must not reach back into its string.
    EXPECT_EQ(name, original);
    // The screen text is broken at the end of each row, so this also requires the dots to sit on
    // one row with a part of the name on either side.
    EXPECT_NE(shown.find("N...N"), std::string::npos) << shown;
    EXPECT_NE(shown.find("Error reading file"), std::string::npos);
}

TEST(MessageText, UnicodeNamesWrapAndShortenByCellsInWholeCharacters) {
    // Set up before any text is measured, since the widths expected below are those of UTF-8
    // characters and not of single bytes.
    Utf8LocaleGuard utf8;
    struct Wrap {
        std::string text;
        int width;
        std::vector<std::string> rows;
    };
    const Wrap wraps[] = {
        {"café crème brûlée", 10, {"café crème", "brûlée"}},
        {"中文中文中文", 5, {"中文", "中文", "中文"}},  // a long word breaks between characters
        {"中", 1, {"中"}},                              // one character at least, however wide
    };
    for (const Wrap& w : wraps) {
        std::vector<std::string> rows;
        for (const WrappedLine& r : wrapText(w.text, w.width)) rows.push_back(r.text);
        EXPECT_EQ(rows, w.rows) << w.text;
    }
    // Five letters, each followed by a two-byte combining accent, so each pair fills one cell with
    // three bytes. The literals are split because a hex escape takes in all hex digits that
    // follow, and the next e would be read as part of it.
    const std::string marks =
        "e\xCC\x81"
        "e\xCC\x81"
        "e\xCC\x81"
        "e\xCC\x81"
        "e\xCC\x81";
    // Twelve cells must fit in ten. The dots take three, and the seven left hold three characters
    // of two cells each; the odd one goes to the head, for 4 + 3 + 2 = 9 cells.
    EXPECT_EQ(fitMessageText("%s", {std::string("中文中文中文")}, 10, 1), "中文...文");
    // Of four cells the dots take three, leaving one for a letter that must keep its accent.
    EXPECT_EQ(fitMessageText("%s", {marks}, 4, 1), "e\xCC\x81...");

    // A long name of wide characters: what is shown fits, is whole UTF-8 and keeps both ends.
    std::string name = "/home/";
    // Eighty characters of two cells make 160 cells, more than the 4 * 35 = 140 available, so the
    // name has to be cut.
    for (int i = 0; i < 40; ++i) name += "文件";
    name += "/笔记.txt";
    const std::string shown =
        fitMessageText("File %s has changed on disk. Overwrite it?", {name}, 35, 4);
    // A cut inside a character would leave a broken byte sequence here.
    EXPECT_TRUE(isWellFormedUtf8(shown));
    const std::vector<WrappedLine> rows = wrapText(shown, 35);
    EXPECT_LE(rows.size(), 4u);
    // Measured in cells; the same rows hold more bytes than that.
    for (const WrappedLine& r : rows) EXPECT_LE(textWidth(TextKind::utf8, r.text), 35) << r.text;
    EXPECT_EQ(shown.rfind("File /home/文件", 0), 0u) << shown;
    EXPECT_NE(shown.find("文件...文件"), std::string::npos) << shown;
    EXPECT_NE(shown.find("文件/笔记.txt has changed on disk."), std::string::npos) << shown;
}

TEST_F(MessageBoxTest, AUtf8NameIsCentredByItsCells) {
    Utf8LocaleGuard utf8;
    std::string shown;
    term.then([&] { shown = box(); }).keys("Enter");
    messageBox("File %s not found.", {std::string("/tmp/café.txt")}, messageError | messageOK);
    // The text is 29 cells, which leaves 9 of the 38 inside the frame: five to the left and four
    // to the right. Counted in bytes it would be 30, because é takes two, and the text would sit
    // one cell further left.
    EXPECT_NE(shown.find("║     File /tmp/café.txt not found.    ║|"), std::string::npos) << shown;
}

}  // namespace
