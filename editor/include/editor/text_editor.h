#pragma once
// TextEditor: the editing view. It holds one text of at most maxTextLength bytes in a gap
// buffer whose gap always sits at the cursor, with a selection, a scroll position, a one-level
// undo kept inside the gap, and deferred drawing (changes only record which update they need;
// the last unlockUpdates applies them in one pass).
//
// Offsets are 16-bit unsigned byte counts into the text as the user sees it (without the gap);
// columns and lines are 16-bit signed. A line ends at a carriage return (13); a line feed right
// behind it belongs to the line break. Tab stops lie every 8 columns.
//
// A text is a byte text (one byte per character, drawn as its code-page-437 glyph) or, in a
// UTF-8 locale, a UTF-8 text when it was well formed on loading (textKind). Characters are the
// platform's (text_stepper.h): in a UTF-8 text a well-formed sequence (or a stray byte) with the
// combining marks behind it; columns count screen cells, two for a wide character. The kind is
// kept until the next load.
//
// The buffer is a movable block: any call that resizes any editor's buffer may move any other
// editor's buffer, so no operation keeps a buffer address across such a call.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "editor/editor_prompt.h"
#include "editor/text_types.h"
#include "platform/event.h"
#include "platform/scroll_bar.h"
#include "platform/text_stepper.h"
#include "platform/view.h"

namespace editor {

class DocumentEditor;
class PositionIndicator;

// updateFlags bits. Every flush does the updateCursor work.
enum : std::uint8_t {
    updateCursor = 0x01,  // cursor, scroll bars, indicator and command states only
    updateLine = 0x02,    // and the cursor's row
    updateView = 0x04,    // and the whole view
    updateScroll = 0x08,  // the view's rows moved, showing what they showed: what came in
};

// Selection modes handed to moveCursor.
enum : std::uint8_t {
    selectExtend = 0x01,  // extend the selection from its anchor
    selectLines = 0x02,   // whole lines
};

// keyState values: the pending two-key prefix.
enum : std::int16_t { keyStateNone = 0, keyStateCtrlQ = 1, keyStateCtrlK = 2 };

// A key map entry: a key code whose high byte 0 matches any scan code, and its command. A
// command from 0xFF00 up is a prefix that sets keyState to its low byte.
struct KeyMapEntry {
    std::uint16_t keyCode;
    std::uint16_t command;
};
using KeyMap = std::span<const KeyMapEntry>;
// The maps for keyState 0, 1 (after Ctrl+Q) and 2 (after Ctrl+K).
extern const std::array<KeyMap, 3> keyMaps;
// The command of the first entry matching keyCode, or 0.
std::uint16_t lookUpKey(KeyMap map, std::uint16_t keyCode);

// Digits, A-Z, a-z and the underscore; nothing from 0x80 up.
bool isWordCharacter(std::uint8_t c);

// The column after a character at `column` of a line, by its first unit: a tab reaches the
// next tab stop, every 8 columns.
inline int columnAfter(const platform::TextUnit& base, int column) {
    // Said to be rare, a tab stays a branch: worked out as a conditional move, it would make
    // every character of a walk wait for the one before.
    if (__builtin_expect_with_probability(base.cp == platform::asciiTab, 1, 0.001))
        return (column | 7) + 1;
    return column + platform::unitCells(base);
}

// An editor's text as the character stepper reads it: the bytes before the gap, then the ones
// after it.
struct GapBytes {
    const std::uint8_t* before;  // the buffer
    const std::uint8_t* after;   // the buffer shifted by the gap's length
    std::uint16_t gapStart;
    std::uint16_t length;
    std::size_t size() const { return length; }
    std::uint8_t at(std::size_t i) const { return (i < gapStart ? before : after)[i]; }
    const std::uint8_t* piece(std::size_t i, std::size_t& count) const {
        count = (i < gapStart ? gapStart : length) - i;
        return (i < gapStart ? before : after) + i;
    }
};

// The number of carriage returns (13) among length bytes; 0 for length 0.
std::uint16_t countCarriageReturns(const std::uint8_t* block, std::uint16_t length);

// The search scans over a block of bytes: the offset of the first match or 0xFFFF.
std::uint16_t scanCaseSensitive(const std::uint8_t* block, std::uint16_t length,
                                std::string_view text);
std::uint16_t scanIgnoreCase(const std::uint8_t* block, std::uint16_t length,
                             std::string_view text);

// The clipboard editor, set once by the application; null until then.
extern DocumentEditor* clipboardEditor;

class TextEditor : public platform::View {
public:
    // A bare TextEditor has a fixed buffer of `size` bytes from the memory manager. When there
    // is no memory it prompts promptOutOfMemory and stays not valid with a capacity of 0.
    TextEditor(const platform::Rect& bounds, platform::ScrollBar* horizontalScrollBar,
               platform::ScrollBar* verticalScrollBar, PositionIndicator* indicator,
               std::uint16_t size);
    ~TextEditor() override;

