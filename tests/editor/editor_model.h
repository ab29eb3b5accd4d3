#pragma once
// A plain string model of one editor's text, selection, cursor and undo record, and what each
// edit does to them, for the random tests that run the real editor beside it.
#include <gtest/gtest.h>

#include <string>

#include "editor/document_editor.h"
#include "editor_support.h"

namespace editor_test {

using editor::DocumentEditor;

// The text, selection, cursor and undo record of one editor, and what edits do to them.
struct Model {
    std::string text;
    std::size_t selStart = 0, selEnd = 0, cursor = 0;
    std::string deleted;
    std::size_t inserted = 0;
    bool canUndo = true, clipboard = false, modified = false, overwrite = false;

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
        return m;
    }

    std::size_t size() const { return text.size(); }
    static bool isWord(char c) {
        unsigned char u = static_cast<unsigned char>(c);
        return (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || u == '_';
    }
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
    std::size_t nextChar(std::size_t p) const {
        if (p == size()) return p;
        if (p + 1 == size()) return p + 1;
        return text[p] == '\r' && text[p + 1] == '\n' ? p + 2 : p + 1;
    }
    std::size_t prevChar(std::size_t p) const {
        if (p <= 1) return 0;
        return text[p - 2] == '\r' && text[p - 1] == '\n' ? p - 2 : p - 1;
    }
    std::size_t nextLine(std::size_t p) const { return nextChar(lineEnd(p)); }
    std::size_t prevLine(std::size_t p) const { return lineStart(prevChar(p)); }
    std::size_t nextWord(std::size_t p) const {
        while (p < size() && isWord(text[p])) p = nextChar(p);
        while (p < size() && !isWord(text[p])) p = nextChar(p);
        return p;
    }
    std::size_t prevWord(std::size_t p) const {
        while (p > 0 && !isWord(text[prevChar(p)])) p = prevChar(p);
        while (p > 0 && isWord(text[prevChar(p)])) p = prevChar(p);
        return p;
    }
    std::size_t offsetOfColumn(std::size_t s, int c) const {
        int pos = 0;
        std::size_t q = s;
        while (pos < c && q < size() && text[q] != '\r') {
            pos = text[q] == '\t' ? (pos | 7) + 1 : pos + 1;
            ++q;
        }
        return pos > c ? q - 1 : q;
    }
    std::size_t moveLines(std::size_t p, int n) const {
        std::size_t s = lineStart(p);
        int c = editor_test::columnIn(text, s, p);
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
        return s != r ? offsetOfColumn(s, c) : s;
    }
    void setSelection(std::size_t a, std::size_t b, bool atStart) {
        std::size_t t = atStart ? a : b;
        if (t != cursor) {
            deleted.clear();
            inserted = 0;
            cursor = t;
        }
        selStart = a;
        selEnd = b;
    }
    void moveCursor(std::size_t p, bool extend) {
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
        if (allowUndo) {
            if (cursor == selStart)
                saveLen = selLen;
            else if (selLen > inserted)
                saveLen = selLen - inserted;
        }
        std::size_t held = size() + deleted.size();
        std::size_t newSize = held - selLen + saveLen + bytes.size();
        int lines = editor_test::countCr(text, 0, size()) - editor_test::countCr(text, selStart, selEnd) +
                    editor_test::countCr(bytes, 0, bytes.size()) + 1;
        if ((newSize > held && newSize > 65520) || lines > 32767) {
            selStart = selEnd = cursor;
            return false;
        }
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
        setSelection(cursor, end, true);
        deleteSelection();
        setSelection(start, cursor, false);
        deleteSelection();
    }
    void typeChar(char c) {
        if (overwrite && selStart == selEnd && lineEnd(cursor) != cursor) selEnd = nextChar(cursor);
        insert(std::string(1, c));
    }
    void lineBreak(bool autoIndent) {
        std::string indent;
        for (std::size_t p = lineStart(cursor); p < cursor && (text[p] == ' ' || text[p] == '\t'); ++p) indent += text[p];
        if (!insert("\r\n")) return;
        if (autoIndent && !indent.empty()) insert(indent);
    }
    void undo() {
        if (deleted.empty() && inserted == 0) return;
        selStart = cursor - inserted;
        selEnd = cursor;
        std::string n = deleted;
        deleted.clear();
        inserted = 0;
        replace(n, false, true);
    }
    std::string selected() const { return text.substr(selStart, selEnd - selStart); }
};

inline ::testing::AssertionResult agree(const DocumentEditor& e, const Model& m) {
    std::string t = textOf(e);
    if (t != m.text) {
        std::size_t at = 0;
        while (at < t.size() && at < m.size() && t[at] == m.text[at]) ++at;
        return ::testing::AssertionFailure() << "text differs from offset " << at << " (" << t.size() << " vs "
                                             << m.size() << " bytes)";
    }
    if (e.selectionStart != m.selStart || e.selectionEnd != m.selEnd || e.cursorOffset != m.cursor)
        return ::testing::AssertionFailure() << "selection " << e.selectionStart << ".." << e.selectionEnd << " cursor "
                                             << e.cursorOffset << ", model " << m.selStart << ".." << m.selEnd
                                             << " cursor " << m.cursor;
    if (savedUndoBytes(e) != m.deleted || e.undoInsertedCount != m.inserted)
        return ::testing::AssertionFailure() << "undo record " << e.undoDeletedCount << "/" << e.undoInsertedCount
                                             << ", model " << m.deleted.size() << "/" << m.inserted;
    if (e.modified != m.modified) return ::testing::AssertionFailure() << "modified " << e.modified;
    return editor_test::checkInvariants(e, true);
}

}  // namespace editor_test
