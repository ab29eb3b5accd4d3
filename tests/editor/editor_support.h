#pragma once
// Helpers shared by the editor tests: reading an editor's text, checking the storage
// invariants, recording prompts, and a blue window in a headless program for display tests.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "editor/commands.h"
#include "editor/document_editor.h"
#include "editor/editor_prompt.h"
#include "editor/text_editor.h"
#include "platform/memory.h"
#include "platform/utf8.h"

namespace editor_test {

using editor::DocumentEditor;
using editor::TextEditor;

inline std::string textOf(const TextEditor& e) {
    std::string s(reinterpret_cast<const char*>(e.buffer), e.cursorOffset);
    s.append(reinterpret_cast<const char*>(e.buffer) + e.cursorOffset + e.gapLength,
             e.textLength - e.cursorOffset);
    return s;
}

// The bytes kept for undo at the back of the gap.
inline std::string savedUndoBytes(const TextEditor& e) {
    const char* gapEnd = reinterpret_cast<const char*>(e.buffer) + e.cursorOffset + e.gapLength;
    return std::string(gapEnd - e.undoDeletedCount, e.undoDeletedCount);
}

inline int countCr(const std::string& s, std::size_t from, std::size_t to) {
    return static_cast<int>(
        std::count(s.begin() + static_cast<long>(from), s.begin() + static_cast<long>(to), '\r'));
}

// The line start of a line counted by CRs, with the rule that a line feed directly behind the
// cursor is not skipped.
inline std::size_t lineStartOfLine(const std::string& text, int line, std::size_t cursor) {
    std::size_t pos = 0;
    for (int k = 0; k < line; ++k) {
        std::size_t cr = text.find('\r', pos);
        if (cr == std::string::npos) return std::string::npos;
        pos = cr + 1;
    }
    if (pos == 0 || pos == cursor || pos == text.size()) return pos;
    return text[pos] == '\n' ? pos + 1 : pos;
}

inline int columnIn(const std::string& text, std::size_t from, std::size_t to) {
    int column = 0;
    for (std::size_t q = from; q < to; ++q) {
        column = text[q] == '\t' ? (column | 7) + 1 : column + 1;
        if (column >= 32767) return 32767;
    }
    return column;
}

// UTF-8 texts, read as a user sees them: a character is a code point with the combining marks
// behind it (none behind a CR or LF); a mark with nothing before it stands alone in one cell.
inline bool isLineEndByte(char c) { return c == '\r' || c == '\n'; }
inline bool isContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }
inline platform::Utf8Char codePointAt(const std::string& text, std::size_t p) {
    platform::Utf8Char c = platform::decodeUtf8(std::string_view(text).substr(p));
    return c.length == 0 ? platform::Utf8Char{static_cast<unsigned char>(text[p]), 1} : c;
}
inline bool isMarkAt(const std::string& text, std::size_t p) {
    return p < text.size() && platform::isCombining(codePointAt(text, p).cp);
}
// The end of the character at p with its marks; column moves on by its cells.
inline std::size_t characterEnd(const std::string& text, std::size_t p, int& column) {
    const platform::Utf8Char c = codePointAt(text, p);
    if (c.cp == '\t')
        column = (column | 7) + 1;
    else
        column += std::max(platform::charWidth(c.cp), 1);
    std::size_t q = p + static_cast<std::size_t>(c.length);
    if (isLineEndByte(text[p])) return q;
    // At most 30 marks go with a character; a further one starts a character of its own.
    for (int marks = 0; marks < 30 && isMarkAt(text, q); ++marks)
        q += static_cast<std::size_t>(codePointAt(text, q).length);
    return q;
}
inline int columnInUtf8(const std::string& text, std::size_t from, std::size_t to) {
    int column = 0;
    for (std::size_t q = from; q < to && column < 32767;) q = characterEnd(text, q, column);
    return std::min(column, 32767);
}