    // View operations.
    void changeBounds(const platform::Rect& r) override;  // keeps the scroll offset in range
    void draw() override;
    platform::Palette getPalette() const override;  // normal and selected text: window 6 and 7
    void handleEvent(platform::Event& event) override;
    void setState(std::uint16_t bit, bool enable) override;

    // The editor's own virtual operations, in this order.
    // Turns a key press into a command event through the key maps, or clears it.
    virtual void convertEvent(platform::Event& event);
    virtual void doneBuffer();
    // Leaves `buffer` non-null on success, null when memory is exhausted.
    virtual void initBuffer();
    // Replaces the selection with the other editor's selection.
    virtual bool insertFromEditor(TextEditor& other);
    // Makes the capacity hold `size` bytes (a bare TextEditor cannot grow); false when it
    // cannot, with nothing changed.
    virtual bool setBufferSize(std::uint16_t size);
    // Enables and disables the editing commands by the editor's state (all off when inactive).
    virtual void updateCommands();

    // Storage.
    // The last `length` bytes of the buffer become the whole text; cursor, selection, scroll,
    // cache, undo and the modified mark are reset and the view is redrawn.
    void setTextLength(std::uint16_t length);
    std::uint8_t charAt(std::uint16_t offset) const {
        return buffer[offset < cursorOffset ? offset : offset + gapLength];
    }
    std::uint16_t bufferIndex(std::uint16_t offset) const {
        return offset < cursorOffset ? offset : static_cast<std::uint16_t>(offset + gapLength);
    }
    bool isClipboard() const;
    // The characters of the text, read in place (as a text of `kind`).
    platform::TextStepper<GapBytes> chars() const { return chars(textKind); }
    platform::TextStepper<GapBytes> chars(platform::TextKind kind) const {
        return {kind, GapBytes{buffer, buffer + gapLength, cursorOffset, textLength}};
    }
    // The bytes from..to of the text.
    std::string textBetween(std::uint16_t from, std::uint16_t to) const;
    // The text's bytes as the clipboard or another editor of the other kind takes them: byte
    // texts and UTF-8 texts convert through the code-page-437 table.
    std::string textForKindOf(const TextEditor& target, std::uint16_t from, std::uint16_t to) const;
    // Outside text (a paste, a replace text), which is of the locale's kind, in this text's
    // kind: well-formed UTF-8 only for a UTF-8 text; mapped to code page 437 for a byte text in
    // a UTF-8 locale.
    std::string textForThisKind(std::string_view outside) const;
    // The selection as the terminal's clipboard takes it: UTF-8 (a byte text's bytes, and any
    // stray byte, as their glyphs) with each CR LF as LF.
    std::string selectionForTerminal() const;

