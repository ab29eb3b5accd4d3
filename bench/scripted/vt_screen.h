#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace scripted {

// A small emulation of the xterm screen an editor draws on: enough of the VT/xterm control
// set that ncurses and hand-written renderers use (cursor addressing, erasing, insert and
// delete of characters and lines, scroll regions, repeat, autowrap, the alternate screen)
// to tell what the screen shows and where the cursor is. Attributes are not kept. With
// `leftRightMargins` it has xterm's left and right margins (DECLRMM, mode 69, and DECSLRM) and
// answers DECRQM for mode 69; without, it lacks them and never answers.
class VtScreen {
public:
    VtScreen(int columns, int rows, bool leftRightMargins = false);

    // Takes the bytes the program wrote; sequences may be split across calls.
    void feed(std::string_view bytes);

    // Bytes a real terminal would send back (cursor position reports); cleared by the call.
    std::string takeReplies();

    // The text of one row as UTF-8, trailing blanks kept.
    std::string rowText(int row) const;
    bool contains(std::string_view text) const;
    int cursorRow() const { return row_; }
    int cursorColumn() const { return column_; }
    // Whether the program asked for application cursor keys (DECCKM): xterm then sends
    // cursor keys as SS3 sequences instead of CSI ones.
    bool applicationCursorKeys() const { return applicationCursor_; }
    std::string dump() const;

private:
    enum class State { ground, escape, escapeCharset, csi, osc, oscEscape, dcs, dcsEscape };

    void print(char32_t ch);
    void control(unsigned char ch);
    void escapeFinal(unsigned char ch);
    void csiFinal(unsigned char ch);
    void lineFeed();
    void reverseIndex();
    void scrollUp(int top, int bottom, int count);
    void scrollDown(int top, int bottom, int count);
    bool insideMargins() const { return !marginsMode_ || (column_ >= left_ && column_ <= right_); }
    int rightEdge() const { return marginsMode_ && column_ <= right_ ? right_ : columns_ - 1; }
    void setMode(int mode, bool set);
    void clearCells(int row, int from, int to);
    void clampCursor();
    int param(std::size_t index, int fallback) const;

    int columns_;
    int rows_;
    std::vector<std::u32string> cells_;
    std::vector<std::u32string> savedMain_;
    int row_ = 0;
    int column_ = 0;
    bool wrapPending_ = false;
    int savedRow_ = 0;
    int savedColumn_ = 0;
    int top_ = 0;
    int bottom_;
    bool applicationCursor_ = false;
    bool hasMargins_;
    bool marginsMode_ = false;  // DECLRMM
    int left_ = 0;
    int right_;
    char32_t lastPrinted_ = U' ';

    State state_ = State::ground;
    std::string sequence_;  // parameters and intermediates of the sequence being read
    char32_t utf8Code_ = 0;
    int utf8Left_ = 0;
    std::string replies_;
};

}  // namespace scripted
