#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "editor/commands.h"
#include "editor/document_editor.h"
#include "editor/file_names.h"
#include "editor/file_system.h"
#include "editor/line_ends.h"
#include "platform/memory.h"
#include "platform/text_stepper.h"

namespace editor {

DiskStamp DiskStamp::of(const struct stat& st) {
    return {st.st_dev, st.st_ino, st.st_size, static_cast<std::int64_t>(st.st_mtim.tv_sec),
            st.st_mtim.tv_nsec};
}

void DocumentEditor::handleEvent(platform::Event& event) {
    TextEditor::handleEvent(event);
    if (event.what != platform::eventCommand) return;
    switch (event.message.command) {
        case cmdSave:
            save();
            clearEvent(event);
            break;
        case cmdSaveAs:
            saveAs();
            clearEvent(event);
            break;
        default: break;
    }
}

bool DocumentEditor::valid(std::uint16_t command) {
    if (command == cmdValid) return isValid;
    if (!modified) return true;
    std::uint16_t answer =
        editorPrompt(fileName.empty() ? promptSaveUntitled : promptSaveModified, &fileName);
    switch (answer) {
        case cmdYes: return save();
        case cmdNo:
            modified = false;
            discardRecoveryCopy();
            return true;
        case cmdCancel: return false;
        default: return true;
    }
}

DocumentEditor::DocumentEditor(const platform::Rect& bounds, platform::ScrollBar* hBar,
                               platform::ScrollBar* vBar, PositionIndicator* ind,
                               std::string_view name)
    : TextEditor(bounds, hBar, vBar, ind, 0, DeferBuffer{}) {
    attachBuffer();
    unixLineEnds = newTextLineEnds();
    cleanDigest = Digest::of({});
    if (name.empty()) return;
    if (auto path = fullPath(name)) {
        fileName = *path;
        if (isValid) isValid = loadFile();
    } else {
        // A name the system cannot take names no readable file.
        fileName = std::string(name);
        if (isValid) editorPrompt(promptReadError, &fileName);
        isValid = false;
    }
}

DocumentEditor::~DocumentEditor() {
    // Only a lorapad that is killed leaves copies behind.
    discardRecoveryCopy();
    doneBuffer();
    if (clipboardEditor == this) clipboardEditor = nullptr;
}

void DocumentEditor::initBuffer() {
    platform::MemoryManager::instance().allocate(&buffer, bufferStep);
}

void DocumentEditor::doneBuffer() {
    if (buffer != nullptr) platform::MemoryManager::instance().release(&buffer);
    buffer = nullptr;
}

std::uint16_t DocumentEditor::roundedCapacity(std::uint16_t size) {
    if (size == 0) return bufferStep;
    if (size > maxTextLength - maxTextLength % bufferStep) return maxTextLength;
    return static_cast<std::uint16_t>((size + bufferStep - 1) / bufferStep * bufferStep);
}

bool DocumentEditor::setBufferSize(std::uint16_t capacity) {
    const std::uint16_t rounded = roundedCapacity(capacity);
    if (rounded == bufferSize) return true;
    if (buffer == nullptr) return false;  // construction found no memory
    auto& memory = platform::MemoryManager::instance();
    if (rounded > bufferSize && !memory.resize(&buffer, rounded)) return false;
    const std::uint16_t tail =
        static_cast<std::uint16_t>(textLength - cursorOffset + undoDeletedCount);
    std::memmove(buffer + rounded - tail, buffer + bufferSize - tail, tail);
    if (rounded < bufferSize) memory.resize(&buffer, rounded);
    bufferSize = rounded;
    gapLength = static_cast<std::uint16_t>(bufferSize - textLength);
    return true;
}

void DocumentEditor::updateCommands() {
    TextEditor::updateCommands();
    setCommandState(cmdSave, true);
    setCommandState(cmdSaveAs, true);
}

namespace {

// Reads count bytes in as few calls as the system allows; false on an error or an early end.
bool readFully(FileSystem& fs, int fd, std::uint8_t* into, std::size_t count) {
    while (count > 0) {
        ssize_t got = fs.read(fd, into, count);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        into += got;
        count -= static_cast<std::size_t>(got);
    }
    return true;
}

// True when nothing follows: a file that grew after its size was taken would otherwise be
// held cut short, and saving it would lose the rest.
bool atEnd(FileSystem& fs, int fd) {
    std::uint8_t probe;
    for (;;) {
        ssize_t got = fs.read(fd, &probe, 1);
        if (got < 0 && errno == EINTR) continue;
        return got == 0;
    }
}

}  // namespace

bool DocumentEditor::loadFile() {
    FileSystem& fs = fileSystem();
    unixLineEnds = false;
    diskStamp.reset();
    cleanDigest.reset();

    // Only regular files are opened, and never in a way that could block: a FIFO or a device
    // would hang or flood the editor. A file without the owner's write bit is read-only, also
    // for root, who could open it all the same.
    struct stat st {};
    int fd = -1;
    if (fs.stat(fileName.c_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & S_IWUSR))
        fd = fs.open(fileName.c_str(), O_RDWR | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0);
    if (fd >= 0 && (fs.fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
        fs.close(fd);
        fd = -1;
    }
    if (fd < 0) {
        editorPrompt(promptReadError, &fileName);
        setTextLength(0);
        return false;
    }

    const auto fileSize = static_cast<std::uint64_t>(st.st_size);
    if (fileSize > maxTextLength || !setBufferSize(static_cast<std::uint16_t>(fileSize))) {
        editorPrompt(promptOutOfMemory, nullptr);
    } else if (!readFully(fs, fd, buffer + bufferSize - fileSize, fileSize) || !atEnd(fs, fd)) {
        editorPrompt(promptReadError, &fileName);
    } else {
        fs.close(fd);
        const auto length = static_cast<std::uint16_t>(fileSize);
        if (!takeText(length, hasUnixLineEnds(buffer + bufferSize - length, length))) return false;
        if (length == 0) unixLineEnds = newTextLineEnds();  // an empty file is a new text
        diskStamp = DiskStamp::of(st);
        cleanDigest = Digest::of(savedBytes());
        return true;
    }
    fs.close(fd);
    setTextLength(0);
    return false;
}

bool DocumentEditor::takeText(std::uint16_t length, bool widen) {
    const std::uint8_t* text = buffer + bufferSize - length;
    const std::uint16_t crs = countCarriageReturns(text, length);
    const auto lfs = static_cast<std::uint16_t>(std::count(text, text + length, platform::asciiLf));
    bool fits = true;
    if (widen && lfs > 0) {
        // Each LF widened to CR LF in place, from the back.
        const std::uint32_t widened = std::uint32_t{length} + lfs;
        textLength = length;  // so the resize keeps the text at the buffer's end
        fits = widened <= maxTextLength && setBufferSize(static_cast<std::uint16_t>(widened));
        if (fits) {
            // The text goes to the front of its widened room first.
            std::uint8_t* end = buffer + bufferSize;
            std::uint8_t* room = end - widened;
            std::memmove(room, end - length, length);
            widenLineEnds(room, length, end);
            length = static_cast<std::uint16_t>(widened);
        }
    }
    // Lines are counted in 16-bit signed numbers.
    const std::uint32_t lineBreaks = std::uint32_t{crs} + (widen ? lfs : 0);
    if (fits && lineBreaks >= maxLineCount) fits = false;
    if (!fits) {
        editorPrompt(promptOutOfMemory, nullptr);
        unixLineEnds = false;
        setTextLength(0);
        return false;
    }
    setTextLength(length);
    unixLineEnds = widen;
    return true;
}

bool DocumentEditor::loadUnsavedText(std::string_view bytes) {
    if (bytes.size() > maxTextLength || !setBufferSize(static_cast<std::uint16_t>(bytes.size()))) {
        editorPrompt(promptOutOfMemory, nullptr);
        unixLineEnds = false;
        setTextLength(0);
        return false;
    }
    const auto length = static_cast<std::uint16_t>(bytes.size());
    std::uint8_t* text = buffer + bufferSize - length;
    std::memcpy(text, bytes.data(), length);
    if (!takeText(length, hasUnixLineEnds(text, length))) return false;
    // Without a line end of its own it is written as a new text would be.
    if (!unixLineEnds && extent.y == 1) unixLineEnds = newTextLineEnds();
    modified = true;
    return true;
}

bool DocumentEditor::newTextLineEnds() {
    return platform::localeKind() == platform::TextKind::utf8;
}

}  // namespace editor