    // Positions and motion. Every offset argument lies in 0..textLength.
    std::uint16_t lineStart(std::uint16_t p) const;
    std::uint16_t lineEnd(std::uint16_t p) const;   // the CR ending p's line, or textLength
    std::uint16_t nextChar(std::uint16_t p) const;  // a CR LF pair is one step
    std::uint16_t prevChar(std::uint16_t p) const;
    std::uint16_t nextLine(std::uint16_t p) const;  // textLength on the last line
    std::uint16_t prevLine(std::uint16_t p) const;  // 0 on the first
    std::uint16_t nextWord(std::uint16_t p) const;
    std::uint16_t prevWord(std::uint16_t p) const;
    // Whether the character at p counts as a word character (p < textLength).
    bool isWordAt(std::uint16_t p) const;
    // The column of p in the line starting at s, tabs expanded (saturates at 32767).
    std::int16_t columnOf(std::uint16_t s, std::uint16_t p) const;
    // The offset in s's line that reaches column c (in front of a tab spanning it; the line's
    // end when c lies beyond it).
    std::uint16_t offsetOfColumn(std::uint16_t s, std::int16_t c) const;
    // The offset n lines away (negative: up) in the same column where possible; 0 or
    // textLength when the moving ran into an end of the text.
    std::uint16_t moveLines(std::uint16_t p, std::int16_t n) const;
    bool hasSelection() const { return selectionStart != selectionEnd; }
    // Selects a..b (a <= b) with the cursor at a or b; a cursor move moves the gap, ends the
    // undo record and trims the buffer.
    void setSelection(std::uint16_t a, std::uint16_t b, bool cursorAtStart);

    // Display and update.
    void lockUpdates();
    void unlockUpdates();  // at lock count 0 it does nothing
    void requestUpdate(std::uint8_t flags);
    void flushUpdate();
    // shifted != 0: the rows' cells were moved that many columns sideways (negative: to the
    // left), and only the columns that changed are drawn, those at the view's edges.
    void drawRows(int row, int count, std::uint16_t lineStartOffset, int shifted = 0);
    std::uint16_t firstShownLine();  // the offset of the line on the view's first row
    // Fills cells[from .. limit-1] (a tab may run on to the next multiple of 8, at most cell
    // 255; cells before `from` may be written too) from the line starting at lineStartOffset;
    // limit is at most columnLimit. colours: normal text in the low byte, selected text in the
    // high byte. left or right > 0: only cells[from .. from+left-1] and
    // cells[limit-right .. limit-1]. True when a wide character was cut at limit (its first
    // cell shows a blank).
    bool formatRow(platform::Cell* cells, std::uint16_t lineStartOffset, int limit,
                   std::uint16_t colours, int from = 0, int left = 0, int right = 0) const;
    void scrollTo(int x, int y);
    void keepCursorInView(bool centre);
    bool isCursorLineVisible() const;
    // Selects a..b with the cursor at b and shows it as a found text is shown: a cursor line
    // that was out of view comes to the middle.
    void showSelection(std::uint16_t a, std::uint16_t b);
    // Puts the cursor on `line` (from 0; past the last line, on the last) at screen cell
    // `column` of it (from 0; past the line's end, at its end; inside a tab or a wide
    // character, in front of it), shown as showSelection shows it.
    void placeCursor(int line, int column);

    // Editing. replaceSelection takes its bytes from *source at sourceOffset, read only after
    // the buffer has grown (so *source may be another editor's buffer field). False when there
    // is no room: then the prompt was shown, and only `selecting` (cleared) and the selection
    // (now empty at the cursor) changed.
    bool replaceSelection(const std::uint8_t* const* source, std::uint16_t sourceOffset,
                          std::uint16_t length, bool allowUndo, bool selectText);
    bool insertText(const std::uint8_t* bytes, std::uint16_t length, bool selectText);
    bool insertText(std::string_view bytes, bool selectText);
    // A terminal paste: every line end (CR, LF or CR LF) becomes CR LF, no auto-indent, one
    // edit; the out-of-memory prompt when it does not fit.
    bool insertPaste(std::string_view bytes);
    void deleteSelection();
    // Deletes start..end (start <= cursorOffset <= end), the part after the cursor first; or
    // the selection, when deleteSelectionInstead and there is one.
    void deleteRange(std::uint16_t start, std::uint16_t end, bool deleteSelectionInstead);
    void insertLineBreak();
    void undo();
    bool copyToClipboard();
    void cutToClipboard();
    void pasteFromClipboard();
    void setCommandState(std::uint16_t command, bool enable);

