#include <algorithm>
#include <array>

#include "editor/position_indicator.h"
#include "editor/text_editor.h"

namespace editor {

namespace {

// Window entries 6 (text normal) and 7 (text selected).
constexpr char editorPalette[] = "\x06\x07";

// A row of the text as cells, walked once from the line's start: the characters left of a
// window of columns are only counted, and a run of plain characters goes a byte at a time.
template <class Text>
struct RowFormatter {
    Text text;
    platform::Cell* cells;
    int limit;  // where the row is cut: a wide character reaching past it shows as a blank
    std::uint16_t colours;
    std::size_t selectionStart, selectionEnd;
    std::size_t p;     // the next character
    int column = 0;    // the column it starts at
    bool cut = false;  // a wide character reached past limit

    std::uint8_t attrAt(std::size_t q) const {
        return q >= selectionStart && q < selectionEnd ? colours >> 8 : colours & 0xFF;
    }

    // Counts off the characters wholly left of column `from`, and stops in front of one that
    // reaches into it; past the row's end, at `from` among its blanks.
    void skipTo(int from) {
        while (column < from) {
            const std::size_t plain = text.plainEnd(p, static_cast<std::size_t>(from - column));
            column += static_cast<int>(plain - p);
            p = plain;
            if (column >= from) return;
            if (p >= text.size()) break;
            const platform::TextChar c = text.charAt(p);
            if (c.base.cp == platform::asciiCr) break;
            const int after = columnAfter(c.base, column);
            if (after > from) return;
            column = after;
            p = c.end;
        }
        column = std::max(column, from);
    }

    // Writes the cells from `column` at least to `to` (a tab or a wide character may write
    // more); the row ends at the first character that finds no room before `limit`.
    void fillTo(int to) {
        while (column < to && p < text.size()) {
            const std::uint8_t attr = attrAt(p);
            // A run of plain characters in one colour, copied as they are.
            std::size_t most = static_cast<std::size_t>(to - column);
            if (p < selectionStart)
                most = std::min(most, selectionStart - p);
            else if (p < selectionEnd)
                most = std::min(most, selectionEnd - p);
            const std::size_t plain = text.plainEnd(p, most);
            if (plain == p) {
                if (!fillChar(attr, to)) return;
                continue;
            }
            while (p < plain) {
                std::size_t count = 0;
                const std::uint8_t* b = text.piece(p, count);
                const std::size_t n = std::min(count, plain - p);
                for (std::size_t k = 0; k < n; ++k) cells[column++] = {b[k], attr};
                p += n;
            }
        }
        if (p >= text.size())
            for (; column < to; ++column) cells[column] = {' ', static_cast<std::uint8_t>(colours)};
    }

    // Cells [x0, x1) of a row whose characters from p are plain up to `reach`, the line's end
    // (its CR or the text's end) or as far as the row goes: each column shows the byte at its
    // offset from p, and the columns past the line's end blanks in the colour of its end.
    void fillPlain(int x0, int x1, std::size_t reach) {
        const std::uint8_t after =
            reach >= text.size() ? static_cast<std::uint8_t>(colours) : attrAt(reach);
        for (int x = x0; x < x1; ++x) {
            const std::size_t q = p + static_cast<std::size_t>(x);
            std::size_t count = 0;
            cells[x] = q < reach ? platform::Cell{*text.piece(q, count), attrAt(q)}
                                 : platform::Cell{' ', after};
        }
    }

