// The input line: editing keys, selection, overwrite, length limit, scrolling and paste.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "../support/utf8_locale.h"
#include "platform/button.h"
#include "platform/commands.h"
#include "platform/dialog.h"
#include "platform/dialog_data.h"
#include "platform/headless_backend.h"
#include "platform/input_line.h"
#include "platform/keys.h"
#include "platform/program.h"
#include "platform/text_width.h"

using test_support::Utf8LocaleGuard;

using namespace platform;

namespace {

// Blank-separated key names; a token in single quotes is typed text (UTF-8 when told).
void play(HeadlessBackend& t, std::string_view script, bool utf8 = false) {
    std::size_t i = 0;
    while (i < script.size()) {
        while (i < script.size() && script[i] == ' ') ++i;
        std::size_t j = script.find(' ', i);
        if (j == std::string_view::npos) j = script.size();
        std::string_view token = script.substr(i, j - i);
        if (token.size() >= 2 && token.front() == '\'' && token.back() == '\'') {
            std::string_view typed = token.substr(1, token.size() - 2);
            utf8 ? t.typeUtf8(typed) : t.type(typed);
        } else if (!token.empty()) {
            t.keys(token);
        }
        i = j;
    }
}

// A dialog in the desktop's top-left corner with one input line at (2, 2) to (2 + width, 3),
// so the line shows on screen row 3 from column 2.
struct LineHost {
    explicit LineHost(int width = 30, std::size_t maxLength = 80) {
        dialog = new Dialog(Rect(0, 0, width + 6, 6), "Line");
        line = new InputLine(Rect(2, 2, 2 + width, 3), maxLength);
        dialog->insert(line);
        dialog->insert(new Button(Rect(2, 3, 12, 5), "O~K~", cmdOK, buttonDefault));
        dialog->selectFirst();
    }
    // Runs the dialog on the script with `text` as its data; returns the result.
    std::uint16_t run(std::string& text, std::size_t fieldLength = 4095) {
        DataRecord rec;
        rec.text(text, fieldLength);
        return app.executeDialog(dialog, &rec);
    }
    HeadlessBackend term{{80, 25}};
    Program app{term};
    Dialog* dialog;
    InputLine* line;
};

TEST(InputLine, EditingKeys) {
    struct Case {
        const char* start;
        const char* script;
        const char* result;
    };
    const Case cases[] = {
        {"abc", "'x'", "x"},  // the whole text is selected at first
        {"abc", "End 'x'", "abcx"},
        {"abc", "Home 'x'", "xabc"},
        {"abc", "Home Right Right 'x'", "abxc"},
        {"abc", "Left Left Backspace", "bc"},
        {"abc", "Home Del", "bc"},
        {"abc", "Backspace", ""},                  // deletes the selection
        {"abc", "Home Backspace End Del", "abc"},  // nothing before the start or past the end
        {"abcdef", "Home Right Shift+Right Shift+Right 'X'", "aXdef"},
        {"abcdef", "End Shift+Left Shift+Left Del", "abcd"},
        {"abcdef", "Home Shift+End Shift+Left 'Z'", "Zf"},
        {"abc", "Home Ins 'XY'", "XYc"},      // overwrite
        {"abc", "End Ins 'XY'", "abcXY"},     // overwrite past the end appends
        {"abc", "Home Ins Ins 'X'", "Xabc"},  // back to insert
        {"one two three", "End Ctrl+Left 'X'", "one two Xthree"},
        {"one two three", "Home Ctrl+Right 'X'", "one Xtwo three"},
        {"abc", "Ctrl+Y 'q'", "q"},
        {"abc", "Home Alt+Q Ctrl+B 'z'", "zabc"},  // neither Alt keys nor control keys type
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.start) + " / " + c.script);
        LineHost host;
        play(host.term, c.script);
        host.term.keys("Enter");
        std::string text = c.start;
        EXPECT_EQ(host.run(text), cmdOK);
        EXPECT_EQ(text, c.result);
    }
}

TEST(InputLine, HoldsAtMostItsMaximumLength) {
    struct Case {
        std::size_t maxLength;
        std::size_t fieldLength;
        const char* start;
        const char* script;
        const char* result;
    };
    const Case cases[] = {
        {5, 4095, "", "'abcdefgh'", "abcde"},
        {5, 4095, "abcdefgh", "", "abcde"},            // a longer start text is cut
        {5, 4095, "abcde", "Home Ins 'XY'", "XYcde"},  // overwriting a full line still works
        {80, 3, "", "'abcdef'", "abc"},                // the record's field is never overrun
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        LineHost host(30, c.maxLength);
        play(host.term, c.script);
        host.term.keys("Enter");
        std::string text = c.start;
        EXPECT_EQ(host.run(text, c.fieldLength), cmdOK);
        EXPECT_EQ(text, c.result);
    }
}

