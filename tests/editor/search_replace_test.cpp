// Searching from the cursor and the find, replace and search-again runs, with a scripted
// editorPrompt that fills the dialogs' records and answers the questions in turn.
#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "editor/commands.h"
#include "editor/editor_dialogs.h"
#include "editor/search_state.h"
#include "editor/text_editor.h"
#include "editor_support.h"
#include "platform/desktop.h"
#include "platform/headless_backend.h"
#include "platform/program.h"
#include "platform/window.h"

namespace {

using namespace editor;
using editor_test::checkInvariants;
using editor_test::textOf;

// What a user does in the dialogs and the questions, in turn; every prompt is recorded.
class ScriptedPrompt {
public:
    // Saves the handler in place and installs this one, with current set first because the static
    // handler reaches the script through it. One script may live at a time: current is a single
    // pointer and the destructor sets it to null.
    ScriptedPrompt() {
        current = this;
        previous = editorPrompt;
        editorPrompt = &ScriptedPrompt::prompt;
    }
    ~ScriptedPrompt() {
        editorPrompt = previous;
        current = nullptr;
    }
    // The dialog's answer and what the user leaves in it.
    std::uint16_t dialogAnswer = cmdOK;
    std::string searchText;
    std::string newText;
    std::uint16_t options = 0;
    std::deque<std::uint16_t> confirmAnswers;  // empty: cmdCancel
    // Codes in the order asked, notices such as promptOutOfMemory included, so a test can check
    // both what was asked and that nothing more was.
    std::vector<std::uint16_t> codes;
    std::vector<std::pair<std::int16_t, std::int16_t>> confirmPositions;

private:
    // Static so that its address can be assigned to editorPrompt. The code decides what info
    // points to: a dialog record to fill in, or the packed screen position of a replace question.
    static std::uint16_t prompt(std::uint16_t code, void* info) {
        ScriptedPrompt& p = *current;
        p.codes.push_back(code);
        if (code == promptFind) {
            // The record is filled whatever dialogAnswer says. With cmdCancel the caller therefore
            // holds changed data that it has to ignore, which is what the cancel tests check.
            auto* d = static_cast<FindDialogData*>(info);
            d->searchText = p.searchText;
            d->options = p.options;
            return p.dialogAnswer;
        }
        if (code == promptReplace) {
            auto* d = static_cast<ReplaceDialogData*>(info);
            d->searchText = p.searchText;
            d->newText = p.newText;
            d->options = p.options;
            return p.dialogAnswer;
        }
        if (code == promptReplaceConfirm) {
            std::int16_t column = 0;
            std::int16_t line = 0;
            // The position is noted before an answer is chosen, so confirmPositions gets one entry
            // for each question, cancelled ones included.
            unpackScreenPosition(info, column, line);
            p.confirmPositions.emplace_back(column, line);
            // A script that has run out of answers cancels, so a prompted replace-all run stops
            // instead of asking on. SearchAgainRepeatsTheLastCommand uses this to end a run after
            // one Yes.
            if (p.confirmAnswers.empty()) return cmdCancel;
            std::uint16_t a = p.confirmAnswers.front();
            p.confirmAnswers.pop_front();
            return a;
        }
        return code == promptOutOfMemory || code == promptSearchFailed ? cmdOK : cmdCancel;
    }
    static inline ScriptedPrompt* current = nullptr;
    EditorPrompt previous;
};

// The program's search state as it starts, for every test.
class SearchTest : public ::testing::Test {
protected:
    // The search texts and flags are globals that find() and replace() overwrite. ReplaceRuns also
    // calls this between its cases, so that no case inherits the flags of the one before.
    void SetUp() override {
        findText.clear();
        replaceText.clear();
        editorFlags = initialEditorFlags;
    }
    void TearDown() override { SetUp(); }

