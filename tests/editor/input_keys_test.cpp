// Key handling: the key maps as tables, convertEvent with its prefixes and the keypad rule, and
// what handleEvent makes of keys, commands and pastes in an editor inside a headless program.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "editor/commands.h"
#include "editor/text_editor.h"
#include "editor_support.h"
#include "platform/desktop.h"
#include "platform/headless_backend.h"
#include "platform/keys.h"
#include "platform/program.h"
#include "platform/scroll_bar.h"
#include "platform/window.h"

namespace {

using namespace editor;
using editor_test::checkInvariants;
using editor_test::textOf;
using platform::Event;

// An editor filling a blue window on a headless screen, focused.
struct Rig {
    // The frame takes one cell on each side of the 30 by 10 window, so the editor is 28 by 8; the
    // page and scrolling tests count on those 8 rows. The plain TextEditor has a fixed 4096 bytes,
    // which is why the tests pass false to checkInvariants.
    explicit Rig(std::string_view text, platform::Point screen = {40, 12},
                 platform::Rect bounds = {0, 0, 30, 10})
        : term(screen), app(term) {
        window = new platform::Window(bounds, "test", 1);
        auto* h = window->standardScrollBar(false);
        auto* v = window->standardScrollBar(true);
        platform::Rect inner = window->getExtent();
        inner.grow(-1, -1);
        editor = new TextEditor(inner, h, v, nullptr, 4096);
        window->insert(editor);
        app.desktop->insert(window);
        window->select();
        editor->select();
        setText(text);
    }
    // setTextLength leaves the cursor at 0 with the gap in front of the text, so the bytes have to
    // lie at the very end of the buffer before it is called: three bytes in 4096 start at 4093.
    // The text must not be longer than bufferSize.
    void setText(std::string_view text) {
        std::memcpy(editor->buffer + editor->bufferSize - text.size(), text.data(), text.size());
        editor->setTextLength(static_cast<std::uint16_t>(text.size()));
    }
    // Puts the cursor at `cursor` with the selection from `anchor` (the cursor's own place for
    // none).
    void place(std::uint16_t cursor, std::uint16_t anchor) {
        // setSelection gets the lower offset first, and its last argument puts the cursor at the
        // start. Cursor 4 with anchor 1 becomes 1..4 with the cursor at the end; cursor 1 with
        // anchor 4 is the same range with the cursor at the start.
        if (anchor < cursor)
            editor->setSelection(anchor, cursor, false);
        else
            editor->setSelection(cursor, anchor, true);
    }
    // Works on a copy and returns it, so a test can see whether the event was used up, its what
    // then being eventNothing, or passed on.
    Event send(Event e) {
        editor->handleEvent(e);
        return e;
    }
    // Sends keys named as the platform names them ("Ctrl+K B").
    void keys(std::string_view names) {
        // Names are parted by single blanks. At the last one find gives npos, substr takes all
        // that is left, and names becomes empty. A name that cannot be parsed ends this function
        // but not the test that called it, as ASSERT only returns.
        while (!names.empty()) {
            std::size_t blank = names.find(' ');
            std::string_view one = names.substr(0, blank);
            auto k = platform::parseKeyName(one);
            ASSERT_TRUE(k.has_value()) << one;
            send(Event::key(k->keyCode, k->shift));
            names = blank == std::string_view::npos ? std::string_view{} : names.substr(blank + 1);
        }
    }

