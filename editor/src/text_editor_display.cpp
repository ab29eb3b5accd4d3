#include <algorithm>
#include <array>

#include "editor/position_indicator.h"
#include "editor/text_editor.h"
#include "platform/utf8.h"

namespace editor {

namespace {

// Window entries 6 (text normal) and 7 (text selected).
constexpr char editorPalette[] = "\x06\x07";

void addMark(platform::Cell& cell, char32_t mark) {
    for (char32_t& m : cell.marks) {
        if (m == 0) {
            m = mark;
            return;
        }
    }
}

// What a character that may not be sent to a terminal shows as.
constexpr char32_t standIn = 0xFFFD;

// Fills a row from the text's four stretches: before the selection, the selection before and
// after the gap, and the rest. run(base, end, attr) walks the text up to end, at base (the
// buffer itself before the gap, shifted by the gap behind it); true when the row is complete.
template <class Run>
void formatStretches(const TextEditor& e, Run& run, platform::Cell* cells, int& column, int limit,
                     std::uint16_t colours) {
    const std::uint8_t normal = colours & 0xFF;
    const std::uint8_t selected = colours >> 8;
    const std::uint8_t* before = e.buffer;
    const std::uint8_t* after = e.buffer + e.gapLength;
    if (run(before, e.selectionStart, normal)) return;
    if (run(before, e.cursorOffset, selected)) return;
    if (run(after, e.selectionEnd, selected)) return;
    if (run(after, e.textLength, normal)) return;
    for (; column < limit; ++column) cells[column] = {' ', normal};
}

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
            // Columns scrolled: each row gets only the columns that came in and one more at
            // each edge, where a wide character may now be cut or whole.
            drawnOffset = scrollOffset;
            drawRows(0, height, firstShownLine(), across + 1);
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

void TextEditor::drawRows(int row, int count, std::uint16_t start, int edges) {
    std::uint16_t colours = getColorPair(1, 2);
    std::array<platform::Cell, columnLimit>& cells = rowCells;
    int width = std::max(size.x, 0);
    int first = std::clamp<int>(scrollOffset.x, 0, columnLimit - 1);
    int limit = std::min(first + width, static_cast<int>(columnLimit));
    int shown = limit - first;
    while (count > 0) {
        formatRow(cells.data(), start, limit, colours);
        // The right half of a wide character scrolled off to the left shows as a blank.
        if (cells[first].ch == platform::wideTail) cells[first].ch = ' ';
        if (edges > 0 && 2 * edges < shown && shown == width) {
            writeBuf(0, row, edges, 1, cells.data() + first);
            writeBuf(shown - edges, row, edges, 1, cells.data() + limit - edges);
        } else {
            writeBuf(0, row, shown, 1, cells.data() + first);
        }
        // Only a view wider than the column limit has cells beyond it; they take the colour
        // the row ended in.
        if (width > shown) writeChar(shown, row, ' ', cells[limit - 1].attr, width - shown);
        start = nextLine(start);
        ++row;
        --count;
    }
}

void TextEditor::formatRow(platform::Cell* cells, std::uint16_t start, int limit,
                           std::uint16_t colours) const {
    if (utf8Text) {
        formatRowUtf8(cells, start, limit, colours);
        return;
    }
    int column = 0;
    std::uint16_t p = start;

    // Walks the text from p up to end at base (the buffer itself before the gap, shifted by
    // the gap behind it). True when the row is complete.
    auto run = [&](const std::uint8_t* base, std::uint16_t end, std::uint8_t attr) {
        for (; p < end; ++p) {
            std::uint8_t c = base[p];
            if (c == 13) {
                for (; column < limit; ++column) cells[column] = {' ', attr};
                return true;
            }
            if (c == 9) {
                do cells[column++] = {' ', attr};
                while (column & 7);
            } else {
                cells[column++] = platform::byteCell(c, attr);
            }
            if (static_cast<unsigned>(column) >= static_cast<unsigned>(limit)) return true;
        }
        return false;
    };

    formatStretches(*this, run, cells, column, limit, colours);
}

void TextEditor::formatRowUtf8(platform::Cell* cells, std::uint16_t start, int limit,
                               std::uint16_t colours) const {
    int column = 0;
    // The cell the next combining mark joins: -1 none (the mark stands alone), -2 a character
    // cut at the edge (the mark is not shown).
    int marksTo = -1;
    std::uint16_t p = start;

    // As formatRow's: true when the row is complete. The row ends at the first character
    // that finds no room, so the marks of the last one shown still join it.
    auto run = [&](const std::uint8_t* base, std::uint16_t end, std::uint8_t attr) {
        while (p < end) {
            const std::uint8_t c = base[p];
            if (c < 0x80) {
                if (column >= limit) return true;
                if (c == 13) {
                    for (; column < limit; ++column) cells[column] = {' ', attr};
                    return true;
                }
                if (c == 9) {
                    do cells[column++] = {' ', attr};
                    while (column & 7);
                } else {
                    cells[column++] = platform::byteCell(c, attr);
                }
                marksTo = c == 10 ? -1 : column - 1;
                ++p;
                continue;
            }
            const platform::Utf8Char u = platform::decodeUtf8(std::string_view(
                reinterpret_cast<const char*>(base + p), static_cast<std::size_t>(end - p)));
            const int w = u.length == 0 ? 1 : platform::charWidth(u.cp);
            if (w == 0 && marksTo != -1) {
                if (marksTo >= 0) addMark(cells[marksTo], u.cp);
                p = static_cast<std::uint16_t>(p + u.length);
                continue;
            }
            if (column >= limit) return true;
            if (u.length == 0) {
                cells[column++] = platform::byteCell(c, attr);
                marksTo = column - 1;
                ++p;
                continue;
            }
            if (w == 0) {
                cells[column] = {' ', attr};
                addMark(cells[column++], u.cp);
            } else if (w == 2 && column + 1 >= limit) {
                cells[column++] = {' ', attr};
                marksTo = -2;
                p = static_cast<std::uint16_t>(p + u.length);
                continue;
            } else {
                cells[column++] = {platform::isPrintable(u.cp) ? u.cp : standIn, attr};
                if (w == 2) cells[column++] = {platform::wideTail, attr};
            }
            marksTo = column - (w == 2 ? 2 : 1);
            p = static_cast<std::uint16_t>(p + u.length);
        }
        return false;
    };

    formatStretches(*this, run, cells, column, limit, colours);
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
