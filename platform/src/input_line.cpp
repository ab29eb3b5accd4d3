#include "platform/input_line.h"

#include "platform/cp437.h"
#include "platform/utf8.h"

#include <algorithm>
#include <cctype>

#include "platform/dialog_data.h"
#include "platform/keys.h"

namespace platform {
namespace {

constexpr std::uint8_t leftArrow = 0x11;   // ◄
constexpr std::uint8_t rightArrow = 0x10;  // ►
constexpr std::uint8_t ctrlY = 0x19;

bool isWordChar(char c) {
    unsigned char u = static_cast<unsigned char>(c);
    return std::isalnum(u) || c == '_' || u >= 0x80;
}

}  // namespace

InputLine::InputLine(const Rect& bounds, std::size_t maxLength_)
    : View(bounds), maxLength(maxLength_) {
    state |= stateCursorVisible;
    options |= optionSelectable | optionFirstClick;
}

Palette InputLine::getPalette() const { return {"\x13\x14\x15", 3}; }

bool InputLine::canScroll(int delta) const {
    if (delta < 0) return firstPos > 0;
    return static_cast<int>(data_.size()) - firstPos + 2 > size.x;
}

void InputLine::draw() {
    std::uint8_t color = getColor(1);
    DrawBuffer b;
    b.moveChar(0, ' ', color, size.x);
    int visible = std::max(0, size.x - 2);
    if (firstPos < static_cast<int>(data_.size()))
        b.moveStr(1, std::string_view(data_).substr(static_cast<std::size_t>(firstPos),
                                                    static_cast<std::size_t>(visible)),
                  color);
    if (canScroll(1)) b.moveChar(size.x - 1, rightArrow, getColor(3), 1);
    if (canScroll(-1)) b.moveChar(0, leftArrow, getColor(3), 1);
    if (state & stateFocused) {
        int l = std::max(0, selStart - firstPos);
        int r = std::min(visible, selEnd - firstPos);
        for (int i = l; i < r; ++i) b.putAttribute(i + 1, getColor(2));
    }
    writeLine(0, 0, size.x, size.y, b);
    setCursor(curPos - firstPos + 1, 0);
}

void InputLine::makeCursorVisible() {
    const int len = static_cast<int>(data_.size());
    curPos = std::clamp(curPos, 0, len);
    if (firstPos > curPos) firstPos = curPos;
    int least = curPos - size.x + 2;
    if (firstPos < least) firstPos = least;
    // No blank run at the end while text is hidden at the start.
    int most = std::max(0, len - size.x + 2);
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

void InputLine::setText(std::string_view text) {
    data_.assign(text.substr(0, std::min(text.size(), maxLength)));
    curPos = static_cast<int>(data_.size());
    firstPos = 0;
    selectAll(true);
}

void InputLine::deleteSelection() {
    if (selStart < selEnd) {
        data_.erase(static_cast<std::size_t>(selStart), static_cast<std::size_t>(selEnd - selStart));
        curPos = selStart;
    }
    selStart = selEnd = anchor_ = 0;
}

void InputLine::insertText(std::string_view text) {
    deleteSelection();
    std::size_t room = maxLength > data_.size() ? maxLength - data_.size() : 0;
    text = text.substr(0, std::min(text.size(), room));
    data_.insert(static_cast<std::size_t>(curPos), text);
    curPos += static_cast<int>(text.size());
    makeCursorVisible();
    drawView();
}

void InputLine::moveCursor(int to, bool extend) {
    const int len = static_cast<int>(data_.size());
    to = std::clamp(to, 0, len);
    if (extend) {
        if (selStart == selEnd) anchor_ = curPos;
        curPos = to;
        selStart = std::min(anchor_, curPos);
        selEnd = std::max(anchor_, curPos);
    } else {
        curPos = to;
        selStart = selEnd = anchor_ = 0;
    }
}

int InputLine::mouseColumn(const Event& event) const {
    return makeLocal(event.mouse.where).x;
}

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
    data_.assign(*f->value, 0, std::min(f->value->size(), maxLength));
    curPos = firstPos = 0;
    if (state & stateFocused)
        selectAll(true);
    else {
        selStart = selEnd = anchor_ = 0;
        drawView();
    }
}

void InputLine::getData(DataRecord& rec) {
    const DataRecord::TextField* f = rec.nextText();
    if (!f) return;
    f->value->assign(data_, 0, std::min(data_.size(), f->maxLength));
}

void InputLine::handleEvent(Event& event) {
    View::handleEvent(event);
    if (event.what == eventMouseDown) {
        if (!(state & stateFocused)) return;
        if (event.mouse.doubleClick) {
            selectAll(true);
            clearEvent(event);
            return;
        }
        int x = mouseColumn(event);
        moveCursor(firstPos + x - 1, false);
        anchor_ = curPos;
        makeCursorVisible();
        drawView();
        while (mouseEvent(event, eventMouseMove | eventMouseAuto)) {
            x = mouseColumn(event);
            if (x < 1 && canScroll(-1)) {
                --firstPos;
                x = 1;
            } else if (x >= size.x - 1 && canScroll(1)) {
                ++firstPos;
                x = size.x - 2;
            }
            int to = std::clamp(firstPos + x - 1, 0, static_cast<int>(data_.size()));
            curPos = to;
            selStart = std::min(anchor_, curPos);
            selEnd = std::max(anchor_, curPos);
            makeCursorVisible();
            drawView();
        }
        clearEvent(event);
        return;
    }
    if (!(state & stateFocused)) return;
    if (event.what == eventPaste) {
        std::string text;
        for (char c : event.paste)
            if (c != '\r' && c != '\n') text += c;
        if (utf8Locale()) text = utf8ToCp437(text);
        insertText(text);
        clearEvent(event);
        return;
    }
    if (event.what != eventKeyDown) return;

    const std::uint16_t code = event.keyDown.keyCode;
    const bool shift = (event.keyDown.shift & shiftAny) != 0;
    const int len = static_cast<int>(data_.size());
    switch (code) {
        case keyLeft:
            moveCursor(curPos - 1, shift);
            break;
        case keyRight:
            moveCursor(curPos + 1, shift);
            break;
        case keyHome:
            moveCursor(0, shift);
            break;
        case keyEnd:
            moveCursor(len, shift);
            break;
        case keyCtrlLeft: {
            int p = curPos;
            while (p > 0 && !isWordChar(data_[static_cast<std::size_t>(p - 1)])) --p;
            while (p > 0 && isWordChar(data_[static_cast<std::size_t>(p - 1)])) --p;
            moveCursor(p, shift);
            break;
        }
        case keyCtrlRight: {
            int p = curPos;
            while (p < len && isWordChar(data_[static_cast<std::size_t>(p)])) ++p;
            while (p < len && !isWordChar(data_[static_cast<std::size_t>(p)])) ++p;
            moveCursor(p, shift);
            break;
        }
        case keyBack:
            if (selStart < selEnd)
                deleteSelection();
            else if (curPos > 0) {
                data_.erase(static_cast<std::size_t>(curPos - 1), 1);
                --curPos;
            }
            break;
        case keyDel:
            if (selStart < selEnd)
                deleteSelection();
            else if (curPos < len)
                data_.erase(static_cast<std::size_t>(curPos), 1);
            break;
        case keyIns:
            setState(stateCursorInsert, !(state & stateCursorInsert));
            break;
        default: {
            std::uint8_t ch = event.keyDown.charCode();
            if (ch == ctrlY) {
                data_.clear();
                curPos = 0;
                selStart = selEnd = anchor_ = 0;
                break;
            }
            if (ch < 0x20 || ch == 0x7F || (event.keyDown.shift & (shiftAlt | shiftCtrl))) return;
            if (selStart < selEnd)
                deleteSelection();
            else if ((state & stateCursorInsert) && curPos < static_cast<int>(data_.size()))
                data_.erase(static_cast<std::size_t>(curPos), 1);
            if (data_.size() < maxLength) {
                data_.insert(data_.begin() + curPos, static_cast<char>(ch));
                ++curPos;
            }
            break;
        }
    }
    makeCursorVisible();
    drawView();
    clearEvent(event);
}

}  // namespace platform