TEST(InputLine, LongTextsScrollWithArrowsAtTheEnds) {
    std::string text;
    for (int i = 0; i < 100; ++i) text += static_cast<char>('a' + i % 26);
    LineHost host(30, 4095);
    std::vector<std::string> rows, attrs;
    std::vector<Point> cursors;
    auto snap = [&] {
        std::string cells;
        for (int x = 2; x < 32; ++x) cells += static_cast<char>(host.term.byteAt(x, 3));
        rows.push_back(cells);
        attrs.push_back(host.term.rowAttrs(3).substr(4, 60));
        cursors.push_back(host.term.cursorState().pos);
    };
    host.term.then(snap)
        .keys("Home")
        .then(snap)
        .keys("Right Right")
        .then(snap)
        .keys("End")
        .then(snap)
        .keys("Enter");
    std::string result = text;
    EXPECT_EQ(host.run(result), cmdOK);
    EXPECT_EQ(result, text);
    ASSERT_EQ(rows.size(), 4u);
    // All selected, cursor at the end: the start is hidden behind the left arrow.
    EXPECT_EQ(rows[0], "\x11" + text.substr(72, 28) + " ");
    EXPECT_EQ(attrs[0].substr(0, 2), "1A");
    for (int i = 1; i <= 28; ++i) EXPECT_EQ(attrs[0].substr(i * 2, 2), "2F") << i;
    EXPECT_EQ(cursors[0], (Point{2 + 29, 3}));
    // Home: the end is hidden behind the right arrow; the selection is gone.
    EXPECT_EQ(rows[1], " " + text.substr(0, 28) + "\x10");
    EXPECT_EQ(attrs[1].substr(2, 2), "1F");
    EXPECT_EQ(attrs[1].substr(58, 2), "1A");
    EXPECT_EQ(cursors[1], (Point{3, 3}));
    EXPECT_EQ(rows[2], rows[1]);
    EXPECT_EQ(cursors[2], (Point{5, 3}));
    EXPECT_EQ(rows[3], "\x11" + text.substr(72, 28) + " ");
}