    // The character at p, of colour attr; false at a line end, whose blanks fill the row to
    // `to`.
    bool fillChar(std::uint8_t attr, int to) {
        const platform::TextChar c = text.charAt(p);
        const platform::TextUnit& base = c.base;
        if (base.cp == platform::asciiCr) {
            for (; column < to; ++column) cells[column] = {' ', attr};
            return false;
        }
        // The cell its marks go to: its own, the last of a tab's; none for a wide character
        // cut by the edge, which shows as a blank.
        platform::Cell* marksTo = nullptr;
        const int cellCount = columnAfter(base, column) - column;
        if (base.cp == platform::asciiTab) {
            for (int k = 0; k < cellCount; ++k) cells[column++] = {' ', attr};
            marksTo = &cells[column - 1];
        } else if (cellCount == 2 && column + 1 >= limit) {
            cells[column++] = {' ', attr};
            cut = true;
        } else {
            marksTo = &cells[column];
            cells[column++] = {platform::unitGlyph(base), attr};
            if (cellCount == 2) cells[column++] = {platform::wideTail, attr};
        }
        // A mark standing alone is its own first mark.
        std::size_t q = base.isMark() ? p : p + base.length;
        p = c.end;
        while (marksTo != nullptr && q < p) {
            const platform::TextUnit mark = text.unitAt(q);
            marksTo->addMark(mark.cp);
            q += mark.length;
        }
        return true;
    }
};

}  // namespace

void TextEditor::lockUpdates() { ++lockCount; }

void TextEditor::unlockUpdates() {
    if (lockCount == 0) return;
    if (--lockCount == 0) flushUpdate();
}

void TextEditor::requestUpdate(std::uint8_t flags) {
    updateFlags |= flags;
    if (lockCount == 0) flushUpdate();
}

void TextEditor::flushUpdate() {
    if (updateFlags == 0) return;
    int width = size.x;
    int height = size.y;
    setCursor(cursorPosition.x - scrollOffset.x, cursorPosition.y - scrollOffset.y);
    const platform::Point moved{drawnOffset.x - scrollOffset.x, drawnOffset.y - scrollOffset.y};
    const int row = cursorPosition.y - scrollOffset.y;
    if (updateFlags & updateView) {
        drawViewScrolled(moved);
    } else if (updateFlags & updateScroll) {
        // Rows scrolled whole: the screen moves them, and only those that came in are drawn
        // (and the cursor's row, where it changed).
        const int in = moved.y < 0 ? -moved.y : moved.y;
        const int across = moved.x < 0 ? -moved.x : moved.x;
        if (moved.y == 0 && across > 0 && across + 1 < width / 2 && scrollContents(moved)) {
            // Columns scrolled: each row gets only the columns that came in and those at the
            // edges where a wide character may now be cut or whole.
            drawnOffset = scrollOffset;
            drawRows(0, height, firstShownLine(), moved.x);
            if ((updateFlags & updateLine) && row >= 0 && row < height)
                drawRows(row, 1, lineStart(cursorOffset));
        } else if (moved.x != 0 || in == 0 || in >= height || !scrollContents(moved)) {
            drawViewScrolled(moved);
        } else {
            drawnOffset = scrollOffset;
            const int from = moved.y < 0 ? height - in : 0;
            drawRows(from, in,
                     moveLines(cachedLineStart,
                               static_cast<std::int16_t>(scrollOffset.y + from - cachedLine)));
            if ((updateFlags & updateLine) && row >= 0 && row < height &&
                (row < from || row >= from + in))
                drawRows(row, 1, lineStart(cursorOffset));
        }
    } else if (updateFlags & updateLine) {
        if (exposed() && row >= 0 && row < height) drawRows(row, 1, lineStart(cursorOffset));
    }
    if (horizontalScrollBar != nullptr)
        horizontalScrollBar->setParams(scrollOffset.x, 0, extent.x - width, width / 2, 1);
    if (verticalScrollBar != nullptr)
        verticalScrollBar->setParams(scrollOffset.y, 0, extent.y - height, height - 1, 1);
    if (indicator != nullptr) indicator->setValue(cursorPosition, modified);
    if (getState(platform::stateActive)) updateCommands();
    updateFlags = 0;
}

void TextEditor::draw() {
    drawnOffset = scrollOffset;
    if (size.y <= 0) return;
    drawRows(0, size.y, firstShownLine());
}

std::uint16_t TextEditor::firstShownLine() {
    if (cachedLine != scrollOffset.y) {
        cachedLineStart =
            moveLines(cachedLineStart, static_cast<std::int16_t>(scrollOffset.y - cachedLine));
        cachedLine = scrollOffset.y;
    }
    return cachedLineStart;
}

void TextEditor::drawRows(int row, int count, std::uint16_t start, int shifted) {
    std::uint16_t colours = getColorPair(1, 2);
    std::array<platform::Cell, columnLimit>& cells = rowCells;
    int width = std::max(size.x, 0);
    int first = std::clamp<int>(scrollOffset.x, 0, columnLimit - 1);
    int limit = std::min(first + width, static_cast<int>(columnLimit));
    int shown = limit - first;
    // After a sideways scroll the columns that came in are new, and so is the one beside them,
    // where a wide character cut by the old edge is now whole. At the other edge a column
    // shows what it showed unless it holds half of a wide character that the edge now cuts.
    const int across = shifted < 0 ? -shifted : shifted;
    const bool edgesOnly = across > 0 && 2 * (across + 1) < shown && shown == width;
    const int left = !edgesOnly ? 0 : shifted > 0 ? across + 1 : 1;
    const int right = !edgesOnly ? 0 : shifted < 0 ? across + 1 : 1;
    // Many rows go straight into the screen where nothing covers the view: each row's way
    // through the views in front would be the same.
    platform::Point at;
    platform::ScreenBuffer* screen = count > 1 ? uncoveredScreen(at) : nullptr;
    const auto put = [&](int x, int y, int n, const platform::Cell* from) {
        if (screen == nullptr)
            writeBuf(x, y, n, 1, from);
        else if (n > 0)
            screen->putRun(at.x + x, at.y + y, n, from);
    };
    while (count > 0) {
        const bool cutRight = formatRow(cells.data(), start, limit, colours, first, left, right);
        // The right half of a wide character scrolled off to the left shows as a blank.
        const bool cutLeft = cells[first].ch == platform::wideTail;
        if (cutLeft) cells[first].ch = ' ';
        if (edgesOnly) {
            if (shifted > 0 || cutLeft) put(0, row, left, cells.data() + first);
            if (shifted < 0 || cutRight)
                put(shown - right, row, right, cells.data() + limit - right);
        } else {
            put(0, row, shown, cells.data() + first);
        }
        // Only a view wider than the column limit has cells beyond it; they take the colour
        // the row ended in.
        if (width > shown) writeChar(shown, row, ' ', cells[limit - 1].attr, width - shown);
        start = nextLine(start);
        ++row;
        --count;
    }
}

bool TextEditor::formatRow(platform::Cell* cells, std::uint16_t start, int limit,
                           std::uint16_t colours, int from, int left, int right) const {
    return platform::forKind(textKind, [&](auto kind) {
        RowFormatter<decltype(chars(kind))> row{chars(kind),    cells,        limit, colours,
                                                selectionStart, selectionEnd, start};
        if (left > 0 || right > 0) {
            // The edges of a row plain as far as it goes need no walk along it: one look at
            // its bytes says so, and each column is then the byte at that offset.
            const auto& text = row.text;
            const std::size_t reach = text.plainEnd(start, static_cast<std::size_t>(limit));
            if (reach == start + static_cast<std::size_t>(limit) || reach >= text.size() ||
                text.charAt(reach).base.cp == platform::asciiCr) {
                row.fillPlain(from, from + left, reach);
                row.fillPlain(limit - right, limit, reach);
                return false;
            }
        }
        row.skipTo(from);
        if (left > 0 || right > 0) {
            row.fillTo(from + left);
            row.skipTo(limit - right);
        }
        row.fillTo(limit);
        return row.cut;
    });
}

void TextEditor::scrollTo(int x, int y) {
    x = std::max(0, std::min(x, extent.x - size.x));
    y = std::max(0, std::min(y, extent.y - size.y));
    if (x == scrollOffset.x && y == scrollOffset.y) return;
    scrollOffset = {static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)};
    requestUpdate(updateScroll);
}

