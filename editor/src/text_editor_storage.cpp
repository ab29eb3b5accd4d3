/*
 * Allocates, describes and frees the buffer behind an editor, and holds the editors' shared prompt
 * and clipboard pointers. The full constructor runs the deferred one and then attachBuffer, which
 * gets the memory and calls setTextLength for an empty text. After the deferred constructor alone,
 * attachBuffer must still run. setTextLength expects the text at the end of the buffer, behind the
 * gap, and puts the cursor at 0.
 */
#include <algorithm>
#include <cstdint>

#include "editor/commands.h"
#include "editor/document_editor.h"
#include "editor/editor_prompt.h"
#include "editor/text_editor.h"
#include "platform/memory.h"
#include "platform/text_stepper.h"

namespace editor {

// The initial value of editorPrompt, so that it can be called without a null test; each question
// is answered with cancel.
std::uint16_t silentEditorPrompt(std::uint16_t, void*) { return cmdCancel; }

EditorPrompt editorPrompt = silentEditorPrompt;

DocumentEditor* clipboardEditor = nullptr;

void* packScreenPosition(std::int16_t column, std::int16_t line) {
    auto packed = static_cast<std::uintptr_t>(static_cast<std::uint16_t>(column)) |
                  static_cast<std::uintptr_t>(static_cast<std::uint16_t>(line)) << 16;
    return reinterpret_cast<void*>(packed);
}

void unpackScreenPosition(void* info, std::int16_t& column, std::int16_t& line) {
    auto packed = reinterpret_cast<std::uintptr_t>(info);
    column = static_cast<std::int16_t>(packed & 0xFFFF);
    line = static_cast<std::int16_t>((packed >> 16) & 0xFFFF);
}

std::uint16_t countCarriageReturns(const std::uint8_t* block, std::uint16_t length) {
    if (length == 0) return 0;
    return static_cast<std::uint16_t>(std::count(block, block + length, platform::asciiCr));
}

bool isWordCharacter(std::uint8_t c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

TextEditor::TextEditor(const platform::Rect& bounds, platform::ScrollBar* hBar,
                       platform::ScrollBar* vBar, PositionIndicator* ind, std::uint16_t capacity,
                       DeferBuffer)
    : platform::View(bounds) {
    growMode = platform::growHiX | platform::growHiY;
    options |= platform::optionSelectable;
    eventMask = platform::eventMouseDown | platform::eventKeyDown | platform::eventCommand |
                platform::eventBroadcast;
    state |= platform::stateCursorVisible;
    horizontalScrollBar = hBar;
    verticalScrollBar = vBar;
    indicator = ind;
    bufferSize = capacity;
    canUndo = true;
}

TextEditor::TextEditor(const platform::Rect& bounds, platform::ScrollBar* hBar,
                       platform::ScrollBar* vBar, PositionIndicator* ind, std::uint16_t capacity)
    : TextEditor(bounds, hBar, vBar, ind, capacity, DeferBuffer{}) {
    attachBuffer();
}

void TextEditor::attachBuffer() {
    initBuffer();
    if (buffer != nullptr) {
        isValid = true;
    } else {
        editorPrompt(promptOutOfMemory, nullptr);
        // With capacity 0 the gap is 0 as well, in line with the null buffer.
        bufferSize = 0;
    }
    setTextLength(0);
}

TextEditor::~TextEditor() {
    // A derived editor has released its own buffer already; this covers a bare TextEditor.
    TextEditor::doneBuffer();
}

void TextEditor::initBuffer() {
    // At least one byte is asked for, even for a capacity of 0, as attachBuffer takes a null
    // buffer for a failure.
    platform::MemoryManager::instance().allocate(&buffer, std::max<std::size_t>(bufferSize, 1));
}

void TextEditor::doneBuffer() {
    if (buffer != nullptr) platform::MemoryManager::instance().release(&buffer);
    buffer = nullptr;
}

// Resizes nothing: the answer just tells whether capacity fits.
bool TextEditor::setBufferSize(std::uint16_t capacity) { return capacity <= bufferSize; }

void TextEditor::setTextLength(std::uint16_t length) {
    textLength = length;
    // length must not exceed bufferSize, or the gap wraps round in 16 bits. With 4096 and 100 the
    // gap is 3996 and the text fills 3996 to 4095.
    gapLength = static_cast<std::uint16_t>(bufferSize - length);
    textKind = platform::textKindOf(
        platform::localeKind(),
        std::string_view(reinterpret_cast<const char*>(buffer) + gapLength, length));
    selectionStart = selectionEnd = cursorOffset = 0;
    cursorPosition = {0, 0};
    scrollOffset = {0, 0};
    extent.x = columnLimit;
    // Two CRs make three lines, and an empty text has one.
    extent.y = static_cast<std::int16_t>(
        (length == 0 ? 0 : countCarriageReturns(buffer + gapLength, length)) + 1);
    cachedLine = 0;
    cachedLineStart = 0;
    undoDeletedCount = 0;
    undoInsertedCount = 0;
    modified = false;
    requestUpdate(updateView);
}

// from must not be greater than to. The gap is left out by copying up to two pieces: with the
// cursor at 10, the range 5 to 15 takes 5 bytes before the gap and 5 behind it.
std::string TextEditor::textBetween(std::uint16_t from, std::uint16_t to) const {
    std::string bytes;
    bytes.reserve(to - from);
    if (from < cursorOffset)
        bytes.append(reinterpret_cast<const char*>(buffer) + from,
                     std::min(to, cursorOffset) - from);
    if (to > cursorOffset) {
        const std::uint16_t after = std::max(from, cursorOffset);
        bytes.append(reinterpret_cast<const char*>(buffer) + after + gapLength, to - after);
    }
    return bytes;
}

bool TextEditor::isClipboard() const {
    return clipboardEditor != nullptr && static_cast<const TextEditor*>(clipboardEditor) == this;
}

}  // namespace editor
