// Search and replace over the editor's buffer, read in place: the gap sits at the cursor and
// every search starts at or behind it, so the searched text is one contiguous block.
#include <array>
#include <cstring>
#include <string>

#include "editor/commands.h"
#include "editor/editor_dialogs.h"
#include "editor/search_state.h"
#include "editor/text_editor.h"
#include "platform/text_stepper.h"
#include "platform/utf8.h"

namespace editor {

namespace {

constexpr std::uint16_t noMatch = 0xFFFF;

// Only a to z fold; bytes from 0x80 up and 0x40/0x60 stay apart.
constexpr std::uint8_t foldCase(std::uint8_t c) {
    return (c >= 0x61 && c <= 0x7A) ? static_cast<std::uint8_t>(c - 0x20) : c;
}

// The search texts hold at most 80 bytes; a longer text is folded on the heap.
class FoldedText {
public:
    explicit FoldedText(std::string_view text) : length_(text.size()) {
        std::uint8_t* out = local_.data();
        if (length_ > local_.size()) {
            heap_.resize(length_);
            out = reinterpret_cast<std::uint8_t*>(heap_.data());
        }
        for (std::size_t i = 0; i < length_; ++i)
            out[i] = foldCase(static_cast<std::uint8_t>(text[i]));
        data_ = out;
    }
    const std::uint8_t* data() const { return data_; }

private:
    std::array<std::uint8_t, 255> local_{};
    std::string heap_;
    std::size_t length_;
    const std::uint8_t* data_ = nullptr;
};

}  // namespace

std::uint16_t scanCaseSensitive(const std::uint8_t* block, std::uint16_t length,
                                std::string_view text) {
    const std::size_t n = text.size();
    if (length == 0 || n == 0 || n > length) return noMatch;
    const auto* t = reinterpret_cast<const std::uint8_t*>(text.data());
    const std::size_t last = length - n;  // the last start offset that leaves room for the text
    std::size_t p = 0;
    while (p <= last) {
        const void* hit = std::memchr(block + p, t[0], last - p + 1);
        if (hit == nullptr) break;
        const std::size_t q =
            static_cast<std::size_t>(static_cast<const std::uint8_t*>(hit) - block);
        if (std::memcmp(block + q + 1, t + 1, n - 1) == 0) return static_cast<std::uint16_t>(q);
        p = q + 1;
    }
    return noMatch;
}

std::uint16_t scanIgnoreCase(const std::uint8_t* block, std::uint16_t length,
                             std::string_view text) {
    const std::size_t n = text.size();
    if (n == 0) return 0;
    const FoldedText folded(text);
    if (length == 0 || n > length) return noMatch;
    const std::uint8_t* t = folded.data();
    const std::size_t last = length - n;
    const std::size_t span = last + 1;

    // A block byte folds to t[0] only as t[0] itself or, for a letter, its lower case. Each of
    // the two is found by memchr and searched again only once it has been passed, so the
    // candidates come in order at about one pass over the block.
    const std::uint8_t upper = t[0];
    const bool letter = upper >= 'A' && upper <= 'Z';
    const std::uint8_t lower = letter ? static_cast<std::uint8_t>(upper + 0x20) : upper;
    auto findFrom = [&](std::uint8_t byte, std::size_t from) -> std::size_t {
        if (from >= span) return span;
        const void* hit = std::memchr(block + from, byte, span - from);
        return hit == nullptr
                   ? span
                   : static_cast<std::size_t>(static_cast<const std::uint8_t*>(hit) - block);
    };
    std::size_t nextUpper = findFrom(upper, 0);
    std::size_t nextLower = letter ? findFrom(lower, 0) : span;
    for (;;) {
        const std::size_t q = nextUpper < nextLower ? nextUpper : nextLower;
        if (q >= span) return noMatch;
        std::size_t i = 1;
        while (i < n && foldCase(block[q + i]) == t[i]) ++i;
        if (i == n) return static_cast<std::uint16_t>(q);
        if (q == nextUpper) nextUpper = findFrom(upper, q + 1);
        if (q == nextLower) nextLower = findFrom(lower, q + 1);
    }
}

bool TextEditor::search(std::string_view text, std::uint16_t searchOptions) {
    const bool caseSensitive = (searchOptions & flagCaseSensitive) != 0;
    const bool wholeWords = (searchOptions & flagWholeWordsOnly) != 0;
    // The search text is of the locale's kind; one with a character this text cannot hold (no
    // code-page-437 byte, a stray byte) is found nowhere.
    std::string needle;
    if (!platform::convertText(text, platform::localeKind(), textKind, needle)) return false;
    if (needle.empty()) {
        // Only the search without case finds the empty text, at the cursor; it is no word.
        if (caseSensitive || wholeWords) return false;
        showSelection(cursorOffset, cursorOffset);
        return true;
    }
    // Without case a byte text folds a to z only, as designed; a UTF-8 text every letter.
    const bool foldCodePoints = !caseSensitive && textKind == platform::TextKind::utf8;
    std::u32string folded;
    if (foldCodePoints) {
        const auto units = platform::stepThrough(textKind, needle);
        for (std::size_t i = 0; i < needle.size();) {
            const platform::TextUnit u = units.unitAt(i);
            folded += platform::foldCase(u.cp);
            i += u.length;
        }
    }
    const auto chars = this->chars();
    for (std::uint16_t start = cursorOffset;;) {
        std::uint16_t m = noMatch;
        std::uint16_t end = noMatch;
        if (foldCodePoints) {
            m = findFolded(start, folded, end);
        } else {
            const std::uint8_t* block = buffer + bufferIndex(start);
            const auto length = static_cast<std::uint16_t>(textLength - start);
            const std::uint16_t found = caseSensitive ? scanCaseSensitive(block, length, needle)
                                                      : scanIgnoreCase(block, length, needle);
            if (found != noMatch) {
                m = static_cast<std::uint16_t>(start + found);
                end = static_cast<std::uint16_t>(m + needle.size());
            }
        }
        if (m == noMatch) return false;
        // Whole characters: no mark of the character before at the start, none left behind.
        const bool whole = chars.startsChar(m) && chars.startsChar(end);
        const bool word =
            !wholeWords || ((m == 0 || !isWordAt(static_cast<std::uint16_t>(chars.prev(m)))) &&
                            (end == textLength || !isWordAt(end)));
        if (whole && word) {
            showSelection(m, end);
            return true;
        }
        // One place on, so that overlapping candidates are not missed.
        start = static_cast<std::uint16_t>(m + 1);
    }
}

std::uint16_t TextEditor::matchAt(std::uint16_t p, std::u32string_view folded) const {
    const auto units = chars();
    for (char32_t want : folded) {
        if (p >= textLength) return noMatch;
        const platform::TextUnit u = units.unitAt(p);
        if (u.byte || platform::foldCase(u.cp) != want) return noMatch;
        p = static_cast<std::uint16_t>(p + u.length);
    }
    return p;
}

std::uint16_t TextEditor::findFolded(std::uint16_t start, std::u32string_view folded,
                                     std::uint16_t& end) const {
    for (std::uint16_t m = start; m < textLength; ++m) {
        if ((charAt(m) & 0xC0) == 0x80) continue;  // inside a sequence
        end = matchAt(m, folded);
        if (end != noMatch) return m;
    }
    return noMatch;
}

void TextEditor::searchAndReplace() {
    for (;;) {
        std::uint16_t answer = cmdCancel;
        const bool doReplace = (editorFlags & flagDoReplace) != 0;
        const bool replaceAll = (editorFlags & flagReplaceAll) != 0;
        if (!search(findText, editorFlags)) {
            if (!(replaceAll && doReplace)) editorPrompt(promptSearchFailed, nullptr);
        } else if (doReplace) {
            answer = cmdYes;
            if (editorFlags & flagPromptOnReplace) {
                const platform::Point at = makeGlobal(cursor);
                answer = editorPrompt(promptReplaceConfirm,
                                      packScreenPosition(static_cast<std::int16_t>(at.x),
                                                         static_cast<std::int16_t>(at.y)));
            }
            if (answer == cmdYes) {
                lockUpdates();
                insertText(textForThisKind(replaceText), false);
                keepCursorInView(false);
                unlockUpdates();
            }
            // An empty text matches with zero length wherever the run stands, so going on
            // would never end: such a run makes one pass.
            if (findText.empty()) break;
        }
        if (answer == cmdCancel || !(editorFlags & flagReplaceAll)) break;
    }
}

void TextEditor::find() {
    FindDialogData data;
    data.searchText = findText;
    data.options = editorFlags;
    if (editorPrompt(promptFind, &data) == cmdCancel) return;
    findText = data.searchText.substr(0, maxSearchTextLength);
    editorFlags = static_cast<std::uint16_t>(data.options & ~flagDoReplace);
    searchAndReplace();
}

void TextEditor::replace() {
    ReplaceDialogData data;
    data.searchText = findText;
    data.newText = replaceText;
    data.options = editorFlags;
    if (editorPrompt(promptReplace, &data) == cmdCancel) return;
    findText = data.searchText.substr(0, maxSearchTextLength);
    replaceText = data.newText.substr(0, maxSearchTextLength);
    editorFlags = static_cast<std::uint16_t>(data.options | flagDoReplace);
    searchAndReplace();
}

}  // namespace editor
