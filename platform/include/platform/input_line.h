#pragma once
// A one-row text field holding at most maxLength bytes. The text follows the locale
// (text_width.h): in a UTF-8 locale it is UTF-8, typed and pasted characters go in as UTF-8,
// every key moves and deletes whole characters, and the length limit never cuts one. The text
// scrolls sideways by cells, with an arrow at each end that has more text beyond it. Keys: Left,
// Right, Home, End (with Shift they extend the selection), Ctrl+Left and Ctrl+Right by words,
// Backspace, Del, Ins (overwrite mode, shown by a block cursor), Ctrl+Y clears. Gaining the focus
// selects the whole text, and a typed character replaces the selection. A paste is typed text
// with its line ends (and, in a UTF-8 locale, its ill-formed bytes) left out. The mouse places
// the cursor, drags a selection (scrolling at the ends) and selects all by a double click.
// Data: one text field.
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/view.h"

namespace platform {

class InputLine : public View {
public:
    InputLine(const Rect& bounds, std::size_t maxLength);

    void draw() override;
    Palette getPalette() const override;  // 1 normal, 2 selected text, 3 arrows
    void handleEvent(Event& event) override;
    void setState(std::uint16_t bit, bool enable) override;
    void setData(DataRecord& rec) override;
    void getData(DataRecord& rec) override;

    const std::string& text() const { return data_; }
    // Replaces the text (cut to maxLength) and selects all of it.
    void setText(std::string_view text);
    // All selected with the cursor at the end, or nothing selected.
    void selectAll(bool enable);
    // Inserts as typed: replaces the selection, cut to the room left. Offsets are bytes.
    void insertText(std::string_view text);

    const std::size_t maxLength;
    int curPos = 0;
    int firstPos = 0;
    int selStart = 0;
    int selEnd = 0;

private:
    bool canScroll(int delta) const;
    // Cells from the first shown character to a byte offset (negative before it), and the
    // character boundary at a cell counted from there.
    int cellOf(int pos) const;
    int posAtCell(int cell) const;
    int nextChar(int pos) const;
    int prevChar(int pos) const;
    int wordLeft(int pos) const;
    int wordRight(int pos) const;
    void deleteSelection();
    void insertAtCursor(std::string_view text);
    void makeCursorVisible();
    void moveCursor(int to, bool extend);
    int mouseColumn(const Event& event) const;
    void handleMouse(Event& event);
    void handlePaste(Event& event);
    bool handleKey(const KeyEvent& key);  // false: not a key the line takes
    bool typeCharacter(const KeyEvent& key);
    std::string data_;
    int anchor_ = 0;
};

}  // namespace platform
