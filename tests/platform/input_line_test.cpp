// The input line: editing keys, selection, overwrite, length limit, scrolling and paste.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "platform/button.h"
#include "platform/commands.h"
#include "platform/dialog.h"
#include "platform/dialog_data.h"
#include "platform/headless_backend.h"
#include "platform/input_line.h"
#include "platform/keys.h"
#include "platform/program.h"

using namespace platform;

namespace {

// Blank-separated key names; a token in single quotes is typed text.
void play(HeadlessBackend& t, std::string_view script) {
    std::size_t i = 0;
    while (i < script.size()) {
        while (i < script.size() && script[i] == ' ') ++i;
        std::size_t j = script.find(' ', i);
        if (j == std::string_view::npos) j = script.size();
        std::string_view token = script.substr(i, j - i);
        if (token.size() >= 2 && token.front() == '\'' && token.back() == '\'')
            t.type(token.substr(1, token.size() - 2));
        else if (!token.empty())
            t.keys(token);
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
        {"abc", "'x'", "x"},                          // the whole text is selected at first
        {"abc", "End 'x'", "abcx"},
        {"abc", "Home 'x'", "xabc"},
        {"abc", "Home Right Right 'x'", "abxc"},
        {"abc", "Left Left Backspace", "bc"},
        {"abc", "Home Del", "bc"},
        {"abc", "Backspace", ""},                     // deletes the selection
        {"abc", "Home Backspace End Del", "abc"},     // nothing before the start or past the end
        {"abcdef", "Home Right Shift+Right Shift+Right 'X'", "aXdef"},
        {"abcdef", "End Shift+Left Shift+Left Del", "abcd"},
        {"abcdef", "Home Shift+End Shift+Left 'Z'", "Zf"},
        {"abc", "Home Ins 'XY'", "XYc"},              // overwrite
        {"abc", "End Ins 'XY'", "abcXY"},             // overwrite past the end appends
        {"abc", "Home Ins Ins 'X'", "Xabc"},          // back to insert
        {"one two three", "End Ctrl+Left 'X'", "one two Xthree"},
        {"one two three", "Home Ctrl+Right 'X'", "one Xtwo three"},
        {"abc", "Ctrl+Y 'q'", "q"},
        {"abc", "Home Alt+Q Ctrl+B 'z'", "zabc"},     // neither Alt keys nor control keys type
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
        {5, 4095, "abcdefgh", "", "abcde"},        // a longer start text is cut
        {5, 4095, "abcde", "Home Ins 'XY'", "XYcde"},  // overwriting a full line still works
        {80, 3, "", "'abcdef'", "abc"},            // the record's field is never overrun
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
    host.term.then(snap).keys("Home").then(snap).keys("Right Right").then(snap).keys("End").then(snap).keys("Enter");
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
    host.term.click({5, 3}).type("X");                         // before 'c'
    host.term.mouseDown({4, 3}).mouseMove({7, 3}).mouseUp({7, 3}).type("Y");  // "bXc" replaced
    host.term.keys("Enter");
    EXPECT_EQ(host.run(text), cmdOK);
    EXPECT_EQ(text, "aYdefgh");
}

}  // namespace
