#include <cstring>
#include <string>
#include <vector>

#include "editor/commands.h"
#include "editor/document_editor.h"
#include "editor/line_ends.h"
#include "editor/text_editor.h"
#include "platform/program.h"

namespace editor {

bool TextEditor::failEdit(bool selectionWasShown) {
    selecting = false;
    editorPrompt(promptOutOfMemory, nullptr);
    // An empty selection at the cursor keeps the cursor at one end of it, as everything else
    // expects; the view is redrawn only when a highlighted selection vanished.
    selectionStart = selectionEnd = cursorOffset;
    if (selectionWasShown) requestUpdate(updateView);
    return false;
}

bool TextEditor::replaceSelection(const std::uint8_t* const* source, std::uint16_t sourceOffset,
                                  std::uint16_t length, bool allowUndo, bool selectText) {
    selecting = false;
    const std::uint16_t selLen = static_cast<std::uint16_t>(selectionEnd - selectionStart);
    if (selLen == 0 && length == 0) return true;
    const bool selectionBeforeGap = cursorOffset == selectionEnd && selLen > 0;

    std::uint16_t saveLen = 0;
    if (allowUndo) {
        if (cursorOffset == selectionStart)
            saveLen = selLen;
        else if (selLen > undoInsertedCount)
            saveLen = static_cast<std::uint16_t>(selLen - undoInsertedCount);
    }

    const std::uint32_t held = std::uint32_t{textLength} + undoDeletedCount;
    const std::uint32_t newSize = held - selLen + saveLen + length;
    if (newSize > held) {
        if (newSize > maxTextLength || !setBufferSize(static_cast<std::uint16_t>(newSize)))
            return failEdit(selLen > 0);
    }

    // The selection lies wholly on one side of the gap, so its bytes are contiguous.
    const std::uint16_t selLines =
        countCarriageReturns(buffer + bufferIndex(selectionStart), selLen);
    const std::uint16_t lines =
        length == 0 ? 0 : countCarriageReturns(*source + sourceOffset, length);
    if (extent.y - selLines + lines > maxLineCount) {
        setBufferSize(static_cast<std::uint16_t>(held));
        return failEdit(selLen > 0);
    }

    if (selectionBeforeGap) {
        if (allowUndo) {
            if (saveLen > 0) {
                std::uint8_t* savedFront = buffer + cursorOffset + gapLength - undoDeletedCount;
                std::memmove(savedFront - saveLen, buffer + selectionStart, saveLen);
            }
            undoInsertedCount = static_cast<std::uint16_t>(undoInsertedCount - (selLen - saveLen));
        }
        cursorOffset = selectionStart;
        cursorPosition.y = static_cast<std::int16_t>(cursorPosition.y - selLines);
    }

    if (scrollOffset.y > cursorPosition.y) {
        int y = scrollOffset.y - selLines;
        scrollOffset.y = static_cast<std::int16_t>(y < cursorPosition.y ? cursorPosition.y : y);
    }

    if (length > 0) std::memmove(buffer + cursorOffset, *source + sourceOffset, length);

    cursorOffset = static_cast<std::uint16_t>(cursorOffset + length);
    cursorPosition.y = static_cast<std::int16_t>(cursorPosition.y + lines);
    cachedLine = cursorPosition.y;
    // textLength and gapLength first, so lineStart reads the text as it now stands.
    textLength = static_cast<std::uint16_t>(textLength + length - selLen);
    gapLength = static_cast<std::uint16_t>(gapLength - (length - selLen));
    cachedLineStart = lineStart(cursorOffset);
    cursorPosition.x = columnOf(cachedLineStart, cursorOffset);
    if (!selectText) selectionStart = cursorOffset;
    selectionEnd = cursorOffset;
    if (allowUndo) {
        undoDeletedCount = static_cast<std::uint16_t>(undoDeletedCount + saveLen);
        undoInsertedCount = static_cast<std::uint16_t>(undoInsertedCount + length);
    }

    extent.y = static_cast<std::int16_t>(extent.y + lines - selLines);
    scrollOffset.y =
        static_cast<std::int16_t>(std::max(0, std::min<int>(scrollOffset.y, extent.y - size.y)));

    if (!isClipboard()) modified = true;
    ++changeCount;
    setBufferSize(static_cast<std::uint16_t>(textLength + undoDeletedCount));
    requestUpdate(selLines == 0 && lines == 0 ? updateLine : updateView);
    return true;
}

bool TextEditor::insertFromEditor(TextEditor& other) {
    if (other.textKind != textKind)
        return insertText(other.textForKindOf(*this, other.selectionStart, other.selectionEnd),
                          isClipboard());
    return replaceSelection(&other.buffer, other.bufferIndex(other.selectionStart),
                            static_cast<std::uint16_t>(other.selectionEnd - other.selectionStart),
                            canUndo, isClipboard());
}

bool TextEditor::insertText(const std::uint8_t* bytes, std::uint16_t length, bool selectText) {
    const std::uint8_t* source = bytes;
    return replaceSelection(&source, 0, length, canUndo, selectText);
}

bool TextEditor::insertText(std::string_view bytes, bool selectText) {
    if (bytes.size() > maxTextLength) return failEdit(hasSelection());
    return insertText(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                      static_cast<std::uint16_t>(bytes.size()), selectText);
}

bool TextEditor::insertPaste(std::string_view bytes) {
    // Line ends only ever widen, so a paste longer than the limit cannot fit.
    if (bytes.size() > maxTextLength) return failEdit(hasSelection());
    return insertText(textForThisKind(editorLineEnds(bytes)), false);
}

void TextEditor::deleteSelection() { insertText(nullptr, 0, false); }

void TextEditor::deleteRange(std::uint16_t start, std::uint16_t end, bool deleteSelectionInstead) {
    if (deleteSelectionInstead && hasSelection()) {
        deleteSelection();
        return;
    }
    // The cursor stays put, so these selections move no gap; set directly, they cost no
    // redraw of the whole view: a deletion without a line break redraws one row. A selection
    // shown until now goes, on every row it covered.
    const bool selectionWasShown = hasSelection();
    selectionStart = cursorOffset;
    selectionEnd = end;
    deleteSelection();
    selectionStart = start;
    selectionEnd = cursorOffset;
    deleteSelection();
    if (selectionWasShown) requestUpdate(updateView);
}

void TextEditor::insertLineBreak() {
    std::uint16_t p = lineStart(cursorOffset);
    std::string indent;
    for (; p < cursorOffset; ++p) {
        std::uint8_t c = charAt(p);
        if (c != ' ' && c != platform::asciiTab) break;
        indent += static_cast<char>(c);
    }
    // Without the line break the indentation would land in the old line.
    if (!insertText("\r\n", false)) return;
    if (autoIndent && !indent.empty()) insertText(indent, false);
}

void TextEditor::undo() {
    if (undoDeletedCount == 0 && undoInsertedCount == 0) return;
    selectionStart = static_cast<std::uint16_t>(cursorOffset - undoInsertedCount);
    selectionEnd = cursorOffset;
    const std::uint16_t n = undoDeletedCount;
    undoDeletedCount = 0;
    undoInsertedCount = 0;
    // Once the counters are 0 a resize no longer keeps the saved bytes in place, so they
    // travel outside the buffer.
    std::vector<std::uint8_t> saved(buffer + cursorOffset + gapLength - n,
                                    buffer + cursorOffset + gapLength);
    const std::uint8_t* source = saved.data();
    replaceSelection(&source, 0, n, false, true);
}

bool TextEditor::copyToClipboard() {
    if (clipboardEditor == nullptr || isClipboard()) return false;
    bool done = clipboardEditor->insertFromEditor(*this);
    selecting = false;
    requestUpdate(updateCursor);
    // What Paste would bring goes to the terminal's clipboard too; an empty copy leaves it be.
    if (done && clipboardEditor->hasSelection() && platform::Program::application)
        platform::Program::application->setTerminalClipboard(
            clipboardEditor->selectionForTerminal());
    return done;
}

void TextEditor::cutToClipboard() {
    if (copyToClipboard()) deleteSelection();
}

void TextEditor::pasteFromClipboard() {
    if (clipboardEditor != nullptr && !isClipboard()) insertFromEditor(*clipboardEditor);
}

void TextEditor::updateCommands() {
    setCommandState(cmdUndo, undoDeletedCount != 0 || undoInsertedCount != 0);
    if (!isClipboard()) {
        setCommandState(cmdCut, hasSelection());
        setCommandState(cmdCopy, hasSelection());
        setCommandState(cmdPaste, clipboardEditor != nullptr && clipboardEditor->hasSelection());
    }
    setCommandState(cmdClear, hasSelection());
    setCommandState(cmdFind, true);
    setCommandState(cmdReplace, true);
    setCommandState(cmdSearchAgain, true);
}

void TextEditor::setCommandState(std::uint16_t command, bool enable) {
    // Commands above 255 are always enabled in the platform's sets; they are not cut to a
    // byte, which would turn them into other commands.
    if (enable && getState(platform::stateActive))
        platform::View::enableCommand(command);
    else
        platform::View::disableCommand(command);
}

}  // namespace editor