    // Keyboard and mouse.
    std::uint16_t mouseOffset(platform::Point screenPosition);
    // The bytes a typed key inserts in this text; empty for keys that insert nothing.
    std::string typedText(const platform::KeyEvent& key) const;
    // The parts of handleEvent: a press followed until the button is released, a typed key,
    // a command.
    void trackMouse(platform::Event& event, std::uint8_t mode);
    void typeKey(platform::Event& event, bool centre);
    void runCommand(platform::Event& event, bool centre, std::uint8_t mode);
    void moveCursor(std::uint16_t p, std::uint8_t mode);
    void checkScrollBar(const platform::Event& event, platform::ScrollBar* bar,
                        std::int16_t& coordinate);
    void hideSelection();
    void startSelection();
    void toggleInsertMode();

    // Search and replace, with the program's search state.
    bool search(std::string_view text, std::uint16_t options);
    void searchAndReplace();
    void find();
    void replace();

    platform::ScrollBar* horizontalScrollBar = nullptr;
    platform::ScrollBar* verticalScrollBar = nullptr;
    PositionIndicator* indicator = nullptr;
    std::uint8_t* buffer = nullptr;  // a movable block; the manager rewrites this field
    std::uint16_t bufferSize = 0;
    std::uint16_t textLength = 0;
    std::uint16_t gapLength = 0;
    std::uint16_t selectionStart = 0;
    std::uint16_t selectionEnd = 0;
    std::uint16_t cursorOffset = 0;
    TextPoint cursorPosition;  // column (tabs expanded) and line of the cursor
    TextPoint scrollOffset;    // first visible column and line
    TextPoint drawnOffset;     // scrollOffset when the text was last drawn
    TextPoint extent;          // x: columnLimit; y: the number of lines
    std::int16_t cachedLine = 0;
    std::uint16_t cachedLineStart = 0;
    std::uint16_t undoDeletedCount = 0;   // saved bytes at the back of the gap
    std::uint16_t undoInsertedCount = 0;  // bytes just before the cursor inserted since reset
    bool isValid = false;
    bool canUndo = false;
    bool modified = false;
    std::uint32_t changeCount = 0;  // edits made to the text so far (the recovery copies follow it)
    bool selecting = false;
    bool overwrite = false;
    bool autoIndent = false;
    platform::TextKind textKind = platform::TextKind::bytes;  // decided by setTextLength
    std::uint8_t lockCount = 0;
    std::uint8_t updateFlags = 0;
    std::int16_t keyState = keyStateNone;
    // The row drawRows composes, kept: made once, not for every row drawn.
    std::array<platform::Cell, columnLimit> rowCells;

protected:
    struct DeferBuffer {};
    // For derived classes whose initBuffer must run: they call attachBuffer from their own
    // constructor, where their virtual operations are in place.
    TextEditor(const platform::Rect& bounds, platform::ScrollBar* horizontalScrollBar,
               platform::ScrollBar* verticalScrollBar, PositionIndicator* indicator,
               std::uint16_t size, DeferBuffer);
    // initBuffer, isValid (or the out-of-memory prompt), and the empty text.
    void attachBuffer();

private:
    bool failEdit(bool selectionWasShown);
    // The next match of a search text, folded, from `start` on as the text's kind compares
    // letters without their case: its offset and end, or noMatch.
    std::uint16_t findFolded(std::uint16_t start, std::u32string_view folded,
                             std::uint16_t& end) const;
    std::uint16_t matchAt(std::uint16_t p, std::u32string_view folded) const;
};

}  // namespace editor
