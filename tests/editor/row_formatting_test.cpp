// The editor's rows and columns, which go a byte at a time over plain characters and only count
// the characters left of the columns drawn, against a plain walk one character at a time over
// the same bytes: every kind of character, the gap anywhere, selections, and windows of columns
// with tabs and wide characters across either edge.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "editor/text_editor.h"
#include "platform/screen.h"

namespace {

using platform::Cell;
using platform::TextKind;

// The low byte is the attribute of cells outside the selection, the high byte that of cells inside
// it, so colours is 0x711E. The two must differ, or a cell on the wrong side of a selection's edge
// would still compare equal.
constexpr std::uint8_t normal = 0x1E, selected = 0x71;
constexpr std::uint16_t colours = normal | selected << 8;

// Byte offsets in the text, half open: the byte at end is not selected, and {0, 0} selects
// nothing.
struct Selection {
    std::size_t start, end;
};

// The row of the line starting at `start` as cells[0 .. limit-1], walked one character at a
// time from the line's start.
std::vector<Cell> walkedRow(TextKind kind, const std::string& text, std::size_t start, int limit,
                            Selection sel, bool& cut) {
    std::vector<Cell> cells(editor::columnLimit + 8);
    const auto chars = platform::stepThrough(kind, text);
    int column = 0;
    std::size_t p = start;
    for (; p < text.size() && column < limit;) {
        // The first byte of a character decides for all of it: a tab, both halves of a wide
        // character and its marks take one attribute, even where a selection starts or ends inside
        // its bytes.
        const std::uint8_t attr = p >= sel.start && p < sel.end ? selected : normal;
        const platform::TextChar c = chars.charAt(p);
        if (c.base.cp == platform::asciiCr) {
            // The line end colours the rest of the row with its own attribute, so a selection that
            // takes in the CR runs on to the right edge. A lone line feed does not come here; it
            // is drawn as a character.
            for (; column < limit; ++column) cells[column] = {' ', attr};
            return cells;
        }
        const int after = editor::columnAfter(c.base, column);
        Cell* marksTo = nullptr;
        if (c.base.cp == platform::asciiTab) {
            // A tab is filled up to its stop even past limit, which needs the vector's spare
            // cells; the comparison stops below limit, so the excess never counts.
            for (; column < after; ++column) cells[column] = {' ', attr};
            // Marks that follow a tab go on the last of its blanks, the cell just before the next
            // character.
            marksTo = &cells[column - 1];
        } else if (after - column == 2 && column + 1 >= limit) {
            // Only one column is left for a wide character, so a blank takes its place and its
            // marks are dropped, as marksTo stays null. With limit 3 over "ab中", column is 2 and
            // after is 4: cell 2 is blank and cut is set.
            cells[column++] = {' ', attr};
            cut = true;
        } else {
            marksTo = &cells[column];
            cells[column] = {platform::unitGlyph(c.base), attr};
            if (after - column == 2) cells[column + 1] = {platform::wideTail, attr};
            column = after;
        }
        // A mark with no character before it is its own base, so the walk over the marks starts at
        // p and includes it; otherwise it starts behind the base.
        std::size_t q = c.base.isMark() ? p : p + c.base.length;
        for (; marksTo != nullptr && q < c.end; q += chars.unitAt(q).length)
            marksTo->addMark(chars.unitAt(q).cp);
        p = c.end;
    }
    // Reached when the text ends without a line end or the row is full. These blanks stay normal
    // even if the selection goes to the text's end, unlike those after a CR.
    for (; column < limit; ++column) cells[column] = {' ', normal};
    return cells;
}

// Adds up the columns of the characters that start before p. The sum has to run from the line's
// start because a tab's width depends on the column it begins in.
int walkedColumn(TextKind kind, const std::string& text, std::size_t start, std::size_t p) {
    const auto chars = platform::stepThrough(kind, text);
    int column = 0;
    for (std::size_t q = start; q < p; q = chars.next(q))
        column = editor::columnAfter(chars.charAt(q).base, column);
    return column;
}

// The offset shown at column c. A column inside a wide character or a tab gives the start of that
// character, and one past the line gives the line's end. Over "ab中" in UTF-8, column 3 gives start
// + 2, while column 4 gives start + 5.
std::size_t walkedOffset(TextKind kind, const std::string& text, std::size_t start, int c) {
    const auto chars = platform::stepThrough(kind, text);
    int column = 0;
    std::size_t q = start, before = start;
    while (column < c && q < text.size() && text[q] != '\r') {
        before = q;
        column = editor::columnAfter(chars.charAt(q).base, column);
        q = chars.next(q);
    }
    return column > c ? before : q;
}

// A bare editor holding `text` as a text of `kind`, whatever its bytes.
std::unique_ptr<editor::TextEditor> holding(const std::string& text, TextKind kind) {
    auto e = std::make_unique<editor::TextEditor>(platform::Rect(0, 0, 40, 10), nullptr, nullptr,
                                                  nullptr, 4096);
    // The text goes to the far end of the buffer, which leaves the gap in front of it at offset 0.
    // Copying the bytes directly keeps stray ones exactly as given; the text must fit in the 4096
    // bytes.
    std::memcpy(e->buffer + e->bufferSize - text.size(), text.data(), text.size());
    e->setTextLength(static_cast<std::uint16_t>(text.size()));
    e->textKind = kind;
    return e;
}

struct Row {
    const char* what;
    std::string line;
};

const std::string acute = "\xCC\x81";
const std::string cedilla = "\xCC\xA7";

// Literals are broken after many escapes because a hex escape takes in every hex digit that
// follows: "\xFFcd" would be one escape, not a byte and two letters.
const Row rows[] = {
    {"plain", "The quick brown fox ~"},
    {"tabs", "ab\tc\t\tdefghij\tk\tlm"},
    {"wide characters", "ab中cd中中efg中h"},
    {"marks", "ab" + acute + "cd" + acute + cedilla + acute + "e" + cedilla + "fg"},
    {"a mark standing alone", acute + "abc" + acute},
    {"stray bytes and byte-text glyphs",
     "ab\xFF"
     "cd\x80\x82"
     "e\xB0\xDB"
     "fg"},
    {"a sequence that is no mark",
     "ab\xC3\xA9"
     "cd\xC2\x85"
     "ef"},
    {"control characters and a lone line feed",
     "a\x01"
     "b\x7F"
     "c\x1B"
     "d\ne\x0C"
     "fg"},
    {"all of them", "x\t中" + acute +
                        "y\xFF\t"
                        "ab中中\x01" +
                        cedilla + "\tz"},
    {"empty", ""},
};

// The columns formatted at each edge of a window: all of it, the same at both, more at one.
struct Edges {
    // left counts columns from the window's first one, right counts back from its limit; both at 0
    // asks for the whole window.
    int left, right;
};
constexpr Edges edgeCases[] = {{0, 0}, {1, 1}, {2, 2}, {1, 3}, {3, 1}};

TEST(RowFormatting, WindowsOfARowShowWhatTheWalkFromItsStartShows) {
    for (const Row& row : rows) {
        for (const bool last : {false, true}) {
            // The line under test is the second one: its start is not the text's; it ends in a
            // line end, or the text ends with it.
            const std::string text = "first\r\n" + row.line + (last ? "" : "\r\nlast");
            const std::size_t start = 7, end = 7 + row.line.size();
            // Short rows at the text's end would put these offsets past the text. For the empty
            // last line the text is 7 bytes, so start + 2 becomes 7.
            const auto in = [&](std::size_t p) { return std::min(p, text.size()); };
            const Selection selections[] = {
                {0, 0}, {in(start + 2), in(start + 5)}, {in(start + 1), text.size()}};
            // The gap before the text, at the line's start, inside the line, at its end and behind
            // the text. In "ab中" the third offset lies within the three bytes of 中.
            const std::size_t gaps[] = {0, start, in(start + 3), end, text.size()};
            for (const TextKind kind : {TextKind::bytes, TextKind::utf8}) {
                SCOPED_TRACE(testing::Message()
                             << row.what << (kind == TextKind::utf8 ? ", UTF-8" : ", bytes")
                             << (last ? ", the text's last line" : ""));
                const auto held = holding(text, kind);
                editor::TextEditor& e = *held;
                // Three columns beyond the line, so that limits also reach into the blanks behind
                // it.
                const int columns = walkedColumn(kind, text, start, end) + 3;
                std::vector<Cell> cells(editor::columnLimit + 8);
                for (const std::size_t gap : gaps) {
                    for (const Selection sel : selections) {
                        // The gap sits at the cursor: the selection's start puts it there.
                        e.setSelection(static_cast<std::uint16_t>(gap),
                                       static_cast<std::uint16_t>(gap), false);
                        // Set directly, after the gap is in place, so that each selection is tried
                        // with each gap; another setSelection would tie the two together again.
                        e.selectionStart = static_cast<std::uint16_t>(sel.start);
                        e.selectionEnd = static_cast<std::uint16_t>(sel.end);
                        for (int limit = 1; limit <= columns; ++limit) {
                            bool expectedCut = false;
                            const std::vector<Cell> expected =
                                walkedRow(kind, text, start, limit, sel, expectedCut);
                            for (int from = 0; from < limit; ++from) {
                                for (const Edges edges : edgeCases) {
                                    // The edges must leave at least one column between them: {1,
                                    // 3} needs a window of five. The pair {0, 0} is never skipped.
                                    if (edges.left + edges.right >= limit - from) continue;
                                    // No expected cell has attribute 0, so a cell formatRow fails
                                    // to write cannot pass for a right one.
                                    std::fill(cells.begin(), cells.end(), Cell{U'?', 0});
                                    const bool cut =
                                        e.formatRow(cells.data(), static_cast<std::uint16_t>(start),
                                                    limit, colours, from, edges.left, edges.right);
                                    const bool some = edges.left > 0 || edges.right > 0;
                                    for (int x = from; x < limit; ++x) {
                                        // With edges given, the columns between them are not
                                        // compared: only those at the edges have to be formatted.
                                        // Cells are indexed by the row's column, not from the
                                        // window's start.
                                        if (some && x >= from + edges.left &&
                                            x < limit - edges.right)
                                            continue;
                                        ASSERT_EQ(cells[x], expected[x])
                                            << "cell " << x << " of " << from << ".." << limit
                                            << ", edges " << edges.left << "," << edges.right
                                            << ", gap " << gap << ", selection " << sel.start
                                            << ".." << sel.end;
                                    }
                                    // Whether a wide character is cut depends on limit alone, so
                                    // the answer must be the same for each from and each pair of
                                    // edges.
                                    ASSERT_EQ(cut, expectedCut) << from << ".." << limit;
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}

TEST(RowFormatting, ColumnsAndOffsetsAreTheWalksFromTheLineStart) {
    for (const Row& row : rows) {
        const std::string text = "first\r\n" + row.line + "\r\nlast";
        const std::size_t start = 7, end = 7 + row.line.size();
        for (const TextKind kind : {TextKind::bytes, TextKind::utf8}) {
            SCOPED_TRACE(testing::Message()
                         << row.what << (kind == TextKind::utf8 ? ", UTF-8" : ", bytes"));
            const auto held = holding(text, kind);
            editor::TextEditor& e = *held;
            const auto chars = platform::stepThrough(kind, text);
            const int columns = walkedColumn(kind, text, start, end) + 3;
            // No clamping is needed here, as "\r\nlast" always follows the row. The first element
            // is spelled as std::size_t because a plain 0 would give the list two element types.
            for (const std::size_t gap : {std::size_t{0}, start + 2, end, text.size()}) {
                e.setSelection(static_cast<std::uint16_t>(gap), static_cast<std::uint16_t>(gap),
                               false);
                // Visits each character's start and then end itself, where the column is the whole
                // line's width; end + 1 finishes the loop.
                for (std::size_t p = start; p <= end; p = p == end ? end + 1 : chars.next(p))
                    ASSERT_EQ(e.columnOf(static_cast<std::uint16_t>(start),
                                         static_cast<std::uint16_t>(p)),
                              walkedColumn(kind, text, start, p))
                        << "offset " << p << ", gap " << gap;
                // The last three columns lie behind the line, where the offset has to stay at its
                // end.
                for (int c = 0; c <= columns; ++c)
                    ASSERT_EQ(e.offsetOfColumn(static_cast<std::uint16_t>(start),
                                               static_cast<std::int16_t>(c)),
                              walkedOffset(kind, text, start, c))
                        << "column " << c << ", gap " << gap;
            }
        }
    }
}

}  // namespace
