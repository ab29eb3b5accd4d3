/*
 * Edits one line of text in a field with a scroll arrow column at each end. The text is held as
 * bytes, and the cursor, scroll position and selection are byte offsets into it, while drawing and
 * the mouse count screen cells; cellOf and posAtCell convert between the two. Keys, pastes and
 * drags change offsets or text first, then makeCursorVisible brings the scroll offset back into
 * range, then the view is redrawn. That order matters, since drawing takes a substring from the
 * scroll offset, which throws past the end.
 */
#include "platform/input_line.h"

#include <algorithm>
#include <cctype>

#include "platform/cp437.h"
#include "platform/dialog_data.h"
#include "platform/keys.h"
#include "platform/text_width.h"
#include "platform/utf8.h"

namespace platform {
namespace {

constexpr std::uint8_t leftArrow = 0x11;   // ◄
constexpr std::uint8_t rightArrow = 0x10;  // ►
constexpr std::uint8_t ctrlY = 0x19;

// Bytes from 0x80 up count as word characters, so in UTF-8 the lead byte is enough to classify a
// multi-byte character.
bool isWordChar(char c) {
    unsigned char u = static_cast<unsigned char>(c);
    return std::isalnum(u) || c == '_' || u >= 0x80;
}

// What a key types, in the line's encoding; empty for no printable character.
std::string typedText(const KeyEvent& key) {
    if (!key.typesCharacter()) return {};
    const std::uint8_t ch = key.charCode();
    if (localeKind() == TextKind::bytes) {
        if (ch < 0x20 || ch == 0x7F) return {};
        return std::string(1, static_cast<char>(ch));
    }
    std::string out;
    if (key.unicode) {
        if (isPrintable(key.unicode)) appendUtf8(out, key.unicode);
    } else if (ch >= 0x80) {
        out = cp437ToUtf8(ch);
    } else if (ch >= 0x20 && ch != 0x7F) {
        out = std::string(1, static_cast<char>(ch));
    }
    return out;
}

}  // namespace

InputLine::InputLine(const Rect& bounds, std::size_t maxLength_)
    : View(bounds), maxLength(maxLength_) {
    state |= stateCursorVisible;
    options |= optionSelectable | optionFirstClick;
}

Palette InputLine::getPalette() const { return {"\x13\x14\x15", 3}; }

// Scrolling right is possible when the text from firstPos is wider than the size.x - 2 cells
// between the arrows: with size.x 12, 11 cells give 13 > 12 and can scroll, 10 cells cannot.
// firstPos must not exceed the text length, or substr throws.
bool InputLine::canScroll(int delta) const {
    if (delta < 0) return firstPos > 0;
    return textWidth(localeKind(),
                     std::string_view(data_).substr(static_cast<std::size_t>(firstPos))) +
               2 >
           size.x;
}

// Left of firstPos the result is a negative byte distance, not a width, so only its sign has
// meaning there; draw clamps it to 0 for the selection start.
int InputLine::cellOf(int pos) const {
    if (pos <= firstPos) return pos - firstPos;
    return textWidth(localeKind(),
                     std::string_view(data_).substr(static_cast<std::size_t>(firstPos),
                                                    static_cast<std::size_t>(pos - firstPos)));
}

// A cell inside a wide character gives that character's start: for a two-cell character at cells 0
// and 1, asking for cell 1 makes col 2 and stops before it. Cells past the text give its end;
// negative cells step back one character each.
int InputLine::posAtCell(int cell) const {
    const std::string_view s(data_);
    std::size_t p = static_cast<std::size_t>(std::clamp(firstPos, 0, static_cast<int>(s.size())));
    if (cell < 0) {
        int q = firstPos;
        for (; cell < 0 && q > 0; ++cell) q = prevChar(q);
        return q;
    }
    const auto chars = stepThrough(localeKind(), s);
    for (int col = 0; p < s.size();) {
        const TextChar c = chars.charAt(p);
        col += unitCells(c.base);
        if (col > cell) break;
        p = c.end;
    }
    return static_cast<int>(p);
}

void InputLine::draw() {
    std::uint8_t color = getColor(1);
    DrawBuffer b;
    b.moveChar(0, ' ', color, size.x);
    int visible = std::max(0, size.x - 2);
    if (firstPos < static_cast<int>(data_.size()))
        b.moveText(localeKind(), 1,
                   std::string_view(data_).substr(static_cast<std::size_t>(firstPos)), color,
                   visible);
    if (canScroll(1)) b.moveChar(size.x - 1, rightArrow, getColor(3), 1);
    if (canScroll(-1)) b.moveChar(0, leftArrow, getColor(3), 1);
    if (state & stateFocused) {
        int l = std::max(0, cellOf(selStart));
        int r = std::min(visible, cellOf(selEnd));
        for (int i = l; i < r; ++i) b.putAttribute(i + 1, getColor(2));
    }
    writeLine(0, 0, size.x, size.y, b);
    setCursor(cellOf(curPos) + 1, 0);
}

// Clamps curPos first and pulls firstPos back to it, so both offsets are inside the text before
// cellOf uses them. The cursor may stand one cell past the last visible one, on the right arrow
// column, hence > and not >=.
void InputLine::makeCursorVisible() {
    const std::string_view s(data_);
    const int visible = size.x - 2;
    curPos = std::clamp(curPos, 0, static_cast<int>(s.size()));
    if (firstPos > curPos) firstPos = curPos;
    if (cellOf(curPos) > visible)
        firstPos = static_cast<int>(
            textFitEnd(localeKind(), s.substr(0, static_cast<std::size_t>(curPos)), visible));
    // No blank run at the end while text is hidden at the start.
    int most = static_cast<int>(textFitEnd(localeKind(), s, visible));
    if (firstPos > most) firstPos = most;
    firstPos = std::max(0, firstPos);
}

void InputLine::selectAll(bool enable) {
    selStart = 0;
    selEnd = enable ? static_cast<int>(data_.size()) : 0;
    anchor_ = 0;
    curPos = enable ? selEnd : curPos;
    makeCursorVisible();
    drawView();
}

// The old firstPos has no meaning in the new text, so it is reset before selectAll scrolls to the
// cursor.
void InputLine::setText(std::string_view text) {
    data_.assign(text.substr(0, fitBytes(localeKind(), text, maxLength)));
    curPos = static_cast<int>(data_.size());
    firstPos = 0;
    selectAll(true);
}

// An empty selection is stored as 0, 0. Without a selection the text and cursor stay as they are.
void InputLine::deleteSelection() {
    if (selStart < selEnd) {
        data_.erase(static_cast<std::size_t>(selStart),
                    static_cast<std::size_t>(selEnd - selStart));
        curPos = selStart;
    }
    selStart = selEnd = anchor_ = 0;
}

// Makes no length check: insertText and typeCharacter test maxLength beforehand.
void InputLine::insertAtCursor(std::string_view text) {
    data_.insert(static_cast<std::size_t>(curPos), text);
    curPos += static_cast<int>(text.size());
    // A combining mark typed before others joins them.
    curPos =
        static_cast<int>(charBoundaryAfter(localeKind(), data_, static_cast<std::size_t>(curPos)));
}

void InputLine::insertText(std::string_view text) {
    deleteSelection();
    // Room is measured after the selection is gone, so its bytes can be reused: a full line of 10
    // with 4 selected takes 4 new bytes. Longer text is cut, not refused.
    std::size_t room = maxLength > data_.size() ? maxLength - data_.size() : 0;
    insertAtCursor(text.substr(0, fitBytes(localeKind(), text, room)));
    makeCursorVisible();
    drawView();
}

void InputLine::moveCursor(int to, bool extend) {
    const int len = static_cast<int>(data_.size());
    to = std::clamp(to, 0, len);
    if (extend) {
        // The anchor is the end that stays put, taken from the cursor when a selection begins.
        // From 5, extending to 3 selects 3 to 5, and extending on to 8 selects 5 to 8.
        if (selStart == selEnd) anchor_ = curPos;
        curPos = to;
        selStart = std::min(anchor_, curPos);
        selEnd = std::max(anchor_, curPos);
    } else {
        curPos = to;
        selStart = selEnd = anchor_ = 0;
    }
}

int InputLine::nextChar(int pos) const {
    return static_cast<int>(nextCharStart(localeKind(), data_, static_cast<std::size_t>(pos)));
}

int InputLine::prevChar(int pos) const {
    return static_cast<int>(prevCharStart(localeKind(), data_, static_cast<std::size_t>(pos)));
}

// Skips separators, then the word before them: in "foo bar" it goes from 7 to 4, then to 0.
int InputLine::wordLeft(int p) const {
    while (p > 0 && !isWordChar(data_[static_cast<std::size_t>(prevChar(p))])) p = prevChar(p);
    while (p > 0 && isWordChar(data_[static_cast<std::size_t>(prevChar(p))])) p = prevChar(p);
    return p;
}

// Skips the rest of the word, then the separators, to land on the next word: in "foo bar" from 0
// to 4.
int InputLine::wordRight(int p) const {
    const int len = static_cast<int>(data_.size());
    while (p < len && isWordChar(data_[static_cast<std::size_t>(p)])) p = nextChar(p);
    while (p < len && !isWordChar(data_[static_cast<std::size_t>(p)])) p = nextChar(p);
    return p;
}

int InputLine::mouseColumn(const Event& event) const { return makeLocal(event.mouse.where).x; }

// Gaining focus selects the whole text, so the next typed character replaces it; losing focus
// drops the selection.
void InputLine::setState(std::uint16_t bit, bool enable) {
    View::setState(bit, enable);
    if (bit == stateFocused) {
        if (enable)
            selectAll(true);
        else {
            selStart = selEnd = anchor_ = 0;
            drawView();
        }
    } else if (bit & (stateSelected | stateActive)) {
        drawView();
    }
}

void InputLine::setData(DataRecord& rec) {
    const DataRecord::TextField* f = rec.nextText();
    if (!f) return;
    data_.assign(*f->value, 0, fitBytes(localeKind(), *f->value, maxLength));
    curPos = firstPos = 0;
    if (state & stateFocused)
        selectAll(true);
    else {
        selStart = selEnd = anchor_ = 0;
        drawView();
    }
}

// The cut follows the field's own limit, which may differ from this line's maxLength.
void InputLine::getData(DataRecord& rec) {
    const DataRecord::TextField* f = rec.nextText();
    if (!f) return;
    f->value->assign(data_, 0, fitBytes(localeKind(), data_, f->maxLength));
}

void InputLine::handleMouse(Event& event) {
    if (event.mouse.doubleClick) {
        selectAll(true);
        clearEvent(event);
        return;
    }
    moveCursor(posAtCell(mouseColumn(event) - 1), false);
    // moveCursor has just zeroed the anchor, so it is set again for the drag to extend from.
    anchor_ = curPos;
    makeCursorVisible();
    drawView();
    while (mouseEvent(event, eventMouseMove | eventMouseAuto)) {
        int x = mouseColumn(event);
        // A drag onto or beyond an arrow column scrolls one character per event, then counts as
        // being on the nearest text column, so the selection grows with the scroll.
        if (x < 1 && canScroll(-1)) {
            firstPos = prevChar(firstPos);
            x = 1;
        } else if (x >= size.x - 1 && canScroll(1)) {
            firstPos = nextChar(firstPos);
            x = size.x - 2;
        }
        curPos = posAtCell(x - 1);
        selStart = std::min(anchor_, curPos);
        selEnd = std::max(anchor_, curPos);
        makeCursorVisible();
        drawView();
    }
    clearEvent(event);
}

void InputLine::handlePaste(Event& event) {
    std::string text;
    for (char c : event.paste)
        if (c != asciiCr && c != asciiLf) text += c;
    std::string typed;
    convertText(text, localeKind(), localeKind(), typed);  // a UTF-8 line stays well formed
    insertText(typed);
    clearEvent(event);
}

// True means the key is used up, even when the line is full and nothing is inserted.
bool InputLine::typeCharacter(const KeyEvent& key) {
    if (key.shift & (shiftAlt | shiftCtrl)) return false;
    const std::string typed = typedText(key);
    if (typed.empty()) return false;
    // A selection is replaced in either mode; otherwise stateCursorInsert means overwriting the
    // character at the cursor, and at the end there is none to erase.
    if (selStart < selEnd)
        deleteSelection();
    else if ((state & stateCursorInsert) && curPos < static_cast<int>(data_.size()))
        data_.erase(static_cast<std::size_t>(curPos),
                    static_cast<std::size_t>(nextChar(curPos) - curPos));
    if (data_.size() + typed.size() <= maxLength) insertAtCursor(typed);
    return true;
}

void InputLine::handleEvent(Event& event) {
    View::handleEvent(event);
    if (event.what == eventMouseDown) {
        if (state & stateFocused) handleMouse(event);
        return;
    }
    if (!(state & stateFocused)) return;
    if (event.what == eventPaste) {
        handlePaste(event);
        return;
    }
    // handleKey leaves scrolling and redrawing to the lines below; a key it refuses stays
    // uncleared.
    if (event.what != eventKeyDown || !handleKey(event.keyDown)) return;
    makeCursorVisible();
    drawView();
    clearEvent(event);
}

bool InputLine::handleKey(const KeyEvent& key) {
    const bool shift = (key.shift & shiftAny) != 0;
    switch (key.keyCode) {
        case keyLeft: moveCursor(prevChar(curPos), shift); return true;
        case keyRight: moveCursor(nextChar(curPos), shift); return true;
        case keyHome: moveCursor(0, shift); return true;
        case keyEnd: moveCursor(static_cast<int>(data_.size()), shift); return true;
        case keyCtrlLeft: moveCursor(wordLeft(curPos), shift); return true;
        case keyCtrlRight: moveCursor(wordRight(curPos), shift); return true;
        case keyBack:
            // Without a selection one whole character goes, which may be several bytes. At the
            // start of the text the key is still consumed.
            if (selStart < selEnd)
                deleteSelection();
            else if (curPos > 0) {
                const int p = prevChar(curPos);
                data_.erase(static_cast<std::size_t>(p), static_cast<std::size_t>(curPos - p));
                curPos = p;
            }
            return true;
        case keyDel:
            if (selStart < selEnd)
                deleteSelection();
            else if (curPos < static_cast<int>(data_.size()))
                data_.erase(static_cast<std::size_t>(curPos),
                            static_cast<std::size_t>(nextChar(curPos) - curPos));
            return true;
        case keyIns: setState(stateCursorInsert, !(state & stateCursorInsert)); return true;
        default:
            if (key.charCode() != ctrlY) return typeCharacter(key);
            data_.clear();
            curPos = 0;
            selStart = selEnd = anchor_ = 0;
            return true;
    }
}

}  // namespace platform