    // Declared before app because members are built in this order and app is constructed on term;
    // it also outlives app on the way down.
    platform::HeadlessBackend term;
    platform::Program app;
    platform::Window* window = nullptr;
    TextEditor* editor = nullptr;
};

// Every entry of the three maps, by the keys that reach it: each must give its command.
TEST(KeyMaps, EveryEntryGivesItsCommand) {
    const struct Case {
        const char* keys;
        std::uint16_t command;  // 0 for the two prefixes
    } cases[] = {
        {"Ctrl+A", cmdWordLeft},
        {"Ctrl+C", cmdPageDown},
        {"Ctrl+D", cmdCursorRight},
        {"Ctrl+E", cmdLineUp},
        {"Ctrl+F", cmdWordRight},
        {"Ctrl+G", cmdDeleteChar},
        {"Ctrl+H", cmdBackspace},
        {"Ctrl+K", 0},
        {"Ctrl+L", cmdSearchAgain},
        {"Ctrl+M", cmdNewLine},
        {"Ctrl+O", cmdToggleAutoIndent},
        {"Ctrl+Q", 0},
        {"Ctrl+R", cmdPageUp},
        {"Ctrl+S", cmdCursorLeft},
        {"Ctrl+T", cmdDeleteWord},
        {"Ctrl+U", cmdUndo},
        {"Ctrl+V", cmdToggleInsert},
        {"Ctrl+X", cmdLineDown},
        {"Ctrl+Y", cmdDeleteLine},
        {"Left", cmdCursorLeft},
        {"Right", cmdCursorRight},
        {"Ctrl+Left", cmdWordLeft},
        {"Ctrl+Right", cmdWordRight},
        {"Home", cmdLineHome},
        {"End", cmdLineEnd},
        {"Up", cmdLineUp},
        {"Down", cmdLineDown},
        {"PgUp", cmdPageUp},
        {"PgDn", cmdPageDown},
        {"Ctrl+PgUp", cmdBufferStart},
        {"Ctrl+PgDn", cmdBufferEnd},
        {"Ins", cmdToggleInsert},
        {"Del", cmdDeleteChar},
        {"Shift+Ins", cmdPaste},
        {"Shift+Del", cmdCut},
        {"Ctrl+Ins", cmdCopy},
        {"Ctrl+Del", cmdClear},
        {"Ctrl+Q A", cmdReplace},
        {"Ctrl+Q C", cmdBufferEnd},
        {"Ctrl+Q D", cmdLineEnd},
        {"Ctrl+Q F", cmdFind},
        {"Ctrl+Q H", cmdDeleteToLineStart},
        {"Ctrl+Q R", cmdBufferStart},
        {"Ctrl+Q S", cmdLineHome},
        {"Ctrl+Q Y", cmdDeleteToLineEnd},
        {"Ctrl+K B", cmdStartSelection},
        {"Ctrl+K C", cmdPaste},
        {"Ctrl+K H", cmdHideSelection},
        {"Ctrl+K K", cmdCopy},
        {"Ctrl+K Y", cmdCut},
    };
    Rig rig("");
    // Rows are counted per map in the order of keyMaps: single keys, keys after Ctrl+Q, keys after
    // Ctrl+K.
    std::size_t perMap[3] = {};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        std::string_view names = c.keys;
        const std::size_t blank = names.find(' ');
        ++perMap[blank == std::string_view::npos ? 0 : names.substr(0, blank) == "Ctrl+Q" ? 1 : 2];
        // The rows for Ctrl+K and Ctrl+Q alone end with a prefix waiting, which would change the
        // meaning of the next row's key.
        rig.editor->keyState = 0;
        Event e;
        while (!names.empty()) {
            const std::size_t end = names.find(' ');
            auto k = platform::parseKeyName(names.substr(0, end));
            ASSERT_TRUE(k.has_value());
            e = Event::key(k->keyCode, k->shift);
            // Called directly rather than through handleEvent, so the command stays in the event
            // to be compared and is not carried out.
            rig.editor->convertEvent(e);
            names = end == std::string_view::npos ? std::string_view{} : names.substr(end + 1);
        }
        if (c.command) {
            EXPECT_EQ(e.what, platform::eventCommand);
            EXPECT_EQ(e.message.command, c.command);
        } else {
            EXPECT_NE(rig.editor->keyState, 0);  // a prefix waits for its second key
        }
    }
    // The table names every entry, and the maps hold nothing more.
    for (std::size_t m = 0; m < 3; ++m) EXPECT_EQ(keyMaps[m].size(), perMap[m]) << m;
}

