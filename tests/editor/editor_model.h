/*
 * Predicts what an editor should hold after an edit, using simple string operations. Model::of
 * copies the state of a real editor, a test applies the same edit to both, and agree compares them
 * and checks the editor's own invariants. The edits reach the text through replace, which applies
 * the size limits and keeps the undo record, while setSelection drops that record when the cursor
 * moves. Motions rest on nextChar, prevChar, lineStart and lineEnd, and work in byte offsets even
 * for UTF-8 text.
 */
#pragma once
// A plain string model of one editor's text, selection, cursor and undo record, and what each
// edit does to them, for the random tests that run the real editor beside it.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "editor/document_editor.h"
#include "editor_support.h"
#include "platform/cp437.h"

namespace editor_test {

// A paste as the editor takes it: each line end (CR, LF or CR LF) becomes CR LF.
inline std::string pasteLineEnds(std::string_view s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\r' || s[i] == '\n') {
            out += "\r\n";
            // Only CR followed by LF is a pair; LF followed by CR gives two line breaks.
            if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n') ++i;
        } else {
            out += s[i];
        }
    }
    return out;
}

using editor::DocumentEditor;

// The text, selection, cursor and undo record of one editor, and what edits do to them.
struct Model {
    std::string text;
    // selStart is never past selEnd, and the cursor is at one of the two; replace and moveCursor
    // tell the direction of a selection from that.
    std::size_t selStart = 0, selEnd = 0, cursor = 0;
    // The undo record: undo takes away the inserted bytes just before the cursor and puts these in
    // their place.
    std::string deleted;
    std::size_t inserted = 0;
    bool canUndo = true, clipboard = false, modified = false, overwrite = false;
    bool utf8 = false;  // a UTF-8 text: motion and columns by characters and cells

    static Model of(const DocumentEditor& e) {
        Model m;
        m.text = textOf(e);
        m.selStart = e.selectionStart;
        m.selEnd = e.selectionEnd;
        m.cursor = e.cursorOffset;
        m.deleted = savedUndoBytes(e);
        m.inserted = e.undoInsertedCount;
        m.canUndo = e.canUndo;
        m.clipboard = e.isClipboard();
        m.modified = e.modified;
        m.overwrite = e.overwrite;
        m.utf8 = e.textKind == platform::TextKind::utf8;
        return m;
    }

