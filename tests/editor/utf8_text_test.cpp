// UTF-8 texts beside byte texts: which kind a text is, motion and deletion by whole characters,
// columns in cells, drawing, typing and pasting, the clipboard across kinds, and search.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "../support/utf8_locale.h"
#include "editor/commands.h"
#include "editor/search_state.h"
#include "editor/text_editor.h"
#include "editor_support.h"
#include "platform/cp437.h"
#include "platform/screen.h"

namespace {

using namespace editor;
using editor_test::checkInvariants;
using editor_test::textOf;
using test_support::Utf8LocaleGuard;

// Two bytes that take no cell of their own when they follow a base character; the offsets in the
// tables below count on that.
const std::string acute = "\xCC\x81";    // U+0301, a combining mark
const std::string cedilla = "\xCC\xA7";  // U+0327
// Three bytes in the text, two cells on the screen.
const std::string wide = "中";

// A bare editor holding text as loaded, so setTextLength decides its kind.
struct Loaded {
    // The kind is decided while loading and depends on the locale, so a test sets its
    // Utf8LocaleGuard before it makes a Loaded.
    explicit Loaded(std::string_view text, std::uint16_t bufferSize = 8192)
        : e(platform::Rect(0, 0, 40, 10), nullptr, nullptr, nullptr, bufferSize) {
        load(text);
    }
    // Copies the text to the end of the buffer, behind the gap, and lets setTextLength take it
    // over. The text must not be longer than bufferSize.
    void load(std::string_view text) {
        std::memcpy(e.buffer + e.bufferSize - text.size(), text.data(), text.size());
        e.setTextLength(static_cast<std::uint16_t>(text.size()));
    }
    // Sends the command through handleEvent, so the tests cover the dispatch as well as the edit.
    void command(std::uint16_t c) {
        platform::Event ev;
        ev.what = platform::eventCommand;
        ev.message.command = c;
        e.handleEvent(ev);
    }
    // Either argument may be 0: a key without a code-page byte carries just unicode, and one
    // without a known character just keyCode.
    void key(std::uint16_t keyCode, char32_t unicode) {
        platform::Event ev;
        ev.what = platform::eventKeyDown;
        ev.keyDown.keyCode = keyCode;
        ev.keyDown.unicode = unicode;
        e.handleEvent(ev);
    }
    TextEditor e;
};

struct KindCase {
    const char* name;
    std::string bytes;
    bool utf8;
};

TEST(Utf8Text, WellFormedTextsAreUtf8AndEveryOtherIsAByteText) {
    // Puts the deciding byte behind 40 ASCII bytes, so that a check which judged by the beginning
    // alone would get the last cases wrong.
    const std::string ascii(40, 'a');
    // The cases stand on both sides of the limits: F4 8F BF BF is the highest code point and
    // accepted, F4 90 80 80 is the one after it and refused. One bad sequence turns the whole text
    // into a byte text, however much of it is well formed.
    const std::vector<KindCase> cases = {
        {"empty", "", true},
        {"ASCII with controls", "ab\tc\r\n\x01\x7F", true},
        {"two-byte", "caf\xC3\xA9", true},
        {"three-byte", "x中y", true},
        {"four-byte", "\xF0\x9F\x98\x80", true},
        {"combining mark", "e" + acute, true},
        {"highest code point", "\xF4\x8F\xBF\xBF", true},
        {"long ASCII run, then a character", ascii + "é", true},
        {"code page 437 byte", "caf\x82", false},
        {"overlong two-byte", "\xC0\xAF", false},
        {"overlong three-byte", "\xE0\x80\xAF", false},
        {"overlong four-byte", "\xF0\x80\x80\xAF", false},
        {"surrogate", "\xED\xA0\x80", false},
        {"above U+10FFFF", "\xF4\x90\x80\x80", false},
        {"truncated at the end", "ab\xE4\xB8", false},
        {"lead byte then ASCII",
         "\xC3"
         "a",
         false},
        {"lone continuation byte",
         "a\x80"
         "b",
         false},
        {"long ASCII run, then a stray byte", ascii + "\xFF", false},
    };
    for (const KindCase& c : cases) {
        {
            // In a block of its own so that this guard ends before the one for the other locale
            // begins.
            Utf8LocaleGuard locale(true);
            Loaded t(c.bytes);
            EXPECT_EQ((t.e.textKind == platform::TextKind::utf8), c.utf8) << c.name;
            EXPECT_EQ(textOf(t.e), c.bytes) << c.name << ": loading converts nothing";
        }
        Utf8LocaleGuard locale(false);
        Loaded t(c.bytes);
        // Even the empty and the plain ASCII text are byte texts here; the locale decides before
        // the contents do.
        EXPECT_EQ(t.e.textKind, platform::TextKind::bytes) << c.name << " outside a UTF-8 locale";
    }
}

TEST(Utf8Text, TheKindIsKeptThroughEdits) {
    Utf8LocaleGuard locale(true);
    Loaded t("caf\x82");
    t.e.setSelection(0, 4, false);
    // The text is now empty, and an empty text loaded in this locale would be UTF-8. It stays a
    // byte text because edits do not decide the kind again.
    t.e.deleteSelection();
    EXPECT_EQ(t.e.textKind, platform::TextKind::bytes);
    Loaded u("café");
    // The reverse case: a stray byte inserted raw makes the contents ill-formed, and still the
    // kind stays UTF-8.
    u.e.insertText("\x82", false);
    EXPECT_EQ(u.e.textKind, platform::TextKind::utf8);
}

struct StepCase {
    const char* name;
    std::string text;
    std::vector<std::uint16_t> stops;  // every place Right stops at, from 0 to the end
};

// Right from the start and Left from the end stop at exactly these places; never inside a
// sequence or between a character and its marks.
TEST(Utf8Text, LeftAndRightStepOverWholeCharactersWithTheirMarks) {
    Utf8LocaleGuard locale(true);
    // In the first case the characters take 1, 2, 3, 4 and 1 bytes, which gives the stops 0, 1, 3,
    // 6, 10 and 11. A mark with nothing to join begins a character itself, and marks behind it
    // join it: the two after the line break are one step from 3 to 7.
    const std::vector<StepCase> cases = {
        {"2, 3 and 4 bytes",
         "aé中\xF0\x9F\x98\x80"
         "b",
         {0, 1, 3, 6, 10, 11}},
        {"a mark on ASCII", "e" + acute + "x", {0, 3, 4}},
        {"two marks on a two-byte character", "é" + acute + cedilla + "!", {0, 6, 7}},
        {"a mark on a wide character", wide + acute, {0, 5}},
        {"a mark at the start stands alone", acute + "a", {0, 2, 3}},
        {"a mark after a line break stands alone", "a\r\n" + acute + acute, {0, 1, 3, 7}},
        {"a mark after a tab joins it", "\t" + acute + "z", {0, 3, 4}},
    };
    for (const StepCase& c : cases) {
        Loaded t(c.text);
        std::vector<std::uint16_t> right{0};
        // The argument both steps and records. The loop ends because nextChar returns a larger
        // offset each time until it reaches textLength.
        for (std::uint16_t p = 0; p < t.e.textLength;) right.push_back(p = t.e.nextChar(p));
        EXPECT_EQ(right, c.stops) << c.name;
        std::vector<std::uint16_t> left{t.e.textLength};
        // Inserting at the front puts the stops of the way back in ascending order, so the same
        // list serves for both directions.
        for (std::uint16_t p = t.e.textLength; p > 0;)
            left.insert(left.begin(), p = t.e.prevChar(p));
        EXPECT_EQ(left, c.stops) << c.name;
    }
}

TEST(Utf8Text, AByteTextStepsByBytesAsDesigned) {
    Utf8LocaleGuard locale(true);
    // The first two bytes alone would be a character, but the stray third makes this a byte text,
    // so é too takes two steps and two columns.
    Loaded t("\xC3\xA9\x82");  // é in UTF-8 followed by a stray byte: a byte text
    ASSERT_EQ(t.e.textKind, platform::TextKind::bytes);
    EXPECT_EQ(t.e.nextChar(0), 1);
    EXPECT_EQ(t.e.prevChar(3), 2);
    EXPECT_EQ(t.e.columnOf(0, 3), 3);
}

struct EditCase {
    const char* name;
    std::string text;
    std::uint16_t cursor;
    std::uint16_t command;
    std::string after;
    std::uint16_t cursorAfter;
};

TEST(Utf8Text, BackspaceAndDeleteTakeWholeCharactersWithTheirMarks) {
    Utf8LocaleGuard locale(true);
    // The offsets are bytes. "ae" with two marks is 1 + 1 + 2 + 2 = 6 bytes long, and Backspace at
    // 6 takes the last 5, leaving the cursor at 1. Delete word on "día 中文 x" also takes the space,
    // up to the start of the next word.
    const std::vector<EditCase> cases = {
        {"Backspace after é", "aéb", 3, cmdBackspace, "ab", 1},
        {"Delete before 中", "a中b", 1, cmdDeleteChar, "ab", 1},
        {"Backspace after an emoji", "\xF0\x9F\x98\x80!", 4, cmdBackspace, "!", 0},
        {"Delete before an emoji", "x\xF0\x9F\x98\x80", 1, cmdDeleteChar, "x", 1},
        {"Backspace takes the marks too", "ae" + acute + cedilla, 6, cmdBackspace, "a", 1},
        {"Delete takes the marks too", "e" + acute + "z", 0, cmdDeleteChar, "z", 0},
        {"Backspace after a lone mark", "\r\n" + acute, 4, cmdBackspace, "\r\n", 2},
        {"Delete word over letters of other scripts", "día 中文 x", 0, cmdDeleteWord, "中文 x", 0},
    };
    for (const EditCase& c : cases) {
        Loaded t(c.text);
        t.e.setSelection(c.cursor, c.cursor, false);
        t.command(c.command);
        EXPECT_EQ(textOf(t.e), c.after) << c.name;
        EXPECT_EQ(t.e.cursorOffset, c.cursorAfter) << c.name;
        EXPECT_TRUE(checkInvariants(t.e, false)) << c.name;
    }
}

TEST(Utf8Text, ACharacterTakesAtMostThirtyMarks) {
    Utf8LocaleGuard locale(true);
    const auto marks = [](int n) {
        std::string s;
        for (int i = 0; i < n; ++i) s += acute;
        return s;
    };
    // A line of 20,000 marks and no base: 645 characters of 31 marks, then one of 5.
    const std::string line = marks(20000);
    // 40,000, which still fits the 16-bit offsets.
    const auto end = static_cast<std::uint16_t>(line.size());
    const std::vector<EditCase> cases = {
        {"Backspace after a base and 40 marks", "e" + marks(40), 81, cmdBackspace, "e" + marks(30),
         61},
        {"Delete before a base and 40 marks", "e" + marks(40), 0, cmdDeleteChar, marks(10), 0},
        {"Backspace at the end of 20,000 marks", line, end, cmdBackspace, marks(19995),
         static_cast<std::uint16_t>(end - 10)},
        {"Delete at the start of 20,000 marks", line, 0, cmdDeleteChar, marks(19969), 0},
    };
    for (const EditCase& c : cases) {
        // The default buffer of 8192 bytes could not hold the 40,000 bytes of the long line.
        Loaded t(c.text, 0xFFF0);
        t.e.setSelection(c.cursor, c.cursor, false);
        t.command(c.command);
        EXPECT_EQ(textOf(t.e), c.after) << c.name;
        EXPECT_EQ(t.e.cursorOffset, c.cursorAfter) << c.name;
        EXPECT_TRUE(checkInvariants(t.e, false)) << c.name;
    }
    // Left from the end of the long line stops after each character of at most 31 marks.
    Loaded t(line, 0xFFF0);
    t.e.setSelection(end, end, false);
    // At two bytes a mark these are 5, 31 and 31 marks. The limits of the characters count from
    // the start of the run of marks: going back 31 marks from the end would stop at places where
    // Right never does.
    for (const int bytes : {10, 62, 62}) {
        const std::uint16_t before = t.e.cursorOffset;
        t.command(cmdCursorLeft);
        EXPECT_EQ(before - t.e.cursorOffset, bytes);
    }
}

TEST(Utf8Text, WordMotionTakesLettersAndDigitsOfEveryScript) {
    Utf8LocaleGuard locale(true);
    // "naïve", "日本語" and "٣٤" (Arabic-Indic digits) are words; "—" and "、" are not.
    Loaded t("naïve — 日本語、٣٤ e" + acute + "t");
    std::vector<std::uint16_t> right{0};
    for (std::uint16_t p = 0; p < t.e.textLength;) right.push_back(p = t.e.nextWord(p));
    const std::string s = textOf(t.e);
    // rfind, because "e" also occurs in "naïve" and the one meant begins the last word. The other
    // pieces occur once.
    const auto at = [&](const std::string& piece) {
        return static_cast<std::uint16_t>(s.rfind(piece));
    };
    // The stops are the starts of words and the two ends. The dash and the ideographic comma
    // separate words without being stops, and the mark inside the last word does not split it.
    EXPECT_EQ(right, (std::vector<std::uint16_t>{0, at("日"), at("٣"), at("e"), t.e.textLength}));
    std::vector<std::uint16_t> left{t.e.textLength};
    for (std::uint16_t p = t.e.textLength; p > 0;) left.insert(left.begin(), p = t.e.prevWord(p));
    EXPECT_EQ(left, (std::vector<std::uint16_t>{0, at("日"), at("٣"), at("e"), t.e.textLength}));
}

struct ColumnCase {
    const char* name;
    std::string text;
    std::uint16_t offset;
    std::int16_t column;
};

TEST(Utf8Text, ColumnsCountCellsWithTabsAndWideCharacters) {
    Utf8LocaleGuard locale(true);
    // Tabs go to the next multiple of 8 counted in cells. After 中 the tab begins at column 2 and
    // ends at 8; after three wide characters and an a it begins at 7 and fills a single cell, so x
    // is at 8 again, at byte 11.
    const std::vector<ColumnCase> cases = {
        {"after é", "éx", 2, 1},
        {"after a wide character", "中x", 3, 2},
        {"after two wide characters", "中文x", 6, 4},
        {"a tab after a wide character", "中\tx", 4, 8},
        {"a tab after seven cells", "中中中a\tx", 11, 8},
        {"marks take no cell", "e" + acute + cedilla + "x", 5, 1},
        {"a lone mark takes one", acute + "x", 2, 1},
        {"an emoji takes two",
         "\xF0\x9F\x98\x80"
         "x",
         4, 2},
        {"a C1 control takes one",
         "\xC2\x85"
         "x",
         2, 1},
    };
    for (const ColumnCase& c : cases) {
        Loaded t(c.text);
        EXPECT_EQ(t.e.columnOf(0, c.offset), c.column) << c.name;
        // The way back has to give the same offset. For an e with two marks, column 1 means offset
        // 5, behind the marks, not 1 or 3.
        EXPECT_EQ(t.e.offsetOfColumn(0, c.column), c.offset) << c.name;
    }
    // A column inside a wide character or a tab lands in front of it.
    Loaded t("a中\tb");
    // The a has column 0, 中 columns 1 and 2, the tab 3 to 7, and b column 8. So column 2 falls
    // back to the start of 中 at byte 1, and column 5 to the tab at byte 4.
    EXPECT_EQ(t.e.offsetOfColumn(0, 2), 1);
    EXPECT_EQ(t.e.offsetOfColumn(0, 3), 4);
    EXPECT_EQ(t.e.offsetOfColumn(0, 5), 4);
    EXPECT_EQ(t.e.offsetOfColumn(0, 8), 5);
}

TEST(Utf8Text, UpAndDownKeepTheColumnInCells) {
    Utf8LocaleGuard locale(true);
    Loaded t("abcdef\r\n中文字\r\né" + acute + "éé");
    const std::uint16_t second = 8;
    const std::uint16_t third = 19;
    t.e.setSelection(4, 4, false);  // column 4
    t.command(cmdLineDown);
    EXPECT_EQ(t.e.cursorOffset, second + 6);  // in front of 字, at column 4
    EXPECT_EQ(t.e.cursorPosition.x, 4);
    t.command(cmdLineDown);
    EXPECT_EQ(t.e.cursorOffset, third + 8);  // after é with its mark and two more é
    // The third line has just three cells, so from column 4 the cursor lands at its end, 8 bytes
    // in.
    EXPECT_EQ(t.e.cursorPosition.x, 3);
    t.e.setSelection(3, 3, false);  // column 3: the right half of 文
    t.command(cmdLineDown);
    // Column 3 is the second cell of 文, so the cursor goes in front of that character: 3 bytes
    // into the line, at column 2.
    EXPECT_EQ(t.e.cursorOffset, second + 3);
    EXPECT_EQ(t.e.cursorPosition.x, 2);
}

TEST(Utf8Text, ShiftSelectionGrowsByWholeCharacters) {
    Utf8LocaleGuard locale(true);
    Loaded t("中e" + acute + "x");
    platform::Event ev;
    ev.what = platform::eventCommand;
    ev.message.command = cmdCursorRight;
    ev.keyDown.shift = platform::shiftLeft;
    t.e.handleEvent(ev);
    // A handled event comes back as eventNothing, so what is set again; the command and the Shift
    // state are used a second time.
    ev.what = platform::eventCommand;
    t.e.handleEvent(ev);
    EXPECT_EQ(t.e.selectionStart, 0);
    // 中 takes 3 bytes and the e with its mark 3 more. A step by code points would have stopped at
    // 4, between the e and the mark.
    EXPECT_EQ(t.e.selectionEnd, 6);
}

// Builds the expected cell; a mark of 0 means that there is none in that place.
platform::Cell cell(char32_t ch, std::uint8_t attr, char32_t mark = 0, char32_t mark2 = 0) {
    platform::Cell c{ch, attr};
    c.mark0 = mark;
    c.mark1 = mark2;
    return c;
}

TEST(Utf8Text, RowsDrawCharactersWideOnesAndMarks) {
    Utf8LocaleGuard locale(true);
    constexpr std::uint8_t n = 0x1E;
    Loaded t("a中e" + acute + cedilla +
             "\xCC\x82"
             "\x01\xC2\x85\tz");
    std::vector<platform::Cell> cells(256);
    // Formats the line that starts at offset 0 for 17 columns; the vector is larger than the row
    // needs.
    t.e.formatRow(cells.data(), 0, 17, n);
    // One entry for each column: 中 takes 1 and 2, the second as wideTail, and the e with its marks
    // one cell. The tab begins at column 6 and so gives two blanks before z at 8.
    const std::vector<platform::Cell> expected = {
        cell('a', n),
        cell(U'中', n),
        cell(platform::wideTail, n),
        cell('e', n, 0x301, 0x327),  // a third mark is not shown
        platform::byteCell(0x01, n),
        cell(0xFFFD, n),  // a control byte keeps its glyph; U+0085 is never sent raw
        cell(' ', n),
        cell(' ', n),
        cell('z', n),
    };
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(cells[i], expected[i]) << "cell " << i;
    // Behind the text the row is filled with blanks in the same attribute up to the width asked
    // for.
    for (std::size_t i = expected.size(); i < 17; ++i)
        EXPECT_EQ(cells[i], cell(' ', n)) << "cell " << i;
}

TEST(Utf8Text, AStrayByteAndALoneMarkShowAsWellAsTheyCan) {
    Utf8LocaleGuard locale(true);
    Loaded t(acute + "x");
    t.e.setSelection(t.e.textLength, t.e.textLength, false);
    t.e.insertText("\xFF", false);  // only raw insertion can put a stray byte into a UTF-8 text
    std::vector<platform::Cell> cells(256);
    t.e.formatRow(cells.data(), 0, 4, 0x07);
    // With no character to sit on, the mark is drawn on a blank cell, which agrees with the one
    // column it counts for.
    EXPECT_EQ(cells[0], cell(' ', 0x07, 0x301));
    EXPECT_EQ(cells[1], cell('x', 0x07));
    // The stray byte shows as the glyph that a byte text would give it.
    EXPECT_EQ(cells[2], platform::byteCell(0xFF, 0x07));
}

TEST(Utf8Text, AWideCharacterCutByTheEdgeShowsABlank) {
    Utf8LocaleGuard locale(true);
    Loaded t("ab中" + acute + "x");
    std::vector<platform::Cell> cells(256);
    t.e.formatRow(cells.data(), 0, 3, 0x07);
    // The wide character would need columns 2 and 3, and the row ends after 2. Its mark goes with
    // it, since it belongs to a character that is not drawn.
    EXPECT_EQ(cells[2], cell(' ', 0x07));  // no half character and no mark on the blank
}

TEST(Utf8Text, TypingIntoAUtf8TextInsertsTheCharacterTyped) {
    Utf8LocaleGuard locale(true);
    Loaded t("");
    // Here unicode decides what is inserted. The byte in the key code counts only when there is no
    // character with it: 0x0082 with 0 goes through the code-page table and also gives é.
    t.key(0x1282, U'é');  // a character with a code-page byte
    t.key(0, U'中');      // and ones without
    t.key(0, U'😀');
    t.key(0x0082, 0);  // a byte without its character: its glyph
    t.key(0x1E61, U'a');
    t.key(0x0F09, 0);  // Tab
    EXPECT_EQ(textOf(t.e), "é中😀éa\t");
    EXPECT_EQ(t.e.textKind, platform::TextKind::utf8);
    // é, 中, the emoji, é and a take 1 + 2 + 2 + 1 + 1 = 7 cells, and the tab goes on to 8.
    EXPECT_EQ(t.e.cursorPosition.x, 8);
}

TEST(Utf8Text, TypingIntoAByteTextInsertsTheCodePageByte) {
    Utf8LocaleGuard locale(true);
    // A lone FF is not well-formed UTF-8, which makes this a byte text even in a UTF-8 locale.
    Loaded t("\xFF");
    t.e.setSelection(1, 1, false);
    // The same é that goes into a UTF-8 text as two bytes is stored here as the single byte 82.
    t.key(0x0082, U'é');
    t.key(0, U'中');  // no byte: nothing
    t.key(0x1E61, U'a');
    EXPECT_EQ(textOf(t.e),
              "\xFF\x82"
              "a");
}

TEST(Utf8Text, OverwriteReplacesAWholeCharacter) {
    Utf8LocaleGuard locale(true);
    Loaded t("中e" + acute + "x");
    t.e.overwrite = true;
    // Each key takes the place of a whole character whatever the lengths: one byte for the three
    // of 中, then three for the e with its mark. The x stays.
    t.key(0x1E61, U'a');
    t.key(0, U'文');
    EXPECT_EQ(textOf(t.e), "a文x");
}

TEST(Utf8Text, PastesGoInAsUtf8OrThroughTheTable) {
    Utf8LocaleGuard locale(true);
    Loaded u("");
    u.e.insertPaste("é\xFF中\n±");
    // The stray byte is dropped and the lone line feed becomes the text's own line break, a
    // carriage return and a line feed.
    EXPECT_EQ(textOf(u.e), "é中\r\n±");
    Loaded b("\xFF");
    // The FF is there to make this a byte text. The paste replaces it, and the kind remains, so
    // characters go in as code-page bytes and 中, which has none, is left out.
    b.e.setSelection(0, 1, false);
    b.e.insertPaste("é\xFF中\n±");
    EXPECT_EQ(textOf(b.e), "\x82\r\n\xF1");
}

// The clipboard and the editors copied between, each loaded as the test wants.
struct ClipboardRig {
    ClipboardRig() { editor::clipboardEditor = &clip; }
    // Cleared while clip still exists, because the body of the destructor runs before the members
    // are destroyed; the global would otherwise point to a dead editor.
    ~ClipboardRig() { editor::clipboardEditor = nullptr; }
    // Declared before clip so that the locale is set when the clipboard's empty text is loaded;
    // that makes it a UTF-8 text, which the first test asserts.
    Utf8LocaleGuard locale{true};
    editor_test::PromptRecorder prompts;
    DocumentEditor clip{platform::Rect(0, 0, 30, 8), nullptr, nullptr, nullptr, ""};
};

std::string allBytes() {
    // The counter is an int because a byte would wrap to 0 after 255 and the loop would not end.
    std::string s;
    for (int b = 0; b < 256; ++b) s += static_cast<char>(b);
    return s;
}

TEST(Utf8Text, ABlockCopiedBetweenByteTextsArrivesByteForByte) {
    ClipboardRig rig;
    ASSERT_EQ(rig.clip.textKind, platform::TextKind::utf8);
    Loaded from(allBytes());
    ASSERT_EQ(from.e.textKind, platform::TextKind::bytes);
    from.e.setSelection(0, from.e.textLength, false);
    ASSERT_TRUE(from.e.copyToClipboard());
    const std::string clipped = textOf(rig.clip);
    EXPECT_TRUE(platform::isWellFormedUtf8(clipped));
    std::string glyphs;
    // The lower half passes unchanged, control bytes included, and the upper half turns into the
    // UTF-8 of its glyphs.
    for (int b = 0; b < 256; ++b)
        glyphs += b < 0x80 ? std::string(1, static_cast<char>(b))
                           : platform::cp437ToUtf8(static_cast<std::uint8_t>(b));
    EXPECT_EQ(clipped, glyphs);

    Loaded to("\x82");
    to.e.setSelection(0, 1, false);
    to.e.pasteFromClipboard();
    // The way back gives all 256 bytes again, so no two bytes may share a character in the
    // conversion. The target was a byte text before the paste and remains one.
    EXPECT_EQ(textOf(to.e), allBytes());
}

TEST(Utf8Text, CopiesBetweenKindsConvertThroughTheTable) {
    ClipboardRig rig;
    Loaded u("é中±");
    u.e.setSelection(0, u.e.textLength, false);
    u.e.copyToClipboard();
    EXPECT_EQ(textOf(rig.clip), "é中±");  // as it is
    Loaded b("\xFF");
    b.e.setSelection(0, 1, false);
    b.e.pasteFromClipboard();
    EXPECT_EQ(textOf(b.e), "\x82\xF1");  // 中 has no byte
    // Copies the two bytes that arrived. What was lost on the way into the byte text does not come
    // back, so the last paste gives "é±" without 中.
    b.e.setSelection(0, 2, false);
    b.e.copyToClipboard();
    Loaded u2("");
    u2.e.pasteFromClipboard();
    EXPECT_EQ(textOf(u2.e), "é±");
}

TEST(Utf8Text, OutsideAUtf8LocaleTheClipboardTakesBytesAsTheyAre) {
    Utf8LocaleGuard locale(false);
    editor_test::PromptRecorder prompts;
    DocumentEditor clip(platform::Rect(0, 0, 30, 8), nullptr, nullptr, nullptr, "");
    editor::clipboardEditor = &clip;
    Loaded from(allBytes());
    from.e.setSelection(0, from.e.textLength, false);
    from.e.copyToClipboard();
    // Nothing is converted here: clipboard and source are both byte texts, so bytes above 7F
    // arrive as they were.
    EXPECT_EQ(textOf(clip), allBytes());
    // Reset by hand, as this test does without ClipboardRig, whose locale is always UTF-8. It has
    // to happen before clip goes out of scope.
    editor::clipboardEditor = nullptr;
}

struct SearchCase {
    const char* name;
    std::string text;
    std::string find;
    std::uint16_t options;
    int from;  // the match's start, or -1
    int to;
};

TEST(Utf8Text, SearchMatchesWholeCharactersAndFoldsCase) {
    Utf8LocaleGuard locale(true);
    // The length selected is that of the match in the text, not of the text looked for: the Kelvin
    // sign has 3 bytes, so the 6 bytes of "kelvin" select 8. An e that carries a mark is another
    // character than a bare e, which is why the first case of that sort passes over 0 and finds
    // the e at 4.
    const std::vector<SearchCase> cases = {
        {"é finds É", "CAFÉ", "é", 0, 3, 5},
        {"É finds é", "café", "É", 0, 3, 5},
        {"with Case sensitive it does not", "CAFÉ", "é", flagCaseSensitive, -1, 0},
        {"Greek folds", "ΟΔΟΣ", "οδοσ", 0, 0, 8},
        {"a folded character of another length",
         "\xE2\x84\xAA"
         "elvin",
         "kelvin", 0, 0, 8},  // the Kelvin sign
        {"not the base of a marked character", "e" + acute + " e", "e", 0, 4, 5},
        {"not a character without its marks", "e" + acute + " e" + acute, "e", flagCaseSensitive,
         -1, 0},
        {"a marked character whole", "xe" + acute + cedilla, "e" + acute + cedilla, 0, 1, 6},
        {"whole words: inside a word of another script", "日本語", "本", flagWholeWordsOnly, -1, 0},
        {"whole words: letters with accents", "días día", "día", flagWholeWordsOnly, 6, 10},
        {"whole words: a word between other marks", "«中»", "中", flagWholeWordsOnly, 2, 5},
        {"whole words: digits of other scripts", "٣٤ ٣", "٣",
         flagWholeWordsOnly | flagCaseSensitive, 5, 7},
    };
    for (const SearchCase& c : cases) {
        Loaded t(c.text);
        ASSERT_EQ(t.e.textKind, platform::TextKind::utf8) << c.name;
        const bool found = t.e.search(c.find, c.options);
        EXPECT_EQ(found, c.from >= 0) << c.name;
        // Offsets are compared only if both sides found something, so a wrong result is reported
        // once and not again with offsets that mean nothing.
        if (found && c.from >= 0) {
            EXPECT_EQ(t.e.selectionStart, c.from) << c.name;
            EXPECT_EQ(t.e.selectionEnd, c.to) << c.name;
        }
    }
}

TEST(Utf8Text, AByteTextIsSearchedWithTheTextMappedToTheCodePage) {
    Utf8LocaleGuard locale(true);
    Loaded t("x\x90\x82\xFF");  // xÉé and a stray byte
    ASSERT_EQ(t.e.textKind, platform::TextKind::bytes);
    EXPECT_TRUE(t.e.search("é", flagCaseSensitive));
    EXPECT_EQ(t.e.selectionStart, 2);
    EXPECT_EQ(t.e.selectionEnd, 3);
    t.e.setSelection(0, 0, false);
    EXPECT_TRUE(t.e.search("é", 0));  // as designed, only a to z fold in a byte text
    // 2 and not 1: the byte 90 for É stands in front but is not folded to é.
    EXPECT_EQ(t.e.selectionStart, 2);
    t.e.setSelection(0, 0, false);
    // The search fails as a whole. Had 中 just been dropped, the x at 0 would have matched.
    EXPECT_FALSE(t.e.search("x中", 0));  // a character without a byte finds nothing

    editor::findText = "é";
    // Other than in the text looked for, a character without a byte is left out of the
    // replacement, so just the byte F1 for ± goes in.
    editor::replaceText = "±中";
    // Set directly, with no dialog: searchAndReplace() works from these globals alone. Without
    // flagPromptOnReplace it asks nothing.
    editor::editorFlags = flagDoReplace | flagReplaceAll;
    editor_test::PromptRecorder prompts;
    t.e.setSelection(0, 0, false);
    t.e.searchAndReplace();
    EXPECT_EQ(textOf(t.e), "x\x90\xF1\xFF");
    // These tests have no fixture that resets the search state, so they put the globals back for
    // the tests that follow.
    editor::findText.clear();
    editor::replaceText.clear();
    editor::editorFlags = initialEditorFlags;
}

TEST(Utf8Text, ReplacingInAUtf8TextInsertsUtf8) {
    Utf8LocaleGuard locale(true);
    Loaded t("a-b-c");
    editor::findText = "-";
    editor::replaceText = "→中";
    editor::editorFlags = flagDoReplace | flagReplaceAll;
    editor_test::PromptRecorder prompts;
    t.e.searchAndReplace();
    // Both matches are replaced, each single byte by the six of the two characters, and the run
    // goes on behind the inserted text.
    EXPECT_EQ(textOf(t.e), "a→中b→中c");
    editor::findText.clear();
    editor::replaceText.clear();
    editor::editorFlags = initialEditorFlags;
}

}  // namespace
