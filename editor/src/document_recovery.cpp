// A text's timed recovery copy: when it is due, writing and deleting it, and a text restored
// from one. The copies themselves are the store's (recovery_store.cpp).
#include <cstring>
#include <functional>
#include <string_view>

#include "editor/document_editor.h"
#include "editor/editor_prompt.h"
#include "editor/recovery_store.h"
#include "platform/text_stepper.h"

namespace editor {

// The size goes in beside the hash, so texts of different length get different digests even if
// their hashes collide.
DocumentEditor::Digest DocumentEditor::Digest::of(const std::vector<std::uint8_t>& bytes) {
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return {bytes.size(), std::hash<std::string_view>{}(text)};
}

// Takes the caller's clock reading. An unmodified text, the clipboard, or a session without a
// store loses its copy and its schedule here and has no due time.
std::optional<std::uint64_t> DocumentEditor::recoveryDue(std::uint64_t now) {
    if (!modified || isClipboard() || recoveryStore() == nullptr) {
        discardRecoveryCopy();
        recoverySchedule.reset();
        return std::nullopt;
    }
    recoverySchedule.observe(changeCount, now);
    return recoverySchedule.due();
}

void DocumentEditor::keepRecoveryCopy(std::uint64_t now) {
    RecoveryStore* store = recoveryStore();
    if (store == nullptr || !modified || isClipboard()) return;
    const std::vector<std::uint8_t> bytes = savedBytes();
    // The digest is of the bytes a save would write, so edits that cancel out count as clean
    // although modified is still set.
    if (cleanDigest && *cleanDigest == Digest::of(bytes)) {  // undone back to its file's text
        discardRecoveryCopy();
        recoverySchedule.written();
        return;
    }
    const RecoveryText text{fileName, std::string(bytes.begin(), bytes.end()), unixLineEnds,
                            textKind, diskStamp};
    // Only a failed write passes the time on to the schedule.
    switch (store->write(recoveryCopy, text)) {
        case RecoveryStore::Result::written: recoverySchedule.written(); break;
        case RecoveryStore::Result::refused: recoverySchedule.refused(); break;
        case RecoveryStore::Result::failed: recoverySchedule.failed(now); break;
    }
}

// Without a store only the name is forgotten; no file is touched.
void DocumentEditor::discardRecoveryCopy() {
    if (recoveryCopy.empty()) return;
    if (RecoveryStore* store = recoveryStore())
        store->remove(recoveryCopy);
    else
        recoveryCopy.clear();
}

bool DocumentEditor::restoreText(const RecoveryText& text) {
    fileName = text.fileName;
    const std::size_t n = text.bytes.size();
    // The size is compared before the cast, since 65537 would wrap to 1 in 16 bits.
    if (n > maxTextLength || !setBufferSize(static_cast<std::uint16_t>(n))) {
        editorPrompt(promptOutOfMemory, nullptr);
        setTextLength(0);
        return false;
    }
    // takeText expects its input at the very end of the buffer and widens LF to CR LF there when
    // the text had Unix line ends.
    std::memcpy(buffer + bufferSize - n, text.bytes.data(), n);
    if (!takeText(static_cast<std::uint16_t>(n), text.unixLineEnds)) return false;
    // The kind the text had, not one guessed again from its bytes.
    textKind = platform::localeKind() == platform::TextKind::utf8 ? text.textKind
                                                                  : platform::TextKind::bytes;
    // The old stamp lets writeFile ask before overwriting a file that changed after this text was
    // loaded or saved.
    diskStamp = text.diskStamp;
    // With no digest, keepRecoveryCopy cannot mistake the restored text for the one in its file
    // and discard the copy.
    cleanDigest.reset();
    modified = true;
    recoverySchedule.holds(changeCount);
    requestUpdate(updateView);
    return true;
}

}  // namespace editor