TEST(InputLine, APasteIsTypedWithoutItsLineEnds) {
    struct Case {
        const char* name;
        std::size_t maxLength;
        const char* start;
        const char* keysBefore;
        std::string paste;
        const char* result;
    };
    const Case cases[] = {
        {"replaces the selection", 80, "old", "", "new\r\nline\n", "newline"},
        {"inserts at the cursor", 80, "ac", "Home Right", "b\rb", "abbc"},
        {"cut to the room left", 6, "abc", "End", "defgh", "abcdef"},
        {"bytes above 0x7F kept", 80, "", "", "caf\x82", "caf\x82"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LineHost host(30, c.maxLength);
        play(host.term, c.keysBefore);
        host.term.paste(c.paste).keys("Enter");
        std::string text = c.start;
        EXPECT_EQ(host.run(text), cmdOK);
        EXPECT_EQ(text, c.result);
    }
}

TEST(InputLine, APasteOutsideAnInputLineIsIgnored) {
    LineHost host;
    std::string text = "keep";
    // The button has the focus: the paste must neither reach the line nor press anything.
    host.term.keys("Tab").paste("Xk\n").keys("Shift+Tab End Enter");
    EXPECT_EQ(host.run(text), cmdOK);
    EXPECT_EQ(text, "keep");
}

TEST(InputLine, TheMousePlacesTheCursorAndDragsASelection) {
    LineHost host;
    std::string text = "abcdefgh";
    // Screen column 2 is the line's left margin; its text starts at column 3.
    host.term.click({5, 3}).type("X");                                        // before 'c'
    host.term.mouseDown({4, 3}).mouseMove({7, 3}).mouseUp({7, 3}).type("Y");  // "bXc" replaced
    host.term.keys("Enter");
    EXPECT_EQ(host.run(text), cmdOK);
    EXPECT_EQ(text, "aYdefgh");
}

// In a UTF-8 locale: 2-, 3- and 4-byte characters, wide ones and combining marks.
const std::string eAcute = "e\xCC\x81";

TEST(InputLineUtf8, EditsWholeCharacters) {
    Utf8LocaleGuard utf8;
    struct Case {
        std::string start;
        const char* script;
        std::string result;
    };
    const Case cases[] = {
        {"", "'é中😀'", "é中😀"},
        {"abc", "'é'", "é"},  // replaces the selection
        {"aé中😀b", "End Left Left Backspace", "aé😀b"},
        {"aé中😀b", "Home Right Right Del", "aé😀b"},
        {"aé中😀b", "End Left Backspace Backspace", "aéb"},
        {"a" + eAcute + "b", "Home Right Del", "ab"},  // the mark goes with its e
        {"a" + eAcute + "b", "End Left Backspace", "ab"},
        {"a" + eAcute + "b", "Home Right Right 'x'", "a" + eAcute + "xb"},
        {"aé中b", "Home Right Shift+Right Shift+Right 'X'", "aXb"},
        {"aé中b", "End Shift+Left Shift+Left Del", "aé"},
        {"中b", "Home Ins 'x'", "xb"},  // overwrite takes a whole character
        {"ab", "Home Ins '中'", "中b"},
        {"x中文 y", "Home Ctrl+Right 'Z'", "x中文 Zy"},
        {"a \xCC\x81"
         "b",
         "End Ctrl+Left 'X'", "a \xCC\x81Xb"},  // never between a blank and its mark
        {"a\xE9"
         "b",
         "End Left Backspace", "ab"},  // a stray byte is a character
        {"a\xE9"
         "b",
         "Home Right Right 'é'",
         "a\xE9"
         "éb"},
        {"abc", "Home Alt+Q Ctrl+B 'z'", "zabc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start + " / " + c.script);
        LineHost host;
        play(host.term, c.script, true);
        host.term.keys("Enter");
        std::string text = c.start;
        EXPECT_EQ(host.run(text), cmdOK);
        EXPECT_EQ(text, c.result);
    }
}

TEST(InputLineUtf8, TheLengthLimitCountsBytesAndCutsNoCharacter) {
    Utf8LocaleGuard utf8;
    struct Case {
        std::size_t maxLength, fieldLength;
        std::string start;
        const char* script;
        std::string paste;
        std::string result;
    };
    const Case cases[] = {
        {5, 4095, "", "'abcé中'", "", "abcé"},
        {4, 4095, "", "'abcé'", "", "abc"},   // é takes two bytes, one is left
        {4, 4095, "abcé", "", "", "abc"},     // a start text is cut before the character
        {6, 4095, "", "", "ab中文", "ab中"},  // and so is a paste
        {6, 4095, "", "", "ab" + eAcute + eAcute, "ab" + eAcute + "e"},
        {80, 4, "", "'a中'", "", "a中"},
        {80, 3, "", "'a中'", "", "a"},  // nor does the record's field
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.result);
        LineHost host(30, c.maxLength);
        play(host.term, c.script, true);
        if (!c.paste.empty()) host.term.paste(c.paste);
        host.term.keys("Enter");
        std::string text = c.start;
        EXPECT_EQ(host.run(text, c.fieldLength), cmdOK);
        EXPECT_EQ(text, c.result);
    }
}

TEST(InputLineUtf8, APasteGoesInAsUtf8WithoutLineEndsOrIllFormedBytes) {
    Utf8LocaleGuard utf8;
    const std::pair<std::string, std::string> cases[] = {
        {"caf\xC3\xA9\r\n中\n😀", "café中😀"},
        {"a\xE9"
         "b\xC3",
         "ab"},
        {"\xC0\xAFx\xED\xA0\x80", "x"},
    };
    for (const auto& [paste, result] : cases) {
        LineHost host;
        host.term.paste(paste).keys("Enter");
        std::string text = "old";
        EXPECT_EQ(host.run(text), cmdOK);
        EXPECT_EQ(text, result);
    }
}

// The line's cells and the cursor's column in it, while the script runs.
struct Snapshots {
    std::vector<std::string> rows;
    std::vector<int> cursors;
    void take(LineHost& host, int width) {
        rows.push_back(host.term.screenText(Rect(2, 3, 2 + width, 4)));
        cursors.push_back(host.term.cursorState().pos.x - 2);
    }
};

TEST(InputLineUtf8, ScrollsByCells) {
    Utf8LocaleGuard utf8;
    struct Case {
        std::string text;
        const char* keys;
        const char* row;
        int cursor;
    };
    // Six cells: an arrow, four for text, an arrow.
    const Case cases[] = {
        {"ab中cd", "Home", " ab中►|", 1},
        {"ab中cd", "End", "◄中cd |", 5},
        {"ab中cd", "Home Right Right Right", " ab中►|", 5},
        {"ab中cd", "Home Right Right Right Right", "◄b中c►|", 5},
        {"abc中d", "Home", " abc ►|", 1},  // a wide character cut by the end: a blank
        {"中文中文中文", "End", "◄中文 |", 5},
        {"中文中文中文", "End Left Left Left", "◄文中►|", 1},
        {"e\xCC\x81"
         "e\xCC\x81"
         "e\xCC\x81"
         "e\xCC\x81"
         "e\xCC\x81",
         "End", "◄\x65\xCC\x81\x65\xCC\x81\x65\xCC\x81\x65\xCC\x81 |", 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text + " / " + c.keys);
        LineHost host(6, 4095);
        Snapshots s;
        host.term.keys(c.keys).then([&] { s.take(host, 6); }).keys("Enter");
        std::string text = c.text;
        EXPECT_EQ(host.run(text), cmdOK);
        ASSERT_EQ(s.rows.size(), 1u);
        EXPECT_EQ(s.rows[0], c.row);
        EXPECT_EQ(s.cursors[0], c.cursor);
    }
}

TEST(InputLineUtf8, TheMouseLandsBetweenCharacters) {
    Utf8LocaleGuard utf8;
    // The text starts at screen column 3; 中 takes 3 and 4, 文 5 and 6.
    const std::pair<int, std::string> cases[] = {
        {3, "X中文ab"}, {4, "X中文ab"}, {5, "中X文ab"},
        {6, "中X文ab"}, {7, "中文Xab"}, {20, "中文abX"},
    };
    for (const auto& [column, result] : cases) {
        LineHost host;
        host.term.click({column, 3}).typeUtf8("X").keys("Enter");
        std::string text = "中文ab";
        EXPECT_EQ(host.run(text), cmdOK);
        EXPECT_EQ(text, result) << column;
    }
    LineHost host;
    host.term.mouseDown({4, 3}).mouseMove({6, 3}).mouseUp({6, 3}).typeUtf8("Y").keys("Enter");
    std::string text = "中文ab";
    EXPECT_EQ(host.run(text), cmdOK);
    EXPECT_EQ(text, "Y文ab");

    // A click on the left arrow of a scrolled line lands a character before the first shown.
    LineHost narrow(6, 4095);
    narrow.term.keys("End").click({2, 3}).typeUtf8("X").keys("Enter");
    text = "中文中文中文";
    EXPECT_EQ(narrow.run(text), cmdOK);
    EXPECT_EQ(text, "中文中X文中文");
}

// Character boundaries of a text, as the text model tells them.
std::vector<int> boundaries(const std::string& s) {
    std::vector<int> out{0};
    for (std::size_t p = 0; p < s.size();)
        out.push_back(static_cast<int>(p = nextCharStart(localeKind(), s, p)));
    return out;
}

TEST(InputLineUtf8, RandomKeysNeverLeaveAPositionInsideACharacter) {
    Utf8LocaleGuard utf8;
    const char* keys[] = {"Left", "Right",     "Shift+Left", "Shift+Right",     "Home",
                          "End",  "Ctrl+Left", "Ctrl+Right", "Shift+Ctrl+Left", "Backspace",
                          "Del",  "Ins"};
    const char* typed[] = {"é", "中", "😀", "\xCC\x81", "a", " "};
    LineHost host(8, 40);
    unsigned seed = 12345;
    auto next = [&seed](unsigned n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % n;
    };
    int faults = 0, checks = 0;
    auto check = [&] {
        ++checks;
        const InputLine& l = *host.line;
        const std::vector<int> b = boundaries(l.text());
        auto ok = [&b](int p) { return std::find(b.begin(), b.end(), p) != b.end(); };
        if (!ok(l.curPos) || !ok(l.firstPos) || !ok(l.selStart) || !ok(l.selEnd) ||
            l.text().size() > 40)
            ++faults;
    };
    for (int i = 0; i < 400; ++i) {
        if (next(3) == 0)
            host.term.typeUtf8(typed[next(std::size(typed))]);
        else
            host.term.keys(keys[next(std::size(keys))]);
        host.term.then(check);
    }
    host.term.keys("Enter");
    std::string text = "start 中文 e\xCC\x81 text";
    EXPECT_EQ(host.run(text), cmdOK);
    EXPECT_EQ(checks, 400);
    EXPECT_EQ(faults, 0);
    EXPECT_TRUE(isWellFormedUtf8(text));
}

TEST(InputLineUtf8, OutsideAUtf8LocaleTypedCodePointsAreNotInserted) {
    // The terminal gives no code point then; a key with one and no byte types nothing.
    LineHost host;
    host.term.typeUtf8("中").type("\x82").keys("Enter");
    std::string text;
    EXPECT_EQ(host.run(text), cmdOK);
    EXPECT_EQ(text, "\x82");
}

}  // namespace