// A code has the scan code in its high byte and the character in its low one. An entry with a zero
// high byte is compared by character only, so 0x0E08 and 0x2308 both meet the entry for character
// 8. A code without a character, such as 0x3B00, needs a full match, and 0 means nothing was
// found.
TEST(KeyMaps, LookUpMatchesTheCharacterAloneWhenTheEntryHasNoScanCode) {
    struct Case {
        std::uint16_t map, code, command;
    } cases[] = {
        {0, 0x0E08, cmdBackspace},   // Backspace takes the Ctrl+H entry
        {0, 0x2308, cmdBackspace},   // Ctrl+H
        {0, 0x1C0D, cmdNewLine},     // Enter takes the Ctrl+M entry
        {0, 0x1C0A, 0},              // Ctrl+Enter
        {0, 0x240A, 0},              // Ctrl+J
        {0, 0x4B00, cmdCursorLeft},  // an exact entry
        {0, 0x4B34, 0},              // keypad 4 with its digit is no cursor key
        {0, 0x0200, 0},              // Alt+Space
        {0, 0x3B00, 0},              // F1: character 0 matches no control-key entry
        {1, 0x2146, cmdFind},
        {1, 0x2166, 0},  // the maps hold upper case; convertEvent folds
        {2, 0x254B, cmdCopy},
    };
    for (const Case& c : cases)
        EXPECT_EQ(lookUpKey(keyMaps[c.map], c.code), c.command) << std::hex << c.code;
}

// One key sequence through convertEvent: what the last key became and the prefix left.
struct ConvertCase {
    const char* name;
    std::vector<platform::KeyName> keys;
    std::uint16_t what;     // of the last event
    std::uint16_t value;    // command, or key code for a key press
    std::int16_t keyState;  // after the last key
};