void TextEditor::keepCursorInView(bool centre) {
    int width = size.x;
    int height = size.y;
    int cx = cursorPosition.x;
    int cy = cursorPosition.y;
    if (centre)
        scrollTo(cx - width + 1, cy - height / 2);
    else
        scrollTo(std::max<int>(cx - width + 1, std::min<int>(scrollOffset.x, cx)),
                 std::max<int>(cy - height + 1, std::min<int>(scrollOffset.y, cy)));
}

void TextEditor::showSelection(std::uint16_t a, std::uint16_t b) {
    lockUpdates();
    setSelection(a, b, false);
    keepCursorInView(!isCursorLineVisible());
    unlockUpdates();
}

void TextEditor::placeCursor(int line, int column) {
    std::uint16_t start = 0;
    for (int l = std::min<int>(line, extent.y - 1); l > 0; --l) start = nextLine(start);
    const auto cell = static_cast<std::int16_t>(std::clamp(column, 0, int{maxLineCount}));
    const std::uint16_t p = offsetOfColumn(start, cell);
    showSelection(p, p);
}

bool TextEditor::isCursorLineVisible() const {
    return scrollOffset.y <= cursorPosition.y && cursorPosition.y < scrollOffset.y + size.y;
}

void TextEditor::changeBounds(const platform::Rect& r) {
    setBounds(r);
    scrollOffset.x =
        static_cast<std::int16_t>(std::max(0, std::min<int>(scrollOffset.x, extent.x - size.x)));
    scrollOffset.y =
        static_cast<std::int16_t>(std::max(0, std::min<int>(scrollOffset.y, extent.y - size.y)));
    requestUpdate(updateView);
}

void TextEditor::setState(std::uint16_t bit, bool enable) {
    platform::View::setState(bit, enable);
    if (bit == platform::stateActive) {
        if (horizontalScrollBar != nullptr)
            horizontalScrollBar->setState(platform::stateVisible, enable);
        if (verticalScrollBar != nullptr)
            verticalScrollBar->setState(platform::stateVisible, enable);
        if (indicator != nullptr) indicator->setState(platform::stateVisible, enable);
        updateCommands();
    } else if (bit == platform::stateExposed && enable) {
        unlockUpdates();
    }
}

platform::Palette TextEditor::getPalette() const { return {editorPalette, 2}; }

}  // namespace editor
