/*
 * Interprets a terminal's output one byte at a time and keeps the resulting grid of characters and
 * cursor position. feed is a state machine: text is decoded from UTF-8 and goes to print, control
 * bytes go to control, and the body of a CSI sequence collects in sequence_ until its final byte
 * calls csiFinal, which reads the numbers back through param. Rows and columns count from zero
 * here but from one in sequences and replies. Printing in the last column only sets wrapPending_,
 * and the next printed character wraps unless something clears the flag first. Answers to queries
 * gather in replies_ until takeReplies collects them.
 */
#include "vt_screen.h"

#include <algorithm>
#include <cstdlib>

namespace scripted {

// bottom_ and right_ are inclusive, so 24 rows give bottom_ = 23. Both sizes must be at least 1,
// because clampCursor clamps to 0..size - 1.
VtScreen::VtScreen(int columns, int rows, bool leftRightMargins)
    : columns_(columns), rows_(rows), cells_(rows, std::u32string(columns, U' ')),
      bottom_(rows - 1), hasMargins_(leftRightMargins), right_(columns - 1) {}

// The swap leaves replies_ empty, so each answer is handed out once.
std::string VtScreen::takeReplies() {
    std::string out;
    out.swap(replies_);
    return out;
}

// Splits the code point into six-bit groups, highest first. U+00E9 takes the two-byte branch: 0xE9
// >> 6 is 3, giving 0xC3, and the low six bits 0x29 give 0xA9.
static void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// The row is not checked and must lie in 0..rows_ - 1. The result can hold more bytes than there
// are columns.
std::string VtScreen::rowText(int row) const {
    std::string out;
    for (char32_t c : cells_[row]) appendUtf8(out, c);
    return out;
}

// Searches row by row, so text that wrapped onto a second row is not found.
bool VtScreen::contains(std::string_view text) const {
    for (int r = 0; r < rows_; ++r) {
        if (rowText(r).find(text) != std::string::npos) return true;
    }
    return false;
}

// The bar closing each row makes trailing blanks visible.
std::string VtScreen::dump() const {
    std::string out;
    for (int r = 0; r < rows_; ++r) {
        out += rowText(r);
        out += "|\n";
    }
    return out;
}

// Parser state lives in members, which lets a sequence or a UTF-8 character continue in the next
// call. Bytes are read as unsigned char so that those from 0x80 up compare as positive numbers.
void VtScreen::feed(std::string_view bytes) {
    for (unsigned char ch : bytes) {
        switch (state_) {
            case State::ground:
                // Continuation bytes each add six bits. For E2 82 AC the lead byte leaves 2, then
                // 2 << 6 | 0x02 is 130, and 130 << 6 | 0x2C is 0x20AC, which is printed once
                // utf8Left_ reaches 0.
                if (utf8Left_ > 0) {
                    if ((ch & 0xC0) == 0x80) {
                        utf8Code_ = (utf8Code_ << 6) | (ch & 0x3F);
                        if (--utf8Left_ == 0) print(utf8Code_);
                        continue;
                    }
                    // The character was cut short: a question mark stands in for it, and the
                    // current byte then goes on to be handled in its own right.
                    utf8Left_ = 0;
                    print(U'?');
                }
                if (ch == 0x1B) {
                    state_ = State::escape;
                    sequence_.clear();
                } else if (ch < 0x20 || ch == 0x7F) {
                    control(ch);
                } else if (ch < 0x80) {
                    print(ch);
                } else if ((ch & 0xE0) == 0xC0) {
                    utf8Code_ = ch & 0x1F;
                    utf8Left_ = 1;
                } else if ((ch & 0xF0) == 0xE0) {
                    utf8Code_ = ch & 0x0F;
                    utf8Left_ = 2;
                } else if ((ch & 0xF8) == 0xF0) {
                    utf8Code_ = ch & 0x07;
                    utf8Left_ = 3;
                } else {
                    print(U'?');
                }
                break;
            case State::escape:
                if (ch == '[') {
                    state_ = State::csi;
                } else if (ch == ']') {
                    state_ = State::osc;
                } else if (ch == 'P') {
                    state_ = State::dcs;
                } else if (ch == '(' || ch == ')' || ch == '*' || ch == '+' || ch == '#' ||
                           ch == '%') {
                    state_ = State::escapeCharset;
                } else {
                    state_ = State::ground;
                    escapeFinal(ch);
                }
                break;
            // Swallows the one byte that completes the sequence; without this state, ESC ( B would
            // print a B.
            case State::escapeCharset: state_ = State::ground; break;
            case State::csi:
                // Parameters and intermediates all lie below 0x40, so the first byte in this range
                // ends the sequence.
                if (ch >= 0x40 && ch <= 0x7E) {
                    state_ = State::ground;
                    csiFinal(ch);
                } else if (ch == 0x1B) {
                    // An ESC abandons the unfinished sequence and starts a new one with empty
                    // parameters.
                    state_ = State::escape;
                    sequence_.clear();
                } else if (ch < 0x20) {
                    control(ch);  // C0 controls act even inside a sequence
                } else {
                    sequence_ += static_cast<char>(ch);
                }
                break;
            // The string's content is dropped. It ends at BEL or at ESC followed by a backslash;
            // after any other byte the string continues.
            case State::osc:
                if (ch == 0x07)
                    state_ = State::ground;
                else if (ch == 0x1B)
                    state_ = State::oscEscape;
                break;
            case State::oscEscape: state_ = ch == '\\' ? State::ground : State::osc; break;
            // Dropped like an OSC string, except that BEL does not end it.
            case State::dcs:
                if (ch == 0x1B) state_ = State::dcsEscape;
                break;
            case State::dcsEscape: state_ = ch == '\\' ? State::ground : State::dcs; break;
        }
    }
}

// With 80 columns the 80th character lands in column 79 and the cursor stays there; the 81st goes
// to the start of the next row. This keeps a full last row from scrolling the screen too early.
void VtScreen::print(char32_t ch) {
    if (wrapPending_) {
        wrapPending_ = false;
        // The column must be set before lineFeed, which tests it against the margins to decide
        // whether to scroll.
        column_ = marginsMode_ && column_ <= right_ ? left_ : 0;
        lineFeed();
    }
    cells_[row_][column_] = ch;
    // Remembered for the repeat sequence, CSI b.
    lastPrinted_ = ch;
    if (column_ == rightEdge())
        wrapPending_ = true;
    else
        ++column_;
}

void VtScreen::control(unsigned char ch) {
    switch (ch) {
        case '\r':
            // A cursor already left of the left margin goes to column 0 instead; backspace uses
            // the same limit.
            column_ = marginsMode_ && column_ >= left_ ? left_ : 0;
            wrapPending_ = false;
            break;
        case '\n':
        case 0x0B:
        case 0x0C: lineFeed(); break;
        case '\b':
            if (column_ > (marginsMode_ && column_ >= left_ ? left_ : 0)) --column_;
            wrapPending_ = false;
            break;
        // Tab stops are fixed at every eighth column: from column 5 to 8, from 8 to 16, but never
        // past the last column.
        case '\t': column_ = std::min(columns_ - 1, (column_ / 8 + 1) * 8); break;
        default: break;  // BEL, SO/SI and the rest change nothing that is measured
    }
}

// At the bottom margin a line feed scrolls only with the cursor between the left and right margins.
void VtScreen::lineFeed() {
    // The column is kept. Below the scroll region the cursor moves down as far as the last row and
    // nothing scrolls there.
    wrapPending_ = false;
    if (row_ == bottom_ && insideMargins())
        scrollUp(top_, bottom_, 1);
    else if (row_ != bottom_ && row_ < rows_ - 1)
        ++row_;
}

// The mirror of lineFeed: scrolls down at the top margin, otherwise moves up until row 0.
void VtScreen::reverseIndex() {
    wrapPending_ = false;
    if (row_ == top_ && insideMargins())
        scrollDown(top_, bottom_, 1);
    else if (row_ != top_ && row_ > 0)
        --row_;
}

// Scrolls rows [top, bottom] between the left and right margins.
void VtScreen::scrollUp(int top, int bottom, int count) {
    // Limiting count to the region's height makes a larger one simply blank the region.
    count = std::min(count, bottom - top + 1);
    const int from = marginsMode_ ? left_ : 0,
              width = (marginsMode_ ? right_ : columns_ - 1) - from + 1;
    // Going from the top down reads each source row before it is overwritten. For rows 2 to 5 and
    // a count of 1, row 3 moves to 2, 4 to 3, 5 to 4, and row 5 becomes blank.
    for (int r = top; r <= bottom; ++r) {
        std::u32string moved = r + count <= bottom ? cells_[r + count].substr(from, width)
                                                   : std::u32string(width, U' ');
        cells_[r].replace(from, width, moved);
    }
}

void VtScreen::scrollDown(int top, int bottom, int count) {
    count = std::min(count, bottom - top + 1);
    const int from = marginsMode_ ? left_ : 0,
              width = (marginsMode_ ? right_ : columns_ - 1) - from + 1;
    // Runs from the bottom up, since here the source rows lie above their targets.
    for (int r = bottom; r >= top; --r) {
        std::u32string moved =
            r - count >= top ? cells_[r - count].substr(from, width) : std::u32string(width, U' ');
        cells_[r].replace(from, width, moved);
    }
}

void VtScreen::setMode(int mode, bool set) {
    if (mode == 1) {
        applicationCursor_ = set;
    } else if (mode == 69 && hasMargins_) {
        marginsMode_ = set;
        // Switching the mode either way puts the margins back to full width.
        left_ = 0;
        right_ = columns_ - 1;
    } else if (mode == 1049 || mode == 1047 || mode == 47) {
        if (set) {
            savedMain_ = cells_;
            for (auto& row : cells_) row.assign(columns_, U' ');
        } else if (!savedMain_.empty()) {
            cells_ = savedMain_;
        }
    }
}

// Clears the half-open range [from, to). The columns are clamped, so callers may pass an end
// beyond the row; the row itself must be valid.
void VtScreen::clearCells(int row, int from, int to) {
    from = std::clamp(from, 0, columns_);
    to = std::clamp(to, 0, columns_);
    for (int c = from; c < to; ++c) cells_[row][c] = U' ';
}

// Also cancels a pending wrap, so a character printed after a cursor move lands where the cursor
// was put.
void VtScreen::clampCursor() {
    row_ = std::clamp(row_, 0, rows_ - 1);
    column_ = std::clamp(column_, 0, columns_ - 1);
    wrapPending_ = false;
}

// Returns the parameter at a zero-based index, after skipping leading markers such as a question
// mark. In "5;10" index 1 starts after the semicolon and gives 10; in ";7" index 0 is empty and
// gives the fallback.
int VtScreen::param(std::size_t index, int fallback) const {
    std::size_t start = 0;
    while (start < sequence_.size() && (sequence_[start] < '0' || sequence_[start] > ';')) ++start;
    std::size_t i = 0;
    std::size_t pos = start;
    while (i < index) {
        pos = sequence_.find(';', pos);
        if (pos == std::string::npos) return fallback;
        ++pos;
        ++i;
    }
    if (pos >= sequence_.size() || sequence_[pos] < '0' || sequence_[pos] > '9') return fallback;
    int value = std::atoi(sequence_.c_str() + pos);
    // Zero counts as omitted, so CSI 0 A moves up one row. Callers that need to see zero pass 0 as
    // the fallback.
    return value == 0 ? fallback : value;
}

void VtScreen::escapeFinal(unsigned char ch) {
    switch (ch) {
        // Shares its one saved position with CSI s and CSI u.
        case '7':
            savedRow_ = row_;
            savedColumn_ = column_;
            break;
        case '8':
            row_ = savedRow_;
            column_ = savedColumn_;
            clampCursor();
            break;
        case 'D': lineFeed(); break;
        case 'E':
            column_ = 0;
            lineFeed();
            break;
        case 'M': reverseIndex(); break;
        case 'c':
            for (auto& row : cells_) row.assign(columns_, U' ');
            row_ = column_ = 0;
            top_ = 0;
            bottom_ = rows_ - 1;
            applicationCursor_ = false;
            marginsMode_ = false;
            left_ = 0;
            right_ = columns_ - 1;
            break;
        default: break;  // keypad modes, charset shifts
    }
}

void VtScreen::csiFinal(unsigned char ch) {
    // A leading marker gives the same final letter another meaning, so many cases below ignore
    // such sequences.
    const bool privateMode = !sequence_.empty() && (sequence_[0] == '?' || sequence_[0] == '>' ||
                                                    sequence_[0] == '=' || sequence_[0] == '<');
    const bool intermediate = sequence_.find_first_of(" !\"#$%&'*+,-./") != std::string::npos;
    // Must come before the test for intermediates, because the dollar sign in this query counts as
    // one. The answer is 1 for set and 2 for reset.
    if (ch == 'p' && sequence_.rfind("?69$", 0) == 0 && hasMargins_) {  // DECRQM for DECLRMM
        replies_ += std::string("\x1b[?69;") + (marginsMode_ ? "1" : "2") + "$y";
        return;
    }
    if (intermediate) return;  // cursor style, soft reset and the like
    const int n = param(0, 1);
    switch (ch) {
        case '@': {
            if (privateMode || !insideMargins()) break;
            auto& line = cells_[row_];
            // The cursor's own cell counts: with edge 79 and the cursor in column 78, at most 2
            // blanks fit.
            const int edge = rightEdge(), count = std::min(n, edge - column_ + 1);
            line.insert(column_, static_cast<std::size_t>(count), U' ');
            // Drops the cells pushed past the edge, which restores the row's length and keeps
            // columns right of the margin in place.
            line.erase(edge + 1, static_cast<std::size_t>(count));
            wrapPending_ = false;
            break;
        }
        case 'A':
            row_ -= n;
            // row_ + n is the starting row, so the top margin stops only a cursor that began at or
            // below it. With top_ = 5, moving up 4 from row 7 stops at 5, while moving up 2 from
            // row 4 reaches 2.
            if (row_ < top_ && row_ + n >= top_) row_ = top_;
            clampCursor();
            break;
        case 'B':
        case 'e':
            row_ += n;
            // The same rule downward: only a cursor that began at or above the bottom margin stops
            // there.
            if (row_ > bottom_ && row_ - n <= bottom_) row_ = bottom_;
            clampCursor();
            break;
        case 'C':
        case 'a': {
            const int limit = marginsMode_ && column_ <= right_ ? right_ : columns_ - 1;
            column_ = std::min(column_ + n, limit);
            clampCursor();
            break;
        }
        case 'D': {
            const int limit = marginsMode_ && column_ >= left_ ? left_ : 0;
            column_ = std::max(column_ - n, limit);
            clampCursor();
            break;
        }
        case 'E':
            row_ += n;
            column_ = 0;
            clampCursor();
            break;
        case 'F':
            row_ -= n;
            column_ = 0;
            clampCursor();
            break;
        case 'G':
        case '`':
            column_ = n - 1;
            clampCursor();
            break;
        case 'd':
            row_ = n - 1;
            clampCursor();
            break;
        case 'H':
        case 'f':
            row_ = param(0, 1) - 1;
            column_ = param(1, 1) - 1;
            clampCursor();
            break;
        case 'J': {
            if (privateMode) break;
            int mode = param(0, 0);
            if (mode == 0) {
                clearCells(row_, column_, columns_);
                for (int r = row_ + 1; r < rows_; ++r) clearCells(r, 0, columns_);
            } else if (mode == 1) {
                // clearCells excludes its end, so the + 1 erases the cursor's cell too.
                clearCells(row_, 0, column_ + 1);
                for (int r = 0; r < row_; ++r) clearCells(r, 0, columns_);
            } else {
                for (int r = 0; r < rows_; ++r) clearCells(r, 0, columns_);
            }
            break;
        }
        case 'K': {
            if (privateMode) break;
            int mode = param(0, 0);
            if (mode == 0)
                clearCells(row_, column_, columns_);
            else if (mode == 1)
                clearCells(row_, 0, column_ + 1);
            else
                clearCells(row_, 0, columns_);
            break;
        }
        case 'L':
            // Inserts lines by scrolling only the part of the region from the cursor's row down;
            // outside the region or margins nothing moves.
            if (row_ >= top_ && row_ <= bottom_ && insideMargins())
                scrollDown(row_, bottom_, n), column_ = marginsMode_ ? left_ : 0;
            wrapPending_ = false;
            break;
        case 'M':
            if (row_ >= top_ && row_ <= bottom_ && insideMargins())
                scrollUp(row_, bottom_, n), column_ = marginsMode_ ? left_ : 0;
            wrapPending_ = false;
            break;
        case 'P': {
            if (!insideMargins()) break;
            auto& line = cells_[row_];
            const int edge = rightEdge(), count = std::min(n, edge - column_ + 1);
            line.erase(column_, count);
            // Refills at the edge, so cells beyond it return to their columns. With edge 79 and a
            // count of 3, the erase shortens the part up to the edge to 77 cells and the blanks go
            // in at 77.
            line.insert(edge + 1 - count, static_cast<std::size_t>(count), U' ');
            wrapPending_ = false;
            break;
        }
        case 'S':
            if (!privateMode) scrollUp(top_, bottom_, n);
            break;
        case 'T':
            if (!privateMode) scrollDown(top_, bottom_, n);
            break;
        case 'X':
            clearCells(row_, column_, column_ + n);
            wrapPending_ = false;
            break;
        case 'b':
            // Going through print makes repeated characters wrap and scroll like typed ones.
            for (int i = 0; i < n; ++i) print(lastPrinted_);
            break;
        case 'r':
            if (privateMode) break;
            // On 24 rows "5;20" gives rows 4 to 19, and no parameters give the full screen. A
            // region of fewer than two rows, or one reaching past the screen, also falls back to
            // the full screen.
            top_ = param(0, 1) - 1;
            bottom_ = param(1, rows_) - 1;
            if (top_ < 0 || bottom_ >= rows_ || top_ >= bottom_) {
                top_ = 0;
                bottom_ = rows_ - 1;
            }
            row_ = column_ = 0;
            wrapPending_ = false;
            break;
        case 's':
            if (privateMode) break;
            // The same sequence sets the margins while margin mode is on and saves the cursor
            // while it is off.
            if (marginsMode_) {  // DECSLRM
                const int l = param(0, 1) - 1, r = param(1, columns_) - 1;
                // An invalid pair leaves the old margins, yet the cursor still goes home.
                if (l >= 0 && r < columns_ && l < r) left_ = l, right_ = r;
                row_ = column_ = 0;
                wrapPending_ = false;
            } else {
                savedRow_ = row_;
                savedColumn_ = column_;
            }
            break;
        case 'u':
            if (!privateMode) {
                row_ = savedRow_;
                column_ = savedColumn_;
                clampCursor();
            }
            break;
        case 'n':
            if (!privateMode && param(0, 0) == 6) {
                // Reports one-based numbers: row 4, column 9 is sent as 5;10.
                replies_ +=
                    "\x1b[" + std::to_string(row_ + 1) + ";" + std::to_string(column_ + 1) + "R";
            }
            break;
        case 'h':
        case 'l': {
            if (!privateMode) break;
            const bool set = ch == 'h';
            // Starts after the marker and applies each mode in turn: "?1;1049" reads 1 at position
            // 1, then 1049 at position 3.
            std::size_t pos = 1;
            while (pos <= sequence_.size()) {
                setMode(std::atoi(sequence_.c_str() + pos), set);
                std::size_t next = sequence_.find(';', pos);
                if (next == std::string::npos) break;
                pos = next + 1;
            }
            break;
        }
        default: break;  // SGR, window operations, device queries this bench need not answer
    }
}

}  // namespace scripted