// Ctrl+Q sets keyState to 1 and Ctrl+K sets it to 2, and the event is used up. The next key is
// looked up in the prefix's map by its letter, whatever the case or Ctrl: 0x2146, 0x2166 and
// 0x2106 all give cmdFind after Ctrl+Q. Backspace, 0x0E08, counts as H there. The prefix is gone
// after that key, found or not.
TEST(ConvertEvent, PrefixesAndNormalisation) {
    const std::uint8_t shift = platform::shiftLeft;
    const std::uint8_t ctrl = platform::shiftCtrl;
    // With Shift held, a keypad code loses its low byte before the lookup: 0x4838 becomes 0x4800,
    // the Up key. Minus, 5 and plus lose theirs too but have no entry, so they stay key presses,
    // as 0x4A00, 0x4C00 and 0x4E00. Scan code 0x52 is outside the range and keeps its digit.
    const ConvertCase cases[] = {
        {"Ctrl+A", {{0x1E01, ctrl}}, platform::eventCommand, cmdWordLeft, 0},
        {"Ctrl+Q alone", {{0x1011, ctrl}}, platform::eventNothing, 0, 1},
        {"Ctrl+K alone", {{0x250B, ctrl}}, platform::eventNothing, 0, 2},
        {"Ctrl+Q F", {{0x1011, ctrl}, {0x2146, shift}}, platform::eventCommand, cmdFind, 0},
        {"Ctrl+Q f", {{0x1011, ctrl}, {0x2166, 0}}, platform::eventCommand, cmdFind, 0},
        {"Ctrl+Q Ctrl+F", {{0x1011, ctrl}, {0x2106, ctrl}}, platform::eventCommand, cmdFind, 0},
        {"Ctrl+Q a", {{0x1011, ctrl}, {0x1E61, 0}}, platform::eventCommand, cmdReplace, 0},
        {"Ctrl+K K", {{0x250B, ctrl}, {0x254B, shift}}, platform::eventCommand, cmdCopy, 0},
        {"Ctrl+K Ctrl+K", {{0x250B, ctrl}, {0x250B, ctrl}}, platform::eventCommand, cmdCopy, 0},
        {"Ctrl+Q Backspace",
         {{0x1011, ctrl}, {0x0E08, 0}},
         platform::eventCommand,
         cmdDeleteToLineStart,
         0},
        {"Ctrl+K Backspace",
         {{0x250B, ctrl}, {0x0E08, 0}},
         platform::eventCommand,
         cmdHideSelection,
         0},
        // Keys the prefix's map lacks stay the keys they were, unnormalised.
        {"Ctrl+K x", {{0x250B, ctrl}, {0x2D78, 0}}, platform::eventKeyDown, 0x2D78, 0},
        {"Ctrl+K Left", {{0x250B, ctrl}, {0x4B00, 0}}, platform::eventKeyDown, 0x4B00, 0},
        {"Ctrl+Q Ctrl+Q", {{0x1011, ctrl}, {0x1011, ctrl}}, platform::eventKeyDown, 0x1011, 0},
        {"Ctrl+Q Home", {{0x1011, ctrl}, {0x4700, 0}}, platform::eventKeyDown, 0x4700, 0},
        // The keypad with Shift loses its character and becomes the cursor key again.
        {"Shift+Pad8", {{0x4838, shift}}, platform::eventCommand, cmdLineUp, 0},
        {"Shift+Pad3", {{0x5133, shift}}, platform::eventCommand, cmdPageDown, 0},
        {"Shift+Pad7", {{0x4737, platform::shiftRight}}, platform::eventCommand, cmdLineHome, 0},
        {"Pad8", {{0x4838, 0}}, platform::eventKeyDown, 0x4838, 0},
        {"Shift+Pad-", {{0x4A2D, shift}}, platform::eventKeyDown, 0x4A00, 0},
        {"Shift+Pad5", {{0x4C35, shift}}, platform::eventKeyDown, 0x4C00, 0},
        {"Shift+Pad+", {{0x4E2B, shift}}, platform::eventKeyDown, 0x4E00, 0},
        {"Shift+Pad0 is outside the range", {{0x5230, shift}}, platform::eventKeyDown, 0x5230, 0},
        {"Ctrl+Pad8 keeps its digit", {{0x4838, ctrl}}, platform::eventKeyDown, 0x4838, 0},
        {"Ctrl+Q Shift+Pad4", {{0x1011, ctrl}, {0x4B34, shift}}, platform::eventKeyDown, 0x4B00, 0},
        {"Shift+Ins", {{0x0500, shift}}, platform::eventCommand, cmdPaste, 0},
        {"Ctrl+Del", {{0x0600, ctrl}}, platform::eventCommand, cmdClear, 0},
    };
    Rig rig("");
    for (const ConvertCase& c : cases) {
        SCOPED_TRACE(c.name);
        rig.editor->keyState = 0;
        Event e;
        for (const platform::KeyName& k : c.keys) {
            e = Event::key(k.keyCode, k.shift);
            rig.editor->convertEvent(e);
        }
        EXPECT_EQ(e.what, c.what);
        // For eventNothing there is no value to compare, only the prefix left in keyState.
        if (c.what == platform::eventCommand) {
            EXPECT_EQ(e.message.command, c.value);
        } else if (c.what == platform::eventKeyDown) {
            EXPECT_EQ(e.keyDown.keyCode, c.value);
        }
        EXPECT_EQ(rig.editor->keyState, c.keyState);
    }
}

// A prefix outlasts commands, broadcasts and mouse events that come between its two keys. The
// state stays 2 through all three, and B still completes Ctrl+K B, which turns selecting on.
TEST(ConvertEvent, OnlyKeyPressesMoveThePrefix) {
    Rig rig("abc");
    rig.keys("Ctrl+K");
    ASSERT_EQ(rig.editor->keyState, 2);
    Event e = rig.send(Event::command(cmdSave));
    EXPECT_EQ(e.what, platform::eventCommand);  // not an editor command: left for others
    rig.send(Event::broadcast(999));
    Event m;
    m.what = platform::eventMouseUp;
    rig.editor->convertEvent(m);
    EXPECT_EQ(rig.editor->keyState, 2);
    rig.keys("B");
    EXPECT_TRUE(rig.editor->selecting);
    EXPECT_EQ(rig.editor->keyState, 0);
}

