// Editing through replaceSelection: undo, line breaks, clipboard, pastes and scrolling.
#include <gtest/gtest.h>

#include "editor/commands.h"
#include "editor_support.h"

namespace {

using namespace editor_test;

// Offsets in the order start, end, cursor, so a braced list in a test reads the same way. The
// defaulted comparison covers the cursor too, which tells a selection with the cursor at its start
// from the same range with it at its end.
struct Selection {
    std::uint16_t start, end, cursor;
    friend bool operator==(const Selection&, const Selection&) = default;
};
Selection selectionOf(const TextEditor& e) {
    return {e.selectionStart, e.selectionEnd, e.cursorOffset};
}

// Each character is an edit of its own, so the undo record has to grow across calls. A failed
// assertion leaves only this helper, not the test that called it.
void type(TextEditor& e, std::string_view s) {
    for (char c : s) ASSERT_TRUE(e.insertText(std::string_view(&c, 1), false));
}
// A CR LF pair before the cursor goes as one character. The last argument makes an existing
// selection go instead of the range.
void backspace(TextEditor& e) { e.deleteRange(e.prevChar(e.cursorOffset), e.cursorOffset, true); }
void deleteChar(TextEditor& e) { e.deleteRange(e.cursorOffset, e.nextChar(e.cursorOffset), true); }

TEST(EditorUndo, TheThreeCases) {
    {
        SCOPED_TRACE("typing then undo removes the typing");
        auto e = editorWith("xy", 1);
        // The text becomes "xabcy" with three bytes counted as inserted before the cursor. Undo
        // takes those three away and restores nothing, so the selection is empty at 1.
        type(*e, "abc");
        e->undo();
        EXPECT_EQ(textOf(*e), "xy");
        EXPECT_EQ(selectionOf(*e), (Selection{1, 1, 1}));
        EXPECT_EQ(e->undoDeletedCount + e->undoInsertedCount, 0);
        e->undo();  // one level only
        EXPECT_EQ(textOf(*e), "xy");
    }
    {
        SCOPED_TRACE("backspace and delete come back in order, selected");
        auto e = editorWith("abcd", 2);
        // Backspace takes "b" and delete then takes "c". The first is saved in front of the record
        // and the second behind it, so the record reads "bc" and undo puts it back at 1, selected
        // as 1..3.
        backspace(*e);
        deleteChar(*e);
        EXPECT_EQ(textOf(*e), "ad");
        e->undo();
        EXPECT_EQ(textOf(*e), "abcd");
        EXPECT_EQ(selectionOf(*e), (Selection{1, 3, 3}));
    }
    {
        SCOPED_TRACE("backspace over fresh typing only cancels it");
        auto e = editorWith("", 0);
        type(*e, "xyz");
        // Bytes typed since the record began are not saved when deleted; they only lower the
        // inserted count, here from 3 to 1. Undo then has just the "x" to remove.
        backspace(*e);
        backspace(*e);
        EXPECT_EQ(e->undoDeletedCount, 0);
        e->undo();
        EXPECT_EQ(textOf(*e), "");
    }
    {
        SCOPED_TRACE("a cursor move ends the record");
        auto e = editorWith("abc", 3);
        type(*e, "d");
        // The cursor goes from 4 to 0, which drops the record, so the undo below finds nothing to
        // do and the "d" stays.
        e->setSelection(0, 0, false);
        e->undo();
        EXPECT_EQ(textOf(*e), "abcd");
    }
}

TEST(EditorUndo, SavedBytesSurviveBuffersThatMove) {
    MemoryLimits limits;
    // With buffers moving, a pointer into the text kept across a resize would go stale, which the
    // comparison of the whole text after undo would show.
    platform::MemoryManager::instance().setAlwaysMove(true);
    std::string text = crlfText(30000);
    auto e = editorWith(text, 20000);
    e->setSelection(2000, 20000, false);  // before the gap: saved by copying
    ASSERT_TRUE(e->insertText("short", false));
    EXPECT_EQ(e->bufferSize, 32768);  // 12005 bytes of text and 18000 saved
    e->undo();
    EXPECT_EQ(textOf(*e), text);
    EXPECT_EQ(selectionOf(*e), (Selection{2000, 20000, 20000}));
    EXPECT_TRUE(checkInvariants(*e, true));
}

TEST(EditorEditing, ModifiedMarkAndClipboard) {
    auto doc = editorWith("abc", 0);
    EXPECT_TRUE(doc->modified);  // editorWith typed it
    auto clip = editorWith("", 0);
    clip->modified = false;
    clip->canUndo = false;
    // The editor counts as the clipboard only while this global points to it. It has to be set
    // before the typing, and cleared before clip is destroyed at the end of the test.
    editor::clipboardEditor = clip.get();
    type(*clip, "typed into the clipboard");
    EXPECT_FALSE(clip->modified);
    EXPECT_EQ(clip->undoInsertedCount, 0);
    editor::clipboardEditor = nullptr;
}

TEST(EditorEditing, LineBreakAndAutoIndent) {
    struct Case {
        std::string_view text;
        std::uint16_t selStart, cursor;
        bool autoIndent;
        std::string_view result;
        std::uint16_t cursorAfter;
    };
    // Only blanks between the line's start and the cursor are repeated. In the first case the
    // cursor ends at 3 + 2 for the break + 2 tabs = 7. In the fourth the two blanks are selected
    // and replaced by the break, yet still come back after it, so they must be read before the
    // edit.
    constexpr Case cases[] = {
        {"\t\tx", 3, 3, true, "\t\tx\r\n\t\t", 7},
        {"\t\tx", 1, 1, true, "\t\r\n\t\tx", 4},  // between the tabs: one tab
        {"\t\tx", 3, 3, false, "\t\tx\r\n", 5},
        {"  ab\r\n", 0, 2, true, "\r\n  ab\r\n", 4},  // a selection over the indentation
        {"x", 1, 1, true, "x\r\n", 3},
    };
    for (const Case& c : cases) {
        auto e = editorWith(c.text, c.cursor);
        e->setSelection(c.selStart, c.cursor, false);
        e->autoIndent = c.autoIndent;
        e->insertLineBreak();
        EXPECT_EQ(textOf(*e), c.result) << testing::PrintToString(std::string(c.text));
        EXPECT_EQ(e->cursorOffset, c.cursorAfter);
        EXPECT_TRUE(checkInvariants(*e, true));
    }
}

TEST(EditorEditing, DeletingLinesAboveTheViewScrollsUpToTheCursorLine) {
    auto e = editorWith(crlfText(8000), 0, platform::Rect(0, 0, 40, 5));
    e->setSelection(0, 0, false);
    e->scrollOffset.y = 10;
    std::uint16_t from = e->moveLines(0, 8);
    std::uint16_t to = e->moveLines(0, 11);
    e->setSelection(from, to, true);  // three line breaks, starting above the view
    e->deleteSelection();
    EXPECT_EQ(e->cursorPosition.y, 8);
    EXPECT_EQ(e->scrollOffset.y, 8);  // 10 - 3 would be above the cursor's line
    e->scrollOffset.y = 20;
    std::uint16_t far = e->moveLines(from, 3);
    e->setSelection(from, far, true);
    e->deleteSelection();
    EXPECT_EQ(e->scrollOffset.y, 17);
}

TEST(EditorEditing, RequestedUpdates) {
    auto e = editorWith("ab\r\ncd", 1);
    // The lock holds the flags back long enough to read them; the outermost unlock flushes and
    // clears them.
    auto flagsOf = [&](auto&& edit) {
        e->lockUpdates();
        edit();
        std::uint8_t f = e->updateFlags;
        e->unlockUpdates();
        return f;
    };
    // The checks build on each other: "axb", then a break after the "x", then a backspace over
    // that break and one over the "x". Their order can't be changed without changing the expected
    // flags.
    EXPECT_EQ(flagsOf([&] { type(*e, "x"); }), editor::updateLine);
    EXPECT_EQ(flagsOf([&] { e->insertText("\r\n", false); }), editor::updateView);
    EXPECT_EQ(flagsOf([&] { backspace(*e); }), editor::updateView);  // removes the pair
    EXPECT_EQ(flagsOf([&] { backspace(*e); }), editor::updateLine);
    EXPECT_EQ(flagsOf([&] { e->deleteSelection(); }), 0);  // nothing to do
}

TEST(EditorClipboard, CopyCutPaste) {
    auto clip = editorWith("", 0);
    clip->canUndo = false;
    auto a = editorWith("hello world", 0);
    auto b = editorWith("[]", 1);
    // Set by hand so that the copy below can be seen to end it.
    a->selecting = true;
    a->setSelection(0, 5, false);

    editor::clipboardEditor = nullptr;
    EXPECT_FALSE(a->copyToClipboard());  // no clipboard: nothing happens
    b->pasteFromClipboard();
    EXPECT_EQ(textOf(*b), "[]");

    editor::clipboardEditor = clip.get();
    EXPECT_TRUE(a->copyToClipboard());
    EXPECT_FALSE(a->selecting);
    EXPECT_EQ(textOf(*clip), "hello");
    EXPECT_EQ(selectionOf(*clip), (Selection{0, 5, 5}));
    EXPECT_FALSE(clip->copyToClipboard());  // inside the clipboard itself: nothing

    b->pasteFromClipboard();
    EXPECT_EQ(textOf(*b), "[hello]");
    EXPECT_EQ(selectionOf(*b), (Selection{6, 6, 6}));
    b->undo();
    EXPECT_EQ(textOf(*b), "[]");

    a->setSelection(5, 11, false);
    // The clipboard still has "hello" selected from the copy before, so the new text replaces it
    // instead of being added to it.
    a->cutToClipboard();
    EXPECT_EQ(textOf(*a), "hello");
    EXPECT_EQ(textOf(*clip), " world");

    a->setSelection(5, 5, false);
    EXPECT_TRUE(a->copyToClipboard());  // an empty copy empties the clipboard's selection
    EXPECT_EQ(textOf(*clip), "");

    b->setSelection(0, 1, false);
    b->pasteFromClipboard();  // an empty clipboard selection deletes the target's
    EXPECT_EQ(textOf(*b), "]");
    editor::clipboardEditor = nullptr;
}

TEST(EditorClipboard, CutWhoseCopyFailsDeletesNothing) {
    MemoryLimits limits;
    auto clip = editorWith("", 0);
    clip->canUndo = false;
    editor::clipboardEditor = clip.get();
    std::string text = crlfText(20000);
    auto a = editorWith(text, 0);
    a->setSelection(0, 19000, false);
    // The limit comes after both editors are filled, so that only the copy of 19000 bytes runs
    // into it. The cut has to delete only once the copy has succeeded.
    limits.budgetLeft(1000);
    PromptRecorder prompts;
    a->cutToClipboard();
    EXPECT_EQ(textOf(*a), text);
    EXPECT_EQ(prompts.codes, std::vector<std::uint16_t>{editor::promptOutOfMemory});
    editor::clipboardEditor = nullptr;
}

TEST(EditorEditing, TerminalPastes) {
    struct Case {
        std::string_view pasted, held;
    };
    constexpr Case cases[] = {
        {"a\nb", "a\r\nb"},   {"a\rb", "a\r\nb"},           {"a\r\nb", "a\r\nb"},
        {"\n\r", "\r\n\r\n"}, {"\r\r\n\n", "\r\n\r\n\r\n"}, {"  x\n  y", "  x\r\n  y"},
    };
    for (const Case& c : cases) {
        auto e = editorWith("", 0);
        // Pasted text brings its own indentation: with auto-indent applied, the last case would
        // hold four blanks before the "y" instead of two.
        e->autoIndent = true;
        e->undoInsertedCount = 0;
        e->setTextLength(0);
        ASSERT_TRUE(e->insertPaste(c.pasted));
        EXPECT_EQ(textOf(*e), c.held) << testing::PrintToString(std::string(c.pasted));
        // One undo empties the text, so a paste with several line breaks is a single record.
        e->undo();
        EXPECT_EQ(textOf(*e), "");
    }
    auto full = editorWith(crlfText(65000), 100);
    PromptRecorder prompts;
    // 65000 + 300 would fit under the limit of 65520, but 65000 + 600 does not, so the size has to
    // be checked after the line ends are widened. The second paste is longer than a 16-bit length
    // can express. Each refusal prompts once and leaves the text alone.
    EXPECT_FALSE(full->insertPaste(std::string(300, '\n')));  // 600 bytes once widened
    EXPECT_FALSE(full->insertPaste(std::string(70000, 'x')));
    EXPECT_EQ(prompts.codes.size(), 2u);
    EXPECT_EQ(full->textLength, 65000);
}

TEST(EditorEditing, FailedEditLeavesAnEmptySelectionAtTheCursor) {
    auto e = editorWith(crlfText(65520), 500);
    e->setSelection(400, 500, false);  // cursor at the end, before the gap
    PromptRecorder prompts;
    e->selecting = true;
    // 100 replaced by 200 with all 100 saved: 65520 + 100 + 100 over the limit.
    EXPECT_FALSE(e->insertText(std::string(200, 'q'), false));
    EXPECT_FALSE(e->selecting);
    // The selection collapses to the cursor at 500, not to its start at 400.
    EXPECT_EQ(selectionOf(*e), (Selection{500, 500, 500}));
    EXPECT_TRUE(checkInvariants(*e, true));
}

}  // namespace