    std::size_t size() const { return text.size(); }
    static bool isWord(char c) {
        unsigned char u = static_cast<unsigned char>(c);
        return (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') ||
               u == '_';
    }
    // Only CR ends a line. The walk stops just behind a CR and then steps over its LF: in "a\r\nb"
    // offset 4 leads to 2 and then 3. If it stops at the cursor or the end of the text, that
    // offset is returned without a look at the LF.
    std::size_t lineStart(std::size_t p) const {
        std::size_t i = p;
        while (i > 0 && text[i - 1] != '\r') --i;
        if (i == 0) return 0;
        if (i == cursor || i == size()) return i;
        return text[i] == '\n' ? i + 1 : i;
    }
    std::size_t lineEnd(std::size_t p) const {
        std::size_t i = text.find('\r', p);
        return i == std::string::npos ? size() : i;
    }
    // Needs p below size(). In a byte text, bytes from 0x80 on are not part of a word; in UTF-8
    // the whole character is decoded and judged.
    bool isWordAt(std::size_t p) const {
        if (!utf8 || static_cast<unsigned char>(text[p]) < 0x80) return isWord(text[p]);
        return platform::isAlphanumeric(codePointAt(text, p).cp);
    }
    // CR LF counts as one character, and the end of the text maps to itself. The test for the last
    // byte comes before text[p + 1] is looked at.
    std::size_t nextChar(std::size_t p) const {
        if (p == size()) return p;
        if (p + 1 == size()) return p + 1;
        if (text[p] == '\r' && text[p + 1] == '\n') return p + 2;
        int column = 0;
        return utf8 ? characterEnd(text, p, column) : p + 1;
    }
    // The start of the character holding p - 1: found walking from behind the last line-end
    // byte, where characters certainly start.
    std::size_t characterStart(std::size_t p) const {
        if (isLineEndByte(text[p - 1])) return p - 1;
        std::size_t q = text.find_last_of("\r\n", p - 1);
        q = q == std::string::npos ? 0 : q + 1;
        int column = 0;
        // Stops at the first character that ends at or beyond p, so p may lie inside one: in "aé",
        // three bytes long, both 2 and 3 give 1.
        for (std::size_t next; (next = characterEnd(text, q, column)) < p;) q = next;
        return q;
    }
    std::size_t prevChar(std::size_t p) const {
        // Also keeps p - 2 below from wrapping around.
        if (p <= 1) return 0;
        if (text[p - 2] == '\r' && text[p - 1] == '\n') return p - 2;
        return utf8 ? characterStart(p) : p - 1;
    }
    // A place where a character starts: the offset itself in a byte text.
    std::size_t snap(std::size_t p) const {
        if (!utf8 || p == 0 || p >= size()) return p;
        // An offset between CR and LF is left as it is, although nextChar steps over the pair.
        if (text[p - 1] == '\r' && text[p] == '\n') return p;
        return nextChar(characterStart(p)) == p ? p : characterStart(p);
    }
    // The bytes of another editor's text as this one takes them.
    std::string fromKind(const std::string& bytes, bool fromUtf8) const {
        if (fromUtf8 == utf8) return bytes;
        if (fromUtf8) return platform::utf8ToCp437(bytes);
        std::string out;
        // Bytes below 0x80, tabs and line ends among them, stay as they are. Others may become
        // several bytes, so the length has to be taken from the result.
        for (char c : bytes)
            out += static_cast<unsigned char>(c) < 0x80
                       ? std::string(1, c)
                       : platform::cp437ToUtf8(static_cast<std::uint8_t>(c));
        return out;
    }
    // s has to be the start of the line, because tab stops are counted from there.
    int columnOf(std::size_t s, std::size_t p) const {
        return utf8 ? columnInUtf8(text, s, p) : editor_test::columnIn(text, s, p);
    }
    std::size_t nextLine(std::size_t p) const { return nextChar(lineEnd(p)); }
    std::size_t prevLine(std::size_t p) const { return lineStart(prevChar(p)); }
    // Skips the rest of the current word, then what separates it from the next: in "ab, cd" offset
    // 0 leads to 4. prevWord skips in the opposite order, so 4 leads back to 0.
    std::size_t nextWord(std::size_t p) const {
        while (p < size() && isWordAt(p)) p = nextChar(p);
        while (p < size() && !isWordAt(p)) p = nextChar(p);
        return p;
    }
    std::size_t prevWord(std::size_t p) const {
        while (p > 0 && !isWordAt(prevChar(p))) p = prevChar(p);
        while (p > 0 && isWordAt(prevChar(p))) p = prevChar(p);
        return p;
    }
    // Gives the line's end if the line is too short. A column inside a wide character gives that
    // character's start: in "a\tb" the tab runs from column 1 to 8, so column 4 gives offset 1.
    std::size_t offsetOfColumn(std::size_t s, int c) const {
        int pos = 0;
        std::size_t q = s, before = s;
        while (pos < c && q < size() && text[q] != '\r') {
            before = q;
            if (utf8) {
                q = characterEnd(text, q, pos);
            } else {
                pos = text[q] == '\t' ? (pos | 7) + 1 : pos + 1;
                ++q;
            }
        }
        return pos > c ? before : q;
    }
    // The column is measured once, at the starting point, so short lines on the way don't reduce
    // it.
    std::size_t moveLines(std::size_t p, int n) const {
        std::size_t s = lineStart(p);
        int c = columnOf(s, p);
        std::size_t r = p;
        while (n != 0) {
            r = s;
            if (n < 0) {
                s = prevLine(s);
                ++n;
            } else {
                s = nextLine(s);
                --n;
            }
        }
        // Equal offsets mean that the last step found no further line, and the column is then
        // dropped: one line up from offset 3 of the first line gives 0.
        return s != r ? offsetOfColumn(s, c) : s;
    }
    void setSelection(std::size_t a, std::size_t b, bool atStart) {
        std::size_t t = atStart ? a : b;
        // Selecting without moving the cursor keeps the undo record; deleteRange depends on this.
        if (t != cursor) {
            deleted.clear();
            inserted = 0;
            cursor = t;
        }
        selStart = a;
        selEnd = b;
    }
    void moveCursor(std::size_t p, bool extend) {
        // The end opposite the cursor stays fixed, and the selection may flip over it: 2..5 with
        // the cursor at 5, extended to 1, becomes 1..2 with the cursor at 1.
        std::size_t anchor = extend ? (cursor == selStart ? selEnd : selStart) : p;
        if (p < anchor)
            setSelection(p, anchor, true);
        else
            setSelection(anchor, p, false);
    }
    bool replace(const std::string& bytes, bool allowUndo, bool selectText) {
        std::size_t selLen = selEnd - selStart;
        if (selLen == 0 && bytes.empty()) return true;
        std::size_t saveLen = 0;
        // With the cursor at the selection's end, its last bytes may be fresh typing, which needs
        // no saving: 5 selected with 3 inserted saves 2. With the cursor at the start, the typing
        // lies before the selection and all of it is saved.
        if (allowUndo) {
            if (cursor == selStart)
                saveLen = selLen;
            else if (selLen > inserted)
                saveLen = selLen - inserted;
        }
        std::size_t held = size() + deleted.size();
        std::size_t newSize = held - selLen + saveLen + bytes.size();
        int lines = editor_test::countCr(text, 0, size()) -
                    editor_test::countCr(text, selStart, selEnd) +
                    editor_test::countCr(bytes, 0, bytes.size()) + 1;
        // Saved bytes count toward the limit: 65520 held, with 100 selected and saved and 200 put
        // in, would need 65720. An edit that needs no more room than before passes the size test
        // in any case. A refusal changes only the selection.
        if ((newSize > held && newSize > 65520) || lines > 32767) {
            selStart = selEnd = cursor;
            return false;
        }
        // Has to run before the text changes, since it copies from the selection. Bytes before the
        // cursor go in front of the record and those after it go behind, which keeps them in text
        // order.
        if (allowUndo && selLen > 0) {
            if (cursor == selEnd) {
                deleted = text.substr(selStart, saveLen) + deleted;
                inserted -= selLen - saveLen;
            } else {
                deleted += text.substr(selStart, selLen);
            }
        }
        text.replace(selStart, selLen, bytes);
        cursor = selStart + bytes.size();
        if (!selectText) selStart = cursor;
        selEnd = cursor;
        if (allowUndo) inserted += bytes.size();
        if (!clipboard) modified = true;
        return true;
    }
    bool insert(const std::string& bytes) { return replace(bytes, canUndo, false); }
    void deleteSelection() { replace("", canUndo, false); }
    void deleteRange(std::size_t start, std::size_t end, bool selectionInstead) {
        if (selectionInstead && selStart != selEnd) {
            deleteSelection();
            return;
        }
        // Two deletions, one on each side of the cursor, so start <= cursor <= end is required.
        // The cursor stays put in both selections, so the record survives and takes up both parts.
        setSelection(cursor, end, true);
        deleteSelection();
        setSelection(start, cursor, false);
        deleteSelection();
    }
    void typeChar(char c) {
        // At a line's end nothing is overwritten, so the line break stays. Elsewhere the next
        // character becomes the selection and is saved for undo like any other.
        if (overwrite && selStart == selEnd && lineEnd(cursor) != cursor) selEnd = nextChar(cursor);
        insert(std::string(1, c));
    }
    void lineBreak(bool autoIndent) {
        std::string indent;
        // Collected before the insertion, which may delete the very blanks it reads. The
        // indentation is a second edit: if that one is refused, the line break stays.
        for (std::size_t p = lineStart(cursor); p < cursor && (text[p] == ' ' || text[p] == '\t');
             ++p)
            indent += text[p];
        if (!insert("\r\n")) return;
        if (autoIndent && !indent.empty()) insert(indent);
    }
    void undo() {
        if (deleted.empty() && inserted == 0) return;
        selStart = cursor - inserted;
        selEnd = cursor;
        std::string n = deleted;
        // Cleared before the replacement, which records nothing itself, so a second undo does
        // nothing. The restored bytes end up selected.
        deleted.clear();
        inserted = 0;
        replace(n, false, true);
    }
    std::string selected() const { return text.substr(selStart, selEnd - selStart); }
};

inline ::testing::AssertionResult agree(const DocumentEditor& e, const Model& m) {
    std::string t = textOf(e);
    if (t != m.text) {
        // The first differing offset makes a failure in a long random text easier to place than
        // printing both texts would.
        std::size_t at = 0;
        while (at < t.size() && at < m.size() && t[at] == m.text[at]) ++at;
        return ::testing::AssertionFailure() << "text differs from offset " << at << " ("
                                             << t.size() << " vs " << m.size() << " bytes)";
    }
    if (e.selectionStart != m.selStart || e.selectionEnd != m.selEnd || e.cursorOffset != m.cursor)
        return ::testing::AssertionFailure()
               << "selection " << e.selectionStart << ".." << e.selectionEnd << " cursor "
               << e.cursorOffset << ", model " << m.selStart << ".." << m.selEnd << " cursor "
               << m.cursor;
    if (savedUndoBytes(e) != m.deleted || e.undoInsertedCount != m.inserted)
        return ::testing::AssertionFailure()
               << "undo record " << e.undoDeletedCount << "/" << e.undoInsertedCount << ", model "
               << m.deleted.size() << "/" << m.inserted;
    if (e.modified != m.modified) return ::testing::AssertionFailure() << "modified " << e.modified;
    return editor_test::checkInvariants(e, true);
}

}  // namespace editor_test