// A start text and place, keys, and the text, cursor and selection they leave.
struct EditCase {
    const char* name;
    std::string text;
    // Equal values mean no selection; the cursor may lie on either side of the anchor.
    std::uint16_t cursor, anchor;
    bool overwrite;
    const char* keys;
    std::string result;
    // The ends are in rising order whichever way the selection was made, and cursorAfter is one of
    // them.
    std::uint16_t selStart, selEnd, cursorAfter;
};

// Extending with Shift keeps the end of the selection that is away from the cursor. From cursor 2
// and anchor 1, the first Shift+Left meets the anchor and empties the selection; the second goes
// on to 0 and gives 0..1 with the cursor at 0. Overwriting puts one character in place of one, a
// tab included, but inserts at a CR or at the end of the text, so a line break is not eaten.
TEST(HandleEvent, TypingAndEditingKeys) {
    const EditCase cases[] = {
        {"insert", "abc", 1, 1, false, "x", "axbc", 2, 2, 2},
        {"tab inserted as a byte", "abc", 1, 1, false, "Tab", "a\tbc", 2, 2, 2},
        {"high byte", "ab", 2, 2, false, "0x0082", "ab\x82", 3, 3, 3},
        {"overwrite", "abc", 1, 1, true, "x y", "axy", 3, 3, 3},
        {"overwrite a tab as a whole", "a\tb", 1, 1, true, "x", "axb", 2, 2, 2},
        {"overwrite at a line end inserts", "ab\r\ncd", 2, 2, true, "x", "abx\r\ncd", 3, 3, 3},
        {"overwrite at the text end inserts", "ab", 2, 2, true, "x", "abx", 3, 3, 3},
        {"typing replaces a selection", "hello", 4, 1, false, "x", "hxo", 2, 2, 2},
        {"and in overwrite mode alike", "hello", 1, 4, true, "x", "hxo", 2, 2, 2},
        {"Ctrl+Q Backspace", "abc def", 4, 4, false, "Ctrl+Q Backspace", "def", 0, 0, 0},
        {"Ctrl+Q Y", "abc def\r\nx", 4, 4, false, "Ctrl+Q Y", "abc \r\nx", 4, 4, 4},
        {"Ctrl+K Left does nothing", "abc", 2, 2, false, "Ctrl+K Left", "abc", 2, 2, 2},
        {"Ctrl+K x types x", "abc", 3, 3, false, "Ctrl+K x", "abcx", 4, 4, 4},
        {"Ctrl+Q Ctrl+Q leaves no prefix", "abc", 0, 0, false, "Ctrl+Q Ctrl+Q a", "aabc", 1, 1, 1},
        {"Ctrl+J does nothing", "abc", 1, 1, false, "Ctrl+J", "abc", 1, 1, 1},
        {"Backspace takes a CR LF pair", "ab\r\ncd", 4, 4, false, "Backspace", "abcd", 2, 2, 2},
        {"Backspace deletes the selection", "abcd", 1, 3, false, "Backspace", "ad", 1, 1, 1},
        {"Del", "abcd", 1, 1, false, "Del", "acd", 1, 1, 1},
        {"Ctrl+G", "abcd", 3, 3, false, "Ctrl+G", "abc", 3, 3, 3},
        {"Ctrl+T deletes to the next word", "ab cd", 0, 0, false, "Ctrl+T", "cd", 0, 0, 0},
        {"Ctrl+Y takes the line break", "ab\r\ncd\r\nef", 5, 5, false, "Ctrl+Y", "ab\r\nef", 4, 4,
         4},
        {"Enter", "ab", 1, 1, false, "Enter", "a\r\nb", 3, 3, 3},
        {"Ctrl+M", "ab", 1, 1, false, "Ctrl+M", "a\r\nb", 3, 3, 3},
        {"Right", "abc", 0, 0, false, "Right Right", "abc", 2, 2, 2},
        {"Shift+Right extends", "abc", 0, 0, false, "Shift+Right", "abc", 0, 1, 1},
        {"Shift+Ctrl+D extends", "abc", 0, 0, false, "Ctrl+Shift+D", "abc", 0, 1, 1},
        {"Shift+Left from a selection's end", "abcd", 3, 1, false, "Shift+Left", "abcd", 1, 2, 2},
        {"Shift+Left across the anchor", "abcd", 2, 1, false, "Shift+Left Shift+Left", "abcd", 0, 1,
         0},
        {"a plain move drops the selection", "abcd", 3, 1, false, "Left", "abcd", 2, 2, 2},
        {"Pad8 types 8", "ab", 1, 1, false, "0x4838", "a8b", 2, 2, 2},
        {"Ctrl+K B then plain moves extend", "abcd", 1, 1, false, "Ctrl+K B Right Right", "abcd", 1,
         3, 3},
        {"Ctrl+K H ends it", "abcd", 1, 1, false, "Ctrl+K B Right Ctrl+K H Right", "abcd", 3, 3, 3},
        {"Home and End", "ab\r\ncd", 5, 5, false, "Home", "ab\r\ncd", 4, 4, 4},
        {"Ctrl+Q D", "ab\r\ncd", 0, 0, false, "Ctrl+Q D", "ab\r\ncd", 2, 2, 2},
        {"Ctrl+Q C", "ab\r\ncd", 1, 1, false, "Ctrl+Q C", "ab\r\ncd", 6, 6, 6},
        {"Up on the first line", "abc", 2, 2, false, "Up", "abc", 0, 0, 0},
        {"Down on the last line", "abc", 1, 1, false, "Down", "abc", 3, 3, 3},
        {"Ctrl+Left", "ab cd", 5, 5, false, "Ctrl+Left", "ab cd", 3, 3, 3},
        {"Ctrl+PgDn then Ctrl+PgUp", "ab cd", 2, 2, false, "Ctrl+PgDn Shift+Ctrl+PgUp", "ab cd", 0,
         5, 0},
    };
    for (const EditCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new rig for each row, so that modes, a waiting prefix and undo state do not carry
        // over.
        Rig rig(c.text);
        rig.place(c.cursor, c.anchor);
        rig.editor->overwrite = c.overwrite;
        rig.keys(c.keys);
        EXPECT_EQ(textOf(*rig.editor), c.result);
        EXPECT_EQ(rig.editor->selectionStart, c.selStart);
        EXPECT_EQ(rig.editor->selectionEnd, c.selEnd);
        EXPECT_EQ(rig.editor->cursorOffset, c.cursorAfter);
        EXPECT_TRUE(checkInvariants(*rig.editor, false));
    }
}

