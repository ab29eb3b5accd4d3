// Positions and motion over the gap buffer, wherever the gap lies.
#include <gtest/gtest.h>

#include "editor_support.h"

namespace {

using namespace editor_test;

enum class Op { lineStart, lineEnd, nextChar, prevChar, nextLine, prevLine, nextWord, prevWord };

struct MotionCase {
    std::string_view text;
    std::uint16_t cursor;
    Op op;
    std::uint16_t from, result;
};

std::uint16_t apply(const TextEditor& e, Op op, std::uint16_t p) {
    switch (op) {
        case Op::lineStart: return e.lineStart(p);
        case Op::lineEnd: return e.lineEnd(p);
        case Op::nextChar: return e.nextChar(p);
        case Op::prevChar: return e.prevChar(p);
        case Op::nextLine: return e.nextLine(p);
        case Op::prevLine: return e.prevLine(p);
        case Op::nextWord: return e.nextWord(p);
        case Op::prevWord: return e.prevWord(p);
    }
    return 0;
}

TEST(EditorMotion, Table) {
    constexpr MotionCase cases[] = {
        {"abc", 0, Op::nextChar, 3, 3},
        {"abc", 3, Op::prevChar, 0, 0},
        {"abc", 3, Op::prevChar, 1, 0},
        {"a\r\nb", 0, Op::nextChar, 1, 3},
        {"a\r\nb", 0, Op::prevChar, 3, 1},
        {"a\r\nb", 2, Op::nextChar, 1, 3},  // the gap between CR and LF
        {"a\r\nb", 2, Op::prevChar, 3, 1},
        {"a\r\nb", 0, Op::lineStart, 3, 3},
        {"a\r\nb", 0, Op::lineStart, 4, 3},
        {"a\r\nb", 0, Op::lineEnd, 0, 1},
        {"a\r\nb", 0, Op::nextLine, 0, 3},
        {"a\rb", 0, Op::lineStart, 2, 2},
        {"a\nb", 0, Op::lineStart, 3, 0},
        {"a\nb", 0, Op::lineEnd, 0, 3},
        {"a\r\n", 3, Op::lineStart, 3, 3},
        {"a\r\n", 3, Op::nextLine, 3, 3},
        {"a\r\n", 3, Op::prevLine, 3, 0},
        {"a\r\n", 0, Op::prevLine, 0, 0},
        {"a\r\n", 2, Op::lineStart, 2, 2},  // the cursor between CR and LF starts its line
        {"a\r\nb", 2, Op::lineStart, 4, 2},
        {"a\n\rb", 0, Op::nextChar, 1, 2},  // LF CR is two steps
        {"foo bar", 0, Op::nextWord, 0, 4},
        {"foo bar", 0, Op::nextWord, 1, 4},
        {"foo bar", 7, Op::nextWord, 3, 4},
        {"foo bar", 7, Op::nextWord, 4, 7},
        {"foo bar", 7, Op::prevWord, 7, 4},
        {"foo bar", 3, Op::prevWord, 5, 4},
        {"foo bar", 0, Op::prevWord, 4, 0},
        {"foo\r\nbar", 4, Op::nextWord, 0, 5},
        {"a_1 b", 0, Op::nextWord, 0, 4},
        {"ab\x82z", 0, Op::nextWord, 0, 3},
        {"ab\x82z", 4, Op::prevWord, 4, 3},
    };
    for (const MotionCase& c : cases) {
        auto e = editorWith(c.text, c.cursor);
        EXPECT_EQ(apply(*e, c.op, c.from), c.result)
            << "text " << testing::PrintToString(std::string(c.text)) << " cursor " << c.cursor
            << " op " << static_cast<int>(c.op) << " from " << c.from;
    }
}

TEST(EditorMotion, ColumnsWithTabs) {
    auto e = editorWith("a\tb\r\nxy", 7);
    EXPECT_EQ(e->columnOf(0, 1), 1);
    EXPECT_EQ(e->columnOf(0, 2), 8);
    EXPECT_EQ(e->columnOf(0, 3), 9);
    for (int column = 1; column <= 7; ++column)
        EXPECT_EQ(e->offsetOfColumn(0, static_cast<std::int16_t>(column)), 1) << column;
    EXPECT_EQ(e->offsetOfColumn(0, 0), 0);
    EXPECT_EQ(e->offsetOfColumn(0, 8), 2);
    EXPECT_EQ(e->offsetOfColumn(0, 20), 3);
    EXPECT_EQ(e->offsetOfColumn(5, 20), 7);  // the last line ends at the text's end
    auto tabs = editorWith("\t\t\tx");
    EXPECT_EQ(tabs->columnOf(0, 4), 25);
    auto five = editorWith("abcde\tf");
    EXPECT_EQ(five->columnOf(0, 6), 8);
}

TEST(EditorMotion, MoveLinesKeepsNoColumn) {
    // Lines: "0123456789ab" / "xyz" / "0123456789"
    auto e = editorWith("0123456789ab\r\nxyz\r\n0123456789", 0);
    EXPECT_EQ(e->moveLines(5, -1), 0);              // up from the first line: the start
    EXPECT_EQ(e->moveLines(20, 1), e->textLength);  // down from the last line: the end
    EXPECT_EQ(e->moveLines(10, 1), 17);             // onto a short line: its end
    EXPECT_EQ(e->moveLines(17, 1), 22);             // and on: column 3, not 10
    EXPECT_EQ(e->moveLines(10, 2), 29);
    EXPECT_EQ(e->moveLines(10, 100), e->textLength);
    EXPECT_EQ(e->moveLines(25, -100), 0);
    EXPECT_EQ(e->moveLines(25, 0), 25);
    EXPECT_EQ(e->moveLines(19, -2), 0);  // from a line start: a line start
    EXPECT_EQ(e->moveLines(0, 2), 19);
}

TEST(EditorMotion, ColumnSaturatesInAVeryLongTabbedLine) {
    auto e = editorWith(std::string(5000, '\t'), 5000);
    EXPECT_EQ(e->cursorPosition.x, 32767);
    EXPECT_EQ(e->columnOf(0, 4095), 32760);
}

TEST(EditorMotion, SetSelectionRequestsAndTheUndoRecord) {
    auto e = editorWith("hello world", 5);
    e->insertText("!", false);
    ASSERT_EQ(e->undoInsertedCount, 1);
    struct Step {
        std::uint16_t a, b;
        bool atStart;
        std::uint8_t update;
        bool undoKept;
    };
    // The lock keeps the requests for inspection.
    const Step steps[] = {
        {6, 6, false, editor::updateCursor, true},   // the same empty selection
        {2, 6, false, editor::updateView, true},     // a range, cursor in place
        {2, 6, false, editor::updateCursor, true},   // the same range again
        {2, 6, true, editor::updateCursor, false},   // same range, cursor moved: no redraw of text
        {3, 3, false, editor::updateView, false},    // empty after a range
        {8, 8, false, editor::updateCursor, false},  // an empty selection moved
    };
    for (const Step& s : steps) {
        e->lockUpdates();
        e->setSelection(s.a, s.b, s.atStart);
        EXPECT_EQ(e->updateFlags, s.update) << s.a << ".." << s.b;
        EXPECT_EQ(e->undoInsertedCount != 0, s.undoKept) << s.a << ".." << s.b;
        e->unlockUpdates();
        EXPECT_EQ(e->updateFlags, 0);
        EXPECT_TRUE(checkInvariants(*e, true));
    }
}

TEST(EditorMotion, CursorMovesCountLinesInTheCrossedBytes) {
    std::string text = crlfText(60000);
    auto e = editorWith(text, 0);
    e->setSelection(59000, 59000, false);
    EXPECT_TRUE(checkInvariants(*e, true));
    e->setSelection(123, 123, false);
    EXPECT_TRUE(checkInvariants(*e, true));
    EXPECT_EQ(textOf(*e), text);
}

}  // namespace
