// Keyboard and mouse input: the key maps, the two-key prefixes, typing, the command table, the
// mouse loop with dragging and auto-repeat scrolling, and the scroll bars' change notices.
#include <algorithm>

#include "editor/commands.h"
#include "editor/text_editor.h"
#include "platform/cp437.h"
#include "platform/keys.h"
#include "platform/utf8.h"

namespace editor {

namespace {

using platform::ctrl;

// A high byte of 0xFF marks a map entry as a prefix key, and its low byte is the keyState to
// enter. No real command may lie in 0xFF00 to 0xFFFF, since convertEvent would take it for a
// prefix.
constexpr std::uint16_t prefixCommand = 0xFF00;

constexpr KeyMapEntry mainKeyMap[] = {
    {ctrl('A'), cmdWordLeft},
    {ctrl('C'), cmdPageDown},
    {ctrl('D'), cmdCursorRight},
    {ctrl('E'), cmdLineUp},
    {ctrl('F'), cmdWordRight},
    {ctrl('G'), cmdDeleteChar},
    {ctrl('H'), cmdBackspace},  // Backspace too
    {ctrl('K'), prefixCommand | keyStateCtrlK},
    {ctrl('L'), cmdSearchAgain},
    {ctrl('M'), cmdNewLine},  // Enter too
    {ctrl('O'), cmdToggleAutoIndent},
    {ctrl('Q'), prefixCommand | keyStateCtrlQ},
    {ctrl('R'), cmdPageUp},
    {ctrl('S'), cmdCursorLeft},
    {ctrl('T'), cmdDeleteWord},
    {ctrl('U'), cmdUndo},
    {ctrl('V'), cmdToggleInsert},
    {ctrl('X'), cmdLineDown},
    {ctrl('Y'), cmdDeleteLine},
    {platform::keyLeft, cmdCursorLeft},
    {platform::keyRight, cmdCursorRight},
    {platform::keyCtrlLeft, cmdWordLeft},
    {platform::keyCtrlRight, cmdWordRight},
    {platform::keyHome, cmdLineHome},
    {platform::keyEnd, cmdLineEnd},
    {platform::keyUp, cmdLineUp},
    {platform::keyDown, cmdLineDown},
    {platform::keyPgUp, cmdPageUp},
    {platform::keyPgDn, cmdPageDown},
    {platform::keyCtrlPgUp, cmdBufferStart},
    {platform::keyCtrlPgDn, cmdBufferEnd},
    {platform::keyIns, cmdToggleInsert},
    {platform::keyDel, cmdDeleteChar},
    {platform::keyShiftIns, cmdPaste},
    {platform::keyShiftDel, cmdCut},
    {platform::keyCtrlIns, cmdCopy},
    {platform::keyCtrlDel, cmdClear},
};

// A typed character, from the space up, is no key of the main map: it needs no look-up.
constexpr bool onlyControlsAndKeys(std::span<const KeyMapEntry> map) {
    for (const KeyMapEntry& e : map)
        if ((e.keyCode & 0xFF) >= 0x20) return false;
    return true;
}
// While no prefix is pending, convertEvent returns before the look-up for low bytes from 0x20 up,
// so an entry such as 'A' in this map would never fire. The build stops instead.
static_assert(onlyControlsAndKeys(mainKeyMap));

// Looked up with the normalised code: letters in upper case, Ctrl+letter as the letter.
constexpr KeyMapEntry ctrlQKeyMap[] = {
    {'A', cmdReplace},  {'C', cmdBufferEnd},         {'D', cmdLineEnd},
    {'F', cmdFind},     {'H', cmdDeleteToLineStart}, {'R', cmdBufferStart},
    {'S', cmdLineHome}, {'Y', cmdDeleteToLineEnd},
};

constexpr KeyMapEntry ctrlKKeyMap[] = {
    {'B', cmdStartSelection}, {'C', cmdPaste}, {'H', cmdHideSelection},
    {'K', cmdCopy},           {'Y', cmdCut},
};

// The numeric keypad's scan codes, Home (0x47) to PgDn (0x51).
constexpr std::uint8_t firstKeypadScan = 0x47;
constexpr std::uint8_t lastKeypadScan = 0x51;

// Runs one command of the editor's own table; false for a command it does not know.
bool runEditorCommand(TextEditor& e, std::uint16_t command, std::uint8_t mode) {
    const std::uint16_t c = e.cursorOffset;
    // One line less than the view's height, so that a page step keeps a line in sight: 24 lines in
    // a view 25 high.
    const auto page = static_cast<std::int16_t>(e.size.y - 1);
    switch (command) {
        case cmdCut: e.cutToClipboard(); break;
        case cmdCopy: e.copyToClipboard(); break;
        case cmdPaste: e.pasteFromClipboard(); break;
        case cmdUndo: e.undo(); break;
        case cmdClear: e.deleteSelection(); break;
        case cmdCursorLeft: e.moveCursor(e.prevChar(c), mode); break;
        case cmdCursorRight: e.moveCursor(e.nextChar(c), mode); break;
        case cmdWordLeft: e.moveCursor(e.prevWord(c), mode); break;
        case cmdWordRight: e.moveCursor(e.nextWord(c), mode); break;
        case cmdLineHome: e.moveCursor(e.lineStart(c), mode); break;
        case cmdLineEnd: e.moveCursor(e.lineEnd(c), mode); break;
        case cmdLineUp: e.moveCursor(e.moveLines(c, -1), mode); break;
        case cmdLineDown: e.moveCursor(e.moveLines(c, 1), mode); break;
        case cmdPageUp: e.moveCursor(e.moveLines(c, static_cast<std::int16_t>(-page)), mode); break;
        case cmdPageDown: e.moveCursor(e.moveLines(c, page), mode); break;
        case cmdBufferStart: e.moveCursor(0, mode); break;
        case cmdBufferEnd: e.moveCursor(e.textLength, mode); break;
        case cmdNewLine: e.insertLineBreak(); break;
        case cmdBackspace: e.deleteRange(e.prevChar(c), c, true); break;
        case cmdDeleteChar: e.deleteRange(c, e.nextChar(c), true); break;
        case cmdDeleteWord: e.deleteRange(c, e.nextWord(c), false); break;
        case cmdDeleteToLineStart: e.deleteRange(e.lineStart(c), c, false); break;
        case cmdDeleteToLineEnd: e.deleteRange(c, e.lineEnd(c), false); break;
        // nextLine lies behind the line break, so the break goes with the line; cmdDeleteToLineEnd
        // stops in front of it.
        case cmdDeleteLine: e.deleteRange(e.lineStart(c), e.nextLine(c), false); break;
        case cmdToggleInsert: e.toggleInsertMode(); break;
        case cmdStartSelection: e.startSelection(); break;
        case cmdHideSelection: e.hideSelection(); break;
        case cmdToggleAutoIndent: e.autoIndent = !e.autoIndent; break;
        default: return false;
    }
    return true;
}

}  // namespace

// An empty result means that the key types nothing, and typeKey then leaves the event alone. Code
// 0x82 without a Unicode value becomes the two bytes C3 A9 in a UTF-8 text and stays the single
// byte 82 in a byte text.
std::string TextEditor::typedText(const platform::KeyEvent& key) const {
    if (!key.typesCharacter()) return {};
    const std::uint8_t c = key.charCode();
    // A UTF-8 text takes the character typed; a byte without one as its glyph, so that the
    // text stays well formed.
    if (textKind == platform::TextKind::utf8 &&
        ((key.unicode != 0 && platform::isPrintable(key.unicode)) || c >= 0x80)) {
        std::string s;
        platform::appendUtf8(s, key.unicode != 0 ? key.unicode : platform::cp437ToUnicode(c));
        return s;
    }
    if (c != platform::asciiTab && c < 0x20) return {};
    return std::string(1, static_cast<char>(c));
}

// convertEvent uses keyState as the index, so the order must follow the values of the keyState
// constants.
const std::array<KeyMap, 3> keyMaps{KeyMap{mainKeyMap}, KeyMap{ctrlQKeyMap}, KeyMap{ctrlKKeyMap}};

// An entry without a scan code fits its character from whatever key sends it: 'A' (0x0041) matches
// 0x1E41. An entry with one needs both bytes equal. The result 0 stands for no match, so 0 cannot
// be mapped as a command.
std::uint16_t lookUpKey(KeyMap map, std::uint16_t keyCode) {
    const std::uint8_t ch = keyCode & 0xFF;
    const std::uint8_t scan = keyCode >> 8;
    for (const KeyMapEntry& e : map) {
        const std::uint8_t entryScan = e.keyCode >> 8;
        if ((e.keyCode & 0xFF) == ch && (entryScan == 0 || entryScan == scan)) return e.command;
    }
    return 0;
}

// Turns a key event into a command in place when a map knows the key; otherwise it stays a key
// event for typeKey. keyState carries a pending prefix from one call to the next.
void TextEditor::convertEvent(platform::Event& event) {
    if (event.what != platform::eventKeyDown) return;
    const std::uint8_t scan = event.keyDown.scanCode();
    // With Shift the keypad reports its digits; without them the keys are cursor keys again.
    if (event.shiftHeld() && scan >= firstKeypadScan && scan <= lastKeypadScan)
        event.keyDown.keyCode = static_cast<std::uint16_t>(scan << 8);
    // Read after the keypad step above, so that Shift+Home, arriving as 0x4737, is looked up as
    // 0x4700.
    std::uint16_t code = event.keyDown.keyCode;
    if (keyState == keyStateNone && (code & 0xFF) >= 0x20) return;
    if (keyState != keyStateNone) {
        std::uint8_t ch = code & 0xFF;
        // After Ctrl+Q the codes 0x01 (Ctrl+A), 0x61 (a) and 0x41 (A) all become 0x41 and reach
        // cmdReplace. This changes a copy; the event keeps its own code.
        if (ch >= 1 && ch <= 26) ch = static_cast<std::uint8_t>(ch + 0x40);
        if (ch >= 0x61 && ch <= 0x7A) ch = static_cast<std::uint8_t>(ch - 0x20);
        code = static_cast<std::uint16_t>((code & 0xFF00) | ch);
    }
    // A negative keyState becomes a huge number in the cast, so it falls back to the main map just
    // as one that is too large does.
    const std::size_t map = static_cast<std::size_t>(keyState) < keyMaps.size() ? keyState : 0;
    const std::uint16_t command = lookUpKey(keyMaps[map], code);
    // Reset before the result is tested, so a prefix lasts for one key even when its map lacks
    // that key. Such a key, say z after Ctrl+Q, goes on to typeKey as an ordinary character.
    keyState = keyStateNone;
    if (command == 0) return;
    if ((command & 0xFF00) == prefixCommand) {
        keyState = static_cast<std::int16_t>(command & 0xFF);
        clearEvent(event);
        return;
    }
    event.what = platform::eventCommand;
    event.message = {command, nullptr};
}

// Loops until mouseEvent returns false, so one call covers the whole drag. The first pass places
// the cursor with the caller's mode; later passes extend the selection.
void TextEditor::trackMouse(platform::Event& event, std::uint8_t mode) {
    if (event.mouse.doubleClick) mode |= selectLines;
    do {
        lockUpdates();
        if (event.what == platform::eventMouseAuto) {
            const platform::Point local = makeLocal(event.mouse.where);
            int x = scrollOffset.x;
            int y = scrollOffset.y;
            if (local.x < 0)
                --x;
            else if (local.x >= size.x)
                ++x;
            if (local.y < 0)
                --y;
            else if (local.y >= size.y)
                ++y;
            // Comes before mouseOffset, which adds scrollOffset to the pointer's place in the
            // view.
            scrollTo(x, y);
        }
        moveCursor(mouseOffset(event.mouse.where), mode);
        mode |= selectExtend;
        unlockUpdates();
    } while (mouseEvent(event, platform::eventMouseMove | platform::eventMouseAuto));
    clearEvent(event);
}

// With overwrite on and nothing selected, the character after the cursor is put into the selection
// before insertText runs.
void TextEditor::typeKey(platform::Event& event, bool centre) {
    const std::string typed = typedText(event.keyDown);
    if (typed.empty()) return;  // extended keys and unmapped controls pass on
    lockUpdates();
    // A line break is never overwritten: at a line's end the character goes in.
    if (overwrite && !hasSelection() && lineEnd(cursorOffset) != cursorOffset)
        selectionEnd = nextChar(cursorOffset);
    insertText(typed, false);
    keepCursorInView(centre);
    unlockUpdates();
    clearEvent(event);
}

void TextEditor::runCommand(platform::Event& event, bool centre, std::uint8_t mode) {
    const std::uint16_t command = event.message.command;
    // These three run outside the lock below and without keepCursorInView.
    if (command == cmdFind || command == cmdReplace || command == cmdSearchAgain) {
        if (command == cmdFind)
            find();
        else if (command == cmdReplace)
            replace();
        else
            searchAndReplace();
        clearEvent(event);
        return;
    }
    lockUpdates();
    const bool done = runEditorCommand(*this, command, mode);
    if (done) keepCursorInView(centre);
    unlockUpdates();
    if (done) clearEvent(event);
}

void TextEditor::handleEvent(platform::Event& event) {
    platform::View::handleEvent(event);
    convertEvent(event);
    // Taken before the command or key changes anything, as it records whether the cursor's line
    // was in sight beforehand.
    const bool centre = !isCursorLineVisible();
    const std::uint8_t mode = (selecting || event.shiftHeld()) ? selectExtend : 0;

    switch (event.what) {
        case platform::eventMouseDown: trackMouse(event, mode); break;
        case platform::eventKeyDown: typeKey(event, centre); break;
        case platform::eventPaste:
            lockUpdates();
            insertPaste(event.paste);
            keepCursorInView(centre);
            unlockUpdates();
            clearEvent(event);
            break;
        case platform::eventCommand: runCommand(event, centre, mode); break;
        case platform::eventBroadcast:
            // The null test matters for an editor without bars: a null infoPtr would equal its
            // null bar pointers.
            if (event.message.command == platform::cmdScrollBarChanged &&
                event.message.infoPtr != nullptr &&
                (event.message.infoPtr == horizontalScrollBar ||
                 event.message.infoPtr == verticalScrollBar)) {
                checkScrollBar(event, horizontalScrollBar, scrollOffset.x);
                checkScrollBar(event, verticalScrollBar, scrollOffset.y);
                clearEvent(event);
            }
            break;
        default: clearEvent(event); break;
    }
}

// Positions outside the view are pulled to its edge: in a view 80 wide, x = 85 gives 79 and x = -3
// gives 0.
std::uint16_t TextEditor::mouseOffset(platform::Point screenPosition) {
    const platform::Point local = makeLocal(screenPosition);
    const int x = std::max(0, std::min(local.x, size.x - 1));
    const int y = std::max(0, std::min(local.y, size.y - 1));
    // Steps from the cached line instead of the start of the text: with cachedLine 100,
    // scrollOffset.y 90 and y 5 it goes 5 lines up. A position below the last line ends at
    // textLength.
    const std::uint16_t start =
        moveLines(cachedLineStart, static_cast<std::int16_t>(y + scrollOffset.y - cachedLine));
    return offsetOfColumn(start, static_cast<std::int16_t>(x + scrollOffset.x));
}

// When extending, the end of the selection away from the cursor stays put. With 10 to 20 selected
// and the cursor at 10, a move to 25 gives 20 to 25 with the cursor at the end. Without
// selectExtend the anchor is p itself, which leaves nothing selected unless whole lines are asked
// for.
void TextEditor::moveCursor(std::uint16_t p, std::uint8_t mode) {
    std::uint16_t anchor = p;
    if (mode & selectExtend)
        anchor = cursorOffset == selectionStart ? selectionEnd : selectionStart;
    if (p < anchor) {
        if (mode & selectLines) {
            // The upper end goes to the start of its line, the lower one to the start of the line
            // below. An anchor already on a line start stays there, so a drag does not add a line
            // at each step.
            p = prevLine(nextLine(p));
            anchor = nextLine(prevLine(anchor));
        }
        setSelection(p, anchor, true);
    } else {
        if (mode & selectLines) {
            // In "ab", CR, LF, "cd" a double click at 1 gives p = 4 and anchor = 0: the first line
            // with its break.
            p = nextLine(p);
            anchor = prevLine(nextLine(anchor));
        }
        setSelection(anchor, p, false);
    }
}

void TextEditor::checkScrollBar(const platform::Event& event, platform::ScrollBar* bar,
                                std::int16_t& coordinate) {
    if (bar == nullptr || event.message.infoPtr != bar || bar->value == coordinate) return;
    coordinate = static_cast<std::int16_t>(bar->value);
    requestUpdate(updateView);
}

void TextEditor::hideSelection() {
    selecting = false;
    setSelection(cursorOffset, cursorOffset, false);
}

// hideSelection clears selecting, so the flag is set after it. From then on handleEvent extends
// the selection without Shift.
void TextEditor::startSelection() {
    hideSelection();
    selecting = true;
}

void TextEditor::toggleInsertMode() {
    overwrite = !overwrite;
    // The platform shows a block cursor while this bit is set.
    setState(platform::stateCursorInsert, !getState(platform::stateCursorInsert));
}

}  // namespace editor