TEST(HandleEvent, ShiftWithTheKeypadIsTheShiftStateOfTheEvent) {
    Rig rig("ab\r\ncd");
    rig.place(5, 5);
    // The digit is dropped to find the Up key, but the event's Shift still extends the selection.
    // Offset 5 is column 1 of the second line, so the cursor goes to offset 1 and 5 stays as the
    // other end.
    rig.send(Event::key(0x4838, platform::shiftLeft));  // Shift+Pad8, NumLock off
    EXPECT_EQ(rig.editor->selectionStart, 1);
    EXPECT_EQ(rig.editor->selectionEnd, 5);
    EXPECT_EQ(rig.editor->cursorOffset, 1);
    // Shift with the keypad's minus types nothing and is passed on.
    Event e = rig.send(Event::key(0x4A2D, platform::shiftLeft));
    EXPECT_EQ(e.what, platform::eventKeyDown);
    EXPECT_EQ(textOf(*rig.editor), "ab\r\ncd");
}

// A page is 8 - 1 = 7 lines. From 0 the cursor goes to 7, 14 and 21, then back to 14 and 7. Forty
// lines keep these moves clear of the end of the text.
TEST(HandleEvent, PageMovesGoOneRowLessThanTheHeight) {
    std::string text;
    for (int i = 0; i < 40; ++i) text += "line\r\n";
    Rig rig(text);  // 8 rows
    ASSERT_EQ(rig.editor->size.y, 8);
    rig.keys("PgDn");
    EXPECT_EQ(rig.editor->cursorPosition.y, 7);
    rig.keys("Ctrl+C Ctrl+C");
    EXPECT_EQ(rig.editor->cursorPosition.y, 21);
    rig.keys("PgUp Ctrl+R");
    EXPECT_EQ(rig.editor->cursorPosition.y, 7);
}