// Every storage invariant of an editor. documentCapacity: the capacity follows the text as a
// DocumentEditor's does after every edit and cursor move.
inline ::testing::AssertionResult checkInvariants(const TextEditor& e, bool documentCapacity) {
    auto fail = [] { return ::testing::AssertionFailure(); };
    if (e.textLength + e.gapLength != e.bufferSize)
        return fail() << "text " << e.textLength << " + gap " << e.gapLength << " != capacity "
                      << e.bufferSize;
    if (!(e.selectionStart <= e.selectionEnd && e.selectionEnd <= e.textLength))
        return fail() << "selection " << e.selectionStart << ".." << e.selectionEnd << " of "
                      << e.textLength;
    if (e.cursorOffset != e.selectionStart && e.cursorOffset != e.selectionEnd)
        return fail() << "cursor " << e.cursorOffset << " not at an end of " << e.selectionStart
                      << ".." << e.selectionEnd;
    if (e.undoDeletedCount > e.gapLength) return fail() << "undo bytes exceed the gap";
    if (e.undoInsertedCount > e.cursorOffset) return fail() << "inserted count exceeds the cursor";
    std::string text = textOf(e);
    int crsBefore = countCr(text, 0, e.cursorOffset);
    if (e.cursorPosition.y != crsBefore)
        return fail() << "cursor line " << e.cursorPosition.y << ", CRs before cursor "
                      << crsBefore;
    std::size_t start = lineStartOfLine(text, crsBefore, e.cursorOffset);
    const int column = e.textKind == platform::TextKind::utf8
                           ? columnInUtf8(text, start, e.cursorOffset)
                           : columnIn(text, start, e.cursorOffset);
    if (e.cursorPosition.x != column)
        return fail() << "cursor column " << e.cursorPosition.x << ", expected " << column;
    if (e.textKind == platform::TextKind::utf8) {
        for (std::size_t p : {std::size_t{e.selectionStart}, std::size_t{e.selectionEnd}})
            if (p < text.size() && isContinuationByte(text[p]))
                return fail() << "offset " << p << " inside a sequence";
    }
    if (e.extent.x != 256 || e.extent.y != countCr(text, 0, text.size()) + 1)
        return fail() << "extent " << e.extent.x << "," << e.extent.y;
    if (e.cachedLineStart != lineStartOfLine(text, e.cachedLine, e.cursorOffset))
        return fail() << "cached line " << e.cachedLine << " at " << e.cachedLineStart;
    if (e.scrollOffset.y < 0 || e.scrollOffset.y > std::max(0, e.extent.y - e.size.y))
        return fail() << "scroll line " << e.scrollOffset.y;
    if (documentCapacity) {
        std::uint16_t held = static_cast<std::uint16_t>(e.textLength + e.undoDeletedCount);
        bool untouched = e.bufferSize == 0 && held == 0;
        if (!untouched && e.bufferSize != DocumentEditor::roundedCapacity(held))
            return fail() << "capacity " << e.bufferSize << " for " << held << " bytes held";
        std::size_t block = platform::MemoryManager::instance().blockSize(&e.buffer);
        if (block != std::max<std::size_t>(e.bufferSize, 4096))
            return fail() << "block of " << block << " bytes for capacity " << e.bufferSize;
    }
    return ::testing::AssertionSuccess();
}

// Records every prompt and answers with a chosen command while it lives.
class PromptRecorder {
public:
    explicit PromptRecorder(std::uint16_t answer = editor::cmdCancel) {
        current() = this;
        answer_ = answer;
        previous_ = editor::editorPrompt;
        editor::editorPrompt = &PromptRecorder::prompt;
    }
    ~PromptRecorder() {
        editor::editorPrompt = previous_;
        current() = nullptr;
    }
    std::vector<std::uint16_t> codes;
    std::vector<std::string> names;  // the file name passed with file prompts

private:
    static PromptRecorder*& current() {
        static PromptRecorder* recorder = nullptr;
        return recorder;
    }
    static std::uint16_t prompt(std::uint16_t code, void* info) {
        PromptRecorder* r = current();
        r->codes.push_back(code);
        if ((code >= editor::promptReadError && code <= editor::promptSaveAs) && info != nullptr)
            r->names.push_back(*static_cast<std::string*>(info));
        return r->answer_;
    }
    std::uint16_t answer_;
    editor::EditorPrompt previous_;
};

// An untitled editor, unowned, holding text with the cursor at an offset.
inline std::unique_ptr<DocumentEditor> editorWith(std::string_view text, std::uint16_t cursor = 0,
                                                  platform::Rect bounds = platform::Rect(0, 0, 40,
                                                                                         10)) {
    auto e = std::make_unique<DocumentEditor>(bounds, nullptr, nullptr, nullptr, "");
    e->insertText(text, false);
    e->setSelection(cursor, cursor, false);
    return e;
}

// A text of exactly `length` bytes in lines of up to 78 characters with CR LF line ends.
inline std::string crlfText(std::size_t length) {
    std::string s;
    while (s.size() < length) {
        std::size_t room = length - s.size();
        if (room <= 2) {
            s.append(room, 'y');
            break;
        }
        std::size_t line = std::min<std::size_t>(78, room - 2);
        s.append(line, static_cast<char>('a' + s.size() % 26));
        s += "\r\n";
    }
    return s;
}

// Restores the memory manager's limits when a test ends.
struct MemoryLimits {
    ~MemoryLimits() { platform::MemoryManager::instance().resetLimits(); }
    void budgetLeft(std::size_t bytes) {
        auto& m = platform::MemoryManager::instance();
        m.setBudget(m.used() + bytes);
    }
};

}  // namespace editor_test