    // Puts an editor with the given text and cursor into a selected window on the desktop. The
    // text has to fit in bufferSize, or the copy would begin in front of the buffer. A test that
    // makes several editors deletes each through e->owner, the window, not the editor itself.
    TextEditor* make(std::string_view text, std::uint16_t cursor = 0,
                     std::uint16_t capacity = 8192) {
        auto* window = new platform::Window({0, 0, 30, 10}, "test", 1);
        platform::Rect inner = window->getExtent();
        // Leaves one cell on each side for the frame: the 30 by 10 window gives an editor of 28 by
        // 8 cells at (1, 1).
        inner.grow(-1, -1);
        auto* e = new TextEditor(inner, nullptr, nullptr, nullptr, capacity);
        window->insert(e);
        app.desktop->insert(window);
        window->select();
        e->select();
        // The text goes to the end of the buffer, which leaves the gap in front of it, as for a
        // cursor at 0. setTextLength then takes over the bytes, so the copy has to come first, and
        // setSelection moves the cursor last.
        std::memcpy(e->buffer + e->bufferSize - text.size(), text.data(), text.size());
        e->setTextLength(static_cast<std::uint16_t>(text.size()));
        e->setSelection(cursor, cursor, false);
        return e;
    }

    // Declared before app, which is constructed with it: members are built in this order and
    // destroyed in reverse, so the backend outlives the program.
    platform::HeadlessBackend term{{40, 12}};
    platform::Program app{term};
};

struct SearchCase {
    const char* name;
    std::string text;
    std::uint16_t cursor;
    std::string needle;
    std::uint16_t options;
    bool found;
    // Checked only when found is true; the rows that fail hold 0, 0 here and are checked against
    // the state before the search.
    std::uint16_t selStart, selEnd;
};

TEST_F(SearchTest, SearchFromTheCursor) {
    const std::uint16_t cs = flagCaseSensitive;
    const std::uint16_t ww = flagWholeWordsOnly;
    // A rejected whole-word candidate moves the scan on by less than its length. In "xa a a" the
    // needle "a a" first matches at 1, behind the x, and is rejected; the match at 3 begins inside
    // that candidate and is taken as 3 to 6. In "aaa aa" the candidates at 0 and 1 touch another
    // a, so the result is 4 to 6.
    const SearchCase cases[] = {
        {"ignoring case", "Hello WORLD", 0, "world", 0, true, 6, 11},
        {"case-sensitive", "Hello WORLD world", 0, "world", cs, true, 12, 17},
        {"behind a partial match", "aaab", 0, "aab", cs, true, 1, 4},
        {"from the cursor on", "ab ab", 1, "ab", 0, true, 3, 5},
        {"never before the cursor", "ab cd", 1, "ab", 0, false, 0, 0},
        {"longer than the rest", "abcd", 2, "cde", 0, false, 0, 0},
        {"across the cursor's place", "xabc", 2, "abc", 0, false, 0, 0},
        {"whole words: earlier candidates rejected", "aaa aa", 0, "aa", ww, true, 4, 6},
        {"whole words: at the very start and end", "ab", 0, "ab", ww, true, 0, 2},
        {"whole words: underscore and digits count", "ab_1", 0, "ab", ww, false, 0, 0},
        {"whole words: digits", "ab1 ab", 0, "ab", ww, true, 4, 6},
        {"whole words: the character before the cursor counts", "xab", 1, "ab", ww, false, 0, 0},
        {"whole words: punctuation separates", "a-b", 0, "b", ww, true, 2, 3},
        {"whole words: overlapping candidates", "aab ab", 0, "ab", ww, true, 4, 6},
        {"whole words: a match inside a rejected one", "xa a a", 0, "a a", ww, true, 3, 6},
        {"whole words: code-page letters are no word characters",
         "\x82"
         "ab\x82",
         0, "ab", ww, true, 1, 3},
        {"across line breaks", "ab\r\ncd", 0, "b\r\nc", 0, true, 1, 5},
        {"empty, case-sensitive", "abc", 1, "", cs, false, 0, 0},
        {"empty, ignoring case: zero length at the cursor", "abc", 2, "", 0, true, 2, 2},
        {"empty, whole words: no word", "a b", 1, "", ww, false, 0, 0},
        {"empty text, empty needle", "", 0, "", 0, true, 0, 0},
    };
    for (const SearchCase& c : cases) {
        SCOPED_TRACE(c.name);
        TextEditor* e = make(c.text, c.cursor);
        // A failed search leaves a selection as it was.
        if (!c.found && c.cursor > 0) e->setSelection(0, c.cursor, false);
        // For a failing case with a cursor above 0 the selection now runs from 0 to the cursor, so
        // this is 0 while the cursor stays at c.cursor. A search that collapsed the selection
        // would change selectionStart and be noticed.
        const std::uint16_t before = e->selectionStart;
        EXPECT_EQ(e->search(c.needle, c.options), c.found);
        if (c.found) {
            EXPECT_EQ(e->selectionStart, c.selStart);
            EXPECT_EQ(e->selectionEnd, c.selEnd);
            // The cursor ends behind the match. The next search starts there, which is why
            // successive matches do not overlap.
            EXPECT_EQ(e->cursorOffset, c.selEnd);
        } else {
            EXPECT_EQ(e->selectionStart, before);
            EXPECT_EQ(e->cursorOffset, c.cursor);
        }
        EXPECT_TRUE(checkInvariants(*e, false));
        // Deletes the window together with its editor, so that the next case does not add to a
        // pile of windows on the desktop.
        delete e->owner;
    }
}

// In "aaaa" the match 0 to 2 leaves the cursor at 2, so the next is 2 to 4 and not 1 to 3. The
// third search starts at 4, finds nothing, reports it and keeps the selection. promptFind appears
// once because searching again opens no dialog.
TEST_F(SearchTest, SuccessiveFindsTakeNonOverlappingMatchesAndNeverWrap) {
    ScriptedPrompt prompt;
    prompt.searchText = "aa";
    prompt.options = initialEditorFlags;
    TextEditor* e = make("aaaa");
    e->find();
    EXPECT_EQ(e->selectionStart, 0);
    EXPECT_EQ(e->selectionEnd, 2);
    e->searchAndReplace();
    EXPECT_EQ(e->selectionStart, 2);
    EXPECT_EQ(e->selectionEnd, 4);
    e->searchAndReplace();
    EXPECT_EQ(e->selectionStart, 2);
    EXPECT_EQ(e->selectionEnd, 4);
    EXPECT_EQ(prompt.codes, (std::vector<std::uint16_t>{promptFind, promptSearchFailed}));
}

TEST_F(SearchTest, FindTakesTheRecordOnlyWhenAccepted) {
    ScriptedPrompt prompt;
    TextEditor* e = make("one two one");
    findText = "two";
    // Both replace flags are set beforehand to show that a cancelled dialog leaves even those
    // alone, although an accepted Find clears flagDoReplace.
    editorFlags = initialEditorFlags | flagDoReplace | flagReplaceAll;
    prompt.searchText = "one";
    prompt.options = 0x0103;
    prompt.dialogAnswer = cmdCancel;
    e->find();
    EXPECT_EQ(findText, "two");
    EXPECT_EQ(editorFlags, initialEditorFlags | flagDoReplace | flagReplaceAll);
    // The cursor has not moved, though "one" stands right at the start: after a cancel no search
    // is run.
    EXPECT_EQ(e->cursorOffset, 0);

    prompt.dialogAnswer = cmdOK;
    prompt.options = 0x011F;  // flagDoReplace in the record is cleared by Find
    e->find();
    EXPECT_EQ(findText, "one");
    // The whole option word is taken over except flagDoReplace: 0x011F without the bit 0x0010 is
    // 0x010F. Were the bit kept, searching again after a find would replace text.
    EXPECT_EQ(editorFlags, 0x010F);
    EXPECT_EQ(e->selectionStart, 0);
    EXPECT_EQ(e->selectionEnd, 3);

    // Texts over 80 bytes are cut to 80.
    prompt.searchText = std::string(100, 'z');
    e->find();
    EXPECT_EQ(findText.size(), maxSearchTextLength);
}

// A replace run: text, options, the answers at the questions, and what it leaves.
struct ReplaceCase {
    const char* name;
    std::string text;
    std::string find, replacement;
    std::uint16_t options;
    // Handed out one for each question. Answers left over are not an error by themselves; the
    // count of questions in codes shows how many were used, as in the prompted empty-text case,
    // which offers two and uses one.
    std::vector<std::uint16_t> answers;
    std::string result;
    std::vector<std::uint16_t> codes;  // after promptReplace
    std::uint16_t selStart, selEnd;
};

TEST_F(SearchTest, ReplaceRuns) {
    const std::uint16_t all = flagReplaceAll;
    const std::uint16_t ask = flagPromptOnReplace;
    const std::uint16_t cs = flagCaseSensitive;
    const std::uint16_t Y = cmdYes, N = cmdNo, C = cmdCancel, Q = promptReplaceConfirm,
                        F = promptSearchFailed;
    // With a replaced by aa over "aaa", the first replacement leaves the cursor at 2, behind the
    // new text, so the next matches are at 2 and at 4 and the run ends at 6 with "aaaaaa". For
    // Yes, No, Yes over "a a a" the No leaves 2 to 3 as it is and goes on from 3. A No or Cancel
    // with no later match leaves the match selected, while a replacement leaves an empty selection
    // behind the new text.
    const ReplaceCase cases[] = {
        {"a by aa over aaa, all, no prompt", "aaa", "a", "aa", all, {}, "aaaaaa", {}, 6, 6},
        {"single replace", "a a a", "a", "b", 0, {}, "b a a", {}, 1, 1},
        {"single replace, no match", "xyz", "a", "b", 0, {}, "xyz", {F}, 0, 0},
        {"replace all, no match: silent", "xyz", "a", "b", all, {}, "xyz", {}, 0, 0},
        {"No at every prompt", "a a a", "a", "b", all | ask, {N, N, N}, "a a a", {Q, Q, Q}, 4, 5},
        {"Cancel at the first", "a a a", "a", "b", all | ask, {C}, "a a a", {Q}, 0, 1},
        {"Yes, No, Yes", "a a a", "a", "b", all | ask, {Y, N, Y}, "b a b", {Q, Q, Q}, 5, 5},
        {"Yes, then Cancel", "a a a", "a", "b", all | ask, {Y, C}, "b a a", {Q, Q}, 2, 3},
        {"a prompted single replace", "xa", "A", "b", ask, {Y}, "xb", {Q}, 2, 2},
        {"a prompted single replace answered No", "xa", "A", "b", ask, {N}, "xa", {Q}, 1, 2},
        {"case-sensitive", "aAa", "A", "-", all | cs, {}, "a-a", {}, 2, 2},
        {"replaced text is not searched again",
         "abab",
         "ab",
         "abab",
         all,
         {},
         "abababab",
         {},
         8,
         8},
        {"replacement by nothing", "xaxax", "x", "", all, {}, "aa", {}, 2, 2},
        {"whole words", "ab abc ab", "ab", "X", all | flagWholeWordsOnly, {}, "X abc X", {}, 7, 7},
        // An empty text matches with zero length: a run makes one pass and ends.
        {"empty text, all", "abc", "", "x", all, {}, "xabc", {}, 1, 1},
        {"empty text and replacement, all", "abc", "", "", all, {}, "abc", {}, 0, 0},
        {"empty text, whole words, all",
         "abc",
         "",
         "x",
         all | flagWholeWordsOnly,
         {},
         "abc",
         {},
         0,
         0},
        {"empty text, prompted", "abc", "", "x", all | ask, {Y, Y}, "xabc", {Q}, 1, 1},
    };
    for (const ReplaceCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        // Made anew for each case, so codes starts empty and the former handler is back before the
        // next script is installed.
        ScriptedPrompt prompt;
        prompt.searchText = c.find;
        prompt.newText = c.replacement;
        prompt.options = c.options;
        prompt.confirmAnswers.assign(c.answers.begin(), c.answers.end());
        TextEditor* e = make(c.text);
        e->replace();
        EXPECT_EQ(textOf(*e), c.result);
        std::vector<std::uint16_t> expected{promptReplace};
        expected.insert(expected.end(), c.codes.begin(), c.codes.end());
        EXPECT_EQ(prompt.codes, expected);
        EXPECT_EQ(e->selectionStart, c.selStart);
        EXPECT_EQ(e->selectionEnd, c.selEnd);
        // The options replace the old flags as a whole, and replace() adds flagDoReplace. That
        // flag is what makes a later searchAndReplace() replace and not just select.
        EXPECT_EQ(editorFlags, c.options | flagDoReplace);
        EXPECT_TRUE(checkInvariants(*e, false));
        delete e->owner;
    }
}

TEST_F(SearchTest, SearchAgainRepeatsTheLastCommand) {
    ScriptedPrompt prompt;
    TextEditor* e = make("a a a a");
    prompt.searchText = "a";
    prompt.newText = "b";
    // Without flagReplaceAll each command changes one match: the a at 0, then the one at 2, since
    // the cursor is left at 1 behind the first b.
    prompt.options = 0;
    e->replace();
    EXPECT_EQ(textOf(*e), "b a a a");
    e->searchAndReplace();
    EXPECT_EQ(textOf(*e), "b b a a");

    e->find();  // now a find: Search again only selects
    EXPECT_EQ(e->selectionStart, 4);
    EXPECT_EQ(e->selectionEnd, 5);
    e->searchAndReplace();
    EXPECT_EQ(textOf(*e), "b b a a");
    EXPECT_EQ(e->selectionStart, 6);

    // Prompting and replace-all come back with Search again too.
    e->setSelection(0, 0, false);
    prompt.options = flagPromptOnReplace | flagReplaceAll;
    // One Yes for two remaining matches: the a at 4 is replaced, and the question about the one at
    // 6 finds no answer left and is cancelled, which gives "b b b a".
    prompt.confirmAnswers = {cmdYes};
    e->replace();
    EXPECT_EQ(textOf(*e), "b b b a");
    // The first Yes was taken out of the queue, so the repeated run needs its own. It replaces the
    // a at 6 and then ends without another question.
    prompt.confirmAnswers = {cmdYes};
    e->setSelection(0, 0, false);
    e->searchAndReplace();
    EXPECT_EQ(textOf(*e), "b b b b");
}

TEST_F(SearchTest, CancelledReplaceDialogChangesNothing) {
    ScriptedPrompt prompt;
    TextEditor* e = make("aaa");
    findText = "x";
    replaceText = "y";
    prompt.searchText = "a";
    prompt.newText = "b";
    prompt.options = flagReplaceAll;
    prompt.dialogAnswer = cmdCancel;
    e->replace();
    EXPECT_EQ(findText, "x");
    EXPECT_EQ(replaceText, "y");
    EXPECT_EQ(editorFlags, initialEditorFlags);
    EXPECT_EQ(textOf(*e), "aaa");
    // The dialog is the sole prompt: no search was started, so neither a question nor a failure
    // notice followed.
    EXPECT_EQ(prompt.codes, std::vector<std::uint16_t>{promptReplace});
}

TEST_F(SearchTest, AnEmptyTextBeforeAnyFindGivesAZeroLengthMatchSilently) {
    ScriptedPrompt prompt;
    TextEditor* e = make("abc", 1);
    // The cursor stands at the front of the selection, at 1. The zero-length match is made there,
    // which collapses the selection 1 to 3 to 1, 1.
    e->setSelection(1, 3, true);
    e->searchAndReplace();
    EXPECT_EQ(e->selectionStart, 1);
    EXPECT_EQ(e->selectionEnd, 1);
    EXPECT_TRUE(prompt.codes.empty());

    // The case-sensitive scan does not match an empty text, so the same command now fails and
    // reports it. The single code recorded also confirms that the first run was silent.
    editorFlags |= flagCaseSensitive;
    e->searchAndReplace();
    EXPECT_EQ(prompt.codes, std::vector<std::uint16_t>{promptSearchFailed});
}

TEST_F(SearchTest, TheQuestionGetsTheCursorsScreenPosition) {
    ScriptedPrompt prompt;
    // The window's editor starts on the screen at (1, 2): the desktop begins on row 1.
    TextEditor* e = make("xx\r\n\tfoo");
    prompt.searchText = "foo";
    prompt.options = flagPromptOnReplace;
    prompt.confirmAnswers = {cmdNo};
    e->replace();
    ASSERT_EQ(prompt.confirmPositions.size(), 1u);
    // The tab fills columns 0 to 7 and "foo" takes 8 to 10, so the cursor behind the match is at
    // column 11 of the second line. Added to the editor's corner this gives (12, 3).
    EXPECT_EQ(prompt.confirmPositions[0].first, 1 + 11);
    EXPECT_EQ(prompt.confirmPositions[0].second, 2 + 1);
}

TEST_F(SearchTest, AReplaceAllThatRunsOutOfRoomEnds) {
    ScriptedPrompt prompt;
    TextEditor* e = make("aaaa", 0, 16);
    prompt.searchText = "a";
    prompt.newText = "bbbbbbbbbb";
    prompt.options = flagReplaceAll;
    e->replace();
    std::string text = textOf(*e);
    EXPECT_EQ(text.substr(0, 10), "bbbbbbbbbb");
    EXPECT_LE(text.size(), 16u);
    // Each replacement adds 9 bytes. The first takes the text from 4 to 13; a second would need
    // 22, more than the 16 there are, so the three other letters stay: 10 + 3 = 13.
    EXPECT_EQ(text.size(), 13u);
    // Each replacement that did not fit was reported, and the run went on to the end.
    EXPECT_EQ(prompt.codes, (std::vector<std::uint16_t>{promptReplace, promptOutOfMemory,
                                                        promptOutOfMemory, promptOutOfMemory}));
    EXPECT_EQ(e->cursorOffset, 13);
}

TEST_F(SearchTest, TheSearchCommandsGoThroughHandleEvent) {
    ScriptedPrompt prompt;
    prompt.searchText = "b";
    TextEditor* e = make("abcb");
    // Ctrl+Q is a prefix that the editor remembers until the next key. The f that follows then
    // starts Find and is not typed; the text at the end of the test holds no f.
    platform::Event ev = platform::Event::key(0x1011, platform::shiftCtrl);  // Ctrl+Q
    e->handleEvent(ev);
    ev = platform::Event::key(0x2166);  // f
    e->handleEvent(ev);
    EXPECT_EQ(ev.what, platform::eventNothing);
    EXPECT_EQ(e->selectionStart, 1);
    // Back at 0 once the command is done: a lock left behind by the prefix or the search would
    // show here.
    EXPECT_EQ(e->lockCount, 0);
    ev = platform::Event::key(0x260C, platform::shiftCtrl);  // Ctrl+L
    e->handleEvent(ev);
    EXPECT_EQ(e->selectionStart, 3);
    ev = platform::Event::command(cmdReplace);
    prompt.newText = "x";
    prompt.options = flagReplaceAll;
    e->setSelection(0, 0, false);
    e->handleEvent(ev);
    EXPECT_EQ(ev.what, platform::eventNothing);
    EXPECT_EQ(textOf(*e), "axcx");
}

}  // namespace
