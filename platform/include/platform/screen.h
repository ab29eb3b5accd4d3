#pragma once
// Cells as on the PC colour text screen, the application's cell grid, and a row buffer for
// views to compose a line before writing it.
#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/geometry.h"
#include "platform/text_stepper.h"

namespace platform {

// A cell holds a Unicode character; the byte calls below draw code-page-437 bytes as their
// glyphs. A wide character takes two cells: its own, then one holding `wideTail`. Combining
// marks drawn with the character sit in `marks` (0 where there is none); further ones are not
// shown.
struct Cell {
    char32_t ch = U' ';
    std::uint8_t attr = 0x07;
    std::array<char32_t, 2> marks{};
    // Spelled out: the defaulted form compares the marks through memcmp, and the terminal
    // writer compares cells by the hundred thousand per update.
    friend bool operator==(const Cell& a, const Cell& b) {
        return a.ch == b.ch && a.attr == b.attr && a.marks[0] == b.marks[0] &&
               a.marks[1] == b.marks[1];
    }
};

// The right half of a wide character; never a character of its own.
inline constexpr char32_t wideTail = 0x110000;

// A cell showing a code-page-437 byte's glyph.
Cell byteCell(std::uint8_t byte, std::uint8_t attr);

// Where the terminal cursor stands, shown or hidden; a hidden one marks the focus for screen
// readers and magnifiers. A position off the screen leaves a hidden cursor wherever it is.
struct CursorState {
    Point pos{-1, -1};
    bool visible = false;
    bool block = false;  // insert-cursor state: a full block instead of an underline
    friend bool operator==(const CursorState&, const CursorState&) = default;
};

class ScreenBuffer {
public:
    explicit ScreenBuffer(Point size = {80, 25}) { resize(size); }
    void resize(Point size);
    Point size() const { return size_; }
    Cell& at(int x, int y) { return cells_[static_cast<size_t>(y) * size_.x + x]; }
    const Cell& at(int x, int y) const { return cells_[static_cast<size_t>(y) * size_.x + x]; }
    void put(int x, int y, Cell c) {
        at(x, y) = c;
        ++written_;
    }
    // Cells written by views since the last flush, whether or not they changed.
    std::size_t written() const { return written_; }
    void resetWritten() { written_ = 0; }

private:
    Point size_;
    std::vector<Cell> cells_;
    std::size_t written_ = 0;
};

// A row of cells. Strings with ~hot~ letters toggle between two attributes at each tilde.
class DrawBuffer {
public:
    static constexpr int maxWidth = 1024;
    void moveChar(int indent, std::uint8_t ch, std::uint8_t attr, int count);
    void moveStr(int indent, std::string_view s, std::uint8_t attr);
    void moveCStr(int indent, std::string_view s, std::uint8_t attr, std::uint8_t hotAttr);
    void moveBuf(int indent, const Cell* src, int count);
    void putChar(int indent, std::uint8_t ch);
    // A Unicode character taking `width` cells (1 or 2), in the attribute the cell has; a wide
    // one without room for its right half shows as a blank. Width 0 adds a combining mark to
    // the character in that cell (the left half of a wide one); marks beyond two are dropped.
    void putUnicode(int indent, char32_t ch, int width = 1);
    // A text of either kind (text_stepper.h), from its `skip`-th cell on, in at most `width`
    // cells from `indent`; a wide character cut by either end shows as a blank. An `attr` of 0
    // keeps the cells' attributes. Returns the cells drawn.
    int moveText(TextKind kind, int indent, std::string_view s, std::uint8_t attr,
                 int width = maxWidth, int skip = 0);
    void putAttribute(int indent, std::uint8_t attr);
    const Cell* data() const { return cells_.data(); }
    Cell* data() { return cells_.data(); }
    Cell& operator[](int i) { return cells_[static_cast<size_t>(i)]; }

private:
    std::array<Cell, maxWidth> cells_{};
};

// Length of a ~hot~ string as drawn (without its tildes).
int cstrLen(std::string_view s);
// The hot letter of a ~hot~ string, upper-cased; 0 when it has none.
char hotKey(std::string_view s);

}  // namespace platform