// Ins and Ctrl+V are the same toggle, and the cursor's insert state must follow overwrite both
// ways. Commands, keys and broadcasts the editor has no use for must come back unconsumed, so that
// other views can still get them.
TEST(HandleEvent, ModesToggleAndUnknownEventsPassOn) {
    Rig rig("abc");
    rig.keys("Ins");
    EXPECT_TRUE(rig.editor->overwrite);
    EXPECT_TRUE(rig.editor->getState(platform::stateCursorInsert));
    rig.keys("Ctrl+V");
    EXPECT_FALSE(rig.editor->overwrite);
    EXPECT_FALSE(rig.editor->getState(platform::stateCursorInsert));
    rig.keys("Ctrl+O");
    EXPECT_TRUE(rig.editor->autoIndent);

    for (std::uint16_t command : {std::uint16_t{cmdSave}, std::uint16_t{cmdSaveAs},
                                  std::uint16_t{platform::cmdTile}, std::uint16_t{cmdClose}}) {
        Event e = rig.send(Event::command(command));
        EXPECT_EQ(e.what, platform::eventCommand) << command;
    }
    for (std::uint16_t key :
         {platform::keyF1, platform::keyEsc, platform::keyAltX, platform::keyCtrlEnter}) {
        Event e = rig.send(Event::key(key));
        EXPECT_EQ(e.what, platform::eventKeyDown) << std::hex << key;
    }
    EXPECT_EQ(textOf(*rig.editor), "abc");
    // Locks taken while handling an event have to be released, also when the event is passed on.
    EXPECT_EQ(rig.editor->lockCount, 0);
    Event other = rig.send(Event::broadcast(cmdUpdateTitle));
    EXPECT_EQ(other.what, platform::eventBroadcast);
}

// A lone LF, a CR LF and a lone CR each become one CR LF, so an existing pair is not doubled. A
// single Ctrl+U takes the whole paste back.
TEST(HandleEvent, APasteIsOneEditWithCrLfLineEnds) {
    Rig rig("<>");
    rig.place(1, 1);
    Event e;
    e.what = platform::eventPaste;
    e.paste = "a\nb\r\nc\rd";
    e = rig.send(e);
    EXPECT_EQ(e.what, platform::eventNothing);
    EXPECT_EQ(textOf(*rig.editor), "<a\r\nb\r\nc\r\nd>");
    rig.keys("Ctrl+U");
    EXPECT_EQ(textOf(*rig.editor), "<>");
}

TEST(HandleEvent, AKeyBringsAnOffScreenCursorLineToTheMiddle) {
    std::string text;
    for (int i = 0; i < 60; ++i) text += "line\r\n";
    Rig rig(text);
    platform::ScrollBar* bar = rig.editor->verticalScrollBar;
    bar->setValue(30);  // announces the change to the editor
    ASSERT_EQ(rig.editor->scrollOffset.y, 30);
    EXPECT_EQ(rig.editor->cursorOffset, 0);
    rig.keys("Down");
    EXPECT_EQ(rig.editor->cursorPosition.y, 1);
    EXPECT_EQ(rig.editor->scrollOffset.y, 0);  // centred on line 1, clamped at the top

    bar->setValue(30);
    rig.place(40 * 6, 40 * 6);  // line 40, out of sight
    bar->setValue(10);
    rig.keys("x");
    // 36 is below the largest scroll line, 61 - 8 = 53, so clamping plays no part here.
    EXPECT_EQ(rig.editor->scrollOffset.y, 40 - 8 / 2);
}

}  // namespace
