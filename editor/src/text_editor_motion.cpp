/*
 * Finds characters, words, lines and screen columns in a text held as a gap buffer, and moves its
 * cursor. Offsets count text bytes: those below cursorOffset lie at the same index in buffer,
 * those from it on lie gapLength further along. The searches change nothing and build on one
 * another, with moveLines on top of the line steps and the two column conversions. Here
 * setSelection alone moves the gap, which keeps it at the cursor, and it renews the cached line at
 * the same time.
 */
#include <algorithm>
#include <cstring>

#include "editor/text_editor.h"

namespace editor {

namespace {

using platform::asciiCr;
using platform::asciiLf;

// The index of the last CR in block[0 .. length-1], or -1.
int lastCarriageReturn(const std::uint8_t* block, int length) {
    // A negative length would turn into a huge size in the cast below.
    if (length <= 0) return -1;
    const void* hit = memrchr(block, asciiCr, static_cast<std::size_t>(length));
    return hit == nullptr ? -1 : static_cast<int>(static_cast<const std::uint8_t*>(hit) - block);
}

}  // namespace

// Searches backwards, first from p down to the cursor in the part behind the gap, then in the part
// before it. In "ab", CR, LF, "cd" with p = 5 and the cursor at 0, the CR at 2 gives 3, and the LF
// there moves the result to 4.
std::uint16_t TextEditor::lineStart(std::uint16_t p) const {
    int found = -1;
    if (p > cursorOffset) {
        int i = lastCarriageReturn(buffer + cursorOffset + gapLength, p - cursorOffset);
        if (i >= 0) found = cursorOffset + i;
    }
    if (found < 0) {
        int i = lastCarriageReturn(buffer, p < cursorOffset ? p : cursorOffset);
        if (i < 0) return 0;
        found = i;
    }
    auto r = static_cast<std::uint16_t>(found + 1);
    // At textLength there is no byte left to test for an LF.
    if (r == cursorOffset || r == textLength) return r;
    return charAt(r) == asciiLf ? static_cast<std::uint16_t>(r + 1) : r;
}

std::uint16_t TextEditor::lineEnd(std::uint16_t p) const {
    if (p < cursorOffset) {
        const void* hit = std::memchr(buffer + p, asciiCr, cursorOffset - p);
        if (hit != nullptr)
            return static_cast<std::uint16_t>(static_cast<const std::uint8_t*>(hit) - buffer);
        p = cursorOffset;
    }
    if (p < textLength) {
        // Shifted by the gap's length, so that after + p is the byte at offset p, and a hit minus
        // after is an offset again.
        const std::uint8_t* after = buffer + gapLength;
        const void* hit = std::memchr(after + p, asciiCr, textLength - p);
        if (hit != nullptr)
            return static_cast<std::uint16_t>(static_cast<const std::uint8_t*>(hit) - after);
    }
    return textLength;
}

std::uint16_t TextEditor::nextChar(std::uint16_t p) const {
    if (p == textLength) return p;
    if (charAt(p) == asciiCr && p + 1 < textLength &&
        charAt(static_cast<std::uint16_t>(p + 1)) == asciiLf)
        return static_cast<std::uint16_t>(p + 2);
    return static_cast<std::uint16_t>(chars().next(p));
}

std::uint16_t TextEditor::prevChar(std::uint16_t p) const {
    // Also keeps p - 2 below from going under zero.
    if (p <= 1) return 0;
    if (charAt(static_cast<std::uint16_t>(p - 2)) == asciiCr &&
        charAt(static_cast<std::uint16_t>(p - 1)) == asciiLf)
        return static_cast<std::uint16_t>(p - 2);
    return static_cast<std::uint16_t>(chars().prev(p));
}

std::uint16_t TextEditor::nextLine(std::uint16_t p) const { return nextChar(lineEnd(p)); }

// From inside a line this gives that line's own start, from a line's start the start of the line
// above. moveCursor relies on both.
std::uint16_t TextEditor::prevLine(std::uint16_t p) const { return lineStart(prevChar(p)); }

// Ends at the start of the next word or at the end of the text: from 0 in "ab, cd" it goes to 4.
std::uint16_t TextEditor::nextWord(std::uint16_t p) const {
    while (p < textLength && isWordAt(p)) p = nextChar(p);
    while (p < textLength && !isWordAt(p)) p = nextChar(p);
    return p;
}

std::uint16_t TextEditor::prevWord(std::uint16_t p) const {
    while (p > 0 && !isWordAt(prevChar(p))) p = prevChar(p);
    while (p > 0 && isWordAt(prevChar(p))) p = prevChar(p);
    return p;
}

bool TextEditor::isWordAt(std::uint16_t p) const {
    const platform::TextUnit u = chars().unitAt(p);
    if (u.byte) return false;
    return u.cp < 0x80 ? isWordCharacter(static_cast<std::uint8_t>(u.cp))
                       : platform::isAlphanumeric(u.cp);
}

std::int16_t TextEditor::columnOf(std::uint16_t s, std::uint16_t p) const {
    return platform::forKind(textKind, [&](auto kind) {
        const auto text = chars(kind);
        int column = 0;  // at most 8 cells a byte: no int overflows
        for (std::size_t q = s; q < p;) {
            const std::size_t plain = text.plainEnd(q, p - q);
            column += static_cast<int>(plain - q);
            q = plain;
            if (q >= p) break;
            const platform::TextChar c = text.charAt(q);
            // Just the base takes up cells; whatever else the character holds up to c.end adds
            // none.
            column = columnAfter(c.base, column);
            q = c.end;
        }
        return static_cast<std::int16_t>(std::min(column, int{maxLineCount}));  // 16 bits
    });
}

std::uint16_t TextEditor::offsetOfColumn(std::uint16_t s, std::int16_t c) const {
    return platform::forKind(textKind, [&](auto kind) {
        const auto text = chars(kind);
        int position = 0;
        std::size_t q = s;
        std::size_t before = s;
        while (position < c && q < textLength) {
            const std::size_t plain = text.plainEnd(q, static_cast<std::size_t>(c - position));
            position += static_cast<int>(plain - q);
            q = plain;
            if (position >= c || q >= textLength) break;
            const platform::TextChar ch = text.charAt(q);
            // A line shorter than c gives the offset of its end.
            if (ch.base.cp == asciiCr) break;
            before = q;
            position = columnAfter(ch.base, position);
            q = ch.end;
        }
        // In front of a tab or wide character that spans the column.
        return static_cast<std::uint16_t>(position > c ? before : q);
    });
}

std::uint16_t TextEditor::moveLines(std::uint16_t p, std::int16_t n) const {
    std::uint16_t s = lineStart(p);
    std::int16_t c = columnOf(s, p);
    std::uint16_t r = p;
    int count = n;
    while (count != 0) {
        r = s;
        if (count < 0) {
            s = prevLine(s);
            ++count;
        } else {
            s = nextLine(s);
            --count;
        }
        if (s == r) break;  // ran into an end of the text: later steps cannot move either
    }
    // Being stuck at the top gives 0 and at the bottom textLength; the column no longer counts
    // then.
    return s != r ? offsetOfColumn(s, c) : s;
}

void TextEditor::setSelection(std::uint16_t a, std::uint16_t b, bool cursorAtStart) {
    std::uint16_t t = cursorAtStart ? a : b;
    bool same =
        (a == selectionStart && b == selectionEnd) || (a == b && selectionStart == selectionEnd);
    std::uint8_t flags = same ? updateCursor : updateView;
    if (t != cursorOffset) {
        if (t > cursorOffset) {
            std::uint16_t count = static_cast<std::uint16_t>(t - cursorOffset);
            std::uint8_t* from = buffer + cursorOffset + gapLength;
            // Counted before the bytes move, since the move overwrites some of them when the
            // distance is greater than the gap. memmove is needed for the same overlap.
            cursorPosition.y =
                static_cast<std::int16_t>(cursorPosition.y + countCarriageReturns(from, count));
            std::memmove(buffer + cursorOffset, from, count);
            cursorOffset = t;
        } else {
            std::uint16_t count = static_cast<std::uint16_t>(cursorOffset - t);
            cursorOffset = t;
            cursorPosition.y = static_cast<std::int16_t>(cursorPosition.y -
                                                         countCarriageReturns(buffer + t, count));
            std::memmove(buffer + t + gapLength, buffer + t, count);
        }
        cachedLine = cursorPosition.y;
        // lineStart and columnOf read the text through cursorOffset, so they have to wait until
        // the gap and the offset agree again.
        cachedLineStart = lineStart(t);
        cursorPosition.x = columnOf(cachedLineStart, t);
        undoDeletedCount = 0;
        undoInsertedCount = 0;
        setBufferSize(textLength);
    }
    selectionStart = a;
    selectionEnd = b;
    requestUpdate(flags);
}

}  // namespace editor
