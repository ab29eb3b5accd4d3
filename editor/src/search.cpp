// Search and replace over the editor's buffer, read in place: the gap sits at the cursor and
// every search starts at or behind it, so the searched text is one contiguous block.
#include <array>
#include <cstring>
#include <string>

#include "editor/commands.h"
#include "editor/editor_dialogs.h"
#include "editor/search_state.h"
#include "editor/text_editor.h"
#include "platform/cp437.h"
#include "platform/text_stepper.h"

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

// The code-page-437 bytes of a UTF-8 search text; false when a character has none.
bool mapToCodePage(std::string_view utf8, std::string& out) {
    for (std::size_t i = 0; i < utf8.size();) {
        const platform::Utf8Char c = platform::decodeUtf8(utf8.substr(i));
        if (c.length == 0) return false;
        if (c.cp < 0x80) {
            out += static_cast<char>(c.cp);
        } else if (auto b = platform::unicodeToCp437(c.cp)) {
            out += static_cast<char>(*b);
        } else {
            return false;
        }
        i += static_cast<std::size_t>(c.length);
    }
    return true;
}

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
    if (utf8Text) return searchUtf8(text, searchOptions);
    // In a UTF-8 locale the search text is UTF-8; a byte text holds code-page-437 bytes.
    std::string mapped;
    if (platform::localeKind() == platform::TextKind::utf8) {
        if (!mapToCodePage(text, mapped)) return false;
        text = mapped;
    }
    const std::size_t n = text.size();
    // A word has at least one character, so an empty text is never a whole word.
    if (n == 0 && (searchOptions & flagWholeWordsOnly)) return false;
    std::uint16_t start = cursorOffset;
    std::uint16_t m = 0;
    for (;;) {
        const std::uint8_t* block = buffer + bufferIndex(start);
        const auto length = static_cast<std::uint16_t>(textLength - start);
        const std::uint16_t found = (searchOptions & flagCaseSensitive)
                                        ? scanCaseSensitive(block, length, text)
                                        : scanIgnoreCase(block, length, text);
        if (found == noMatch) return false;
        m = static_cast<std::uint16_t>(start + found);
        if (!(searchOptions & flagWholeWordsOnly)) break;
        const std::size_t end = m + n;
        const bool wordBefore =
            m != 0 && isWordCharacter(charAt(static_cast<std::uint16_t>(m - 1)));
        const bool wordAfter =
            end != textLength && isWordCharacter(charAt(static_cast<std::uint16_t>(end)));
        if (!wordBefore && !wordAfter) break;
        // One place on, so that overlapping candidates are not missed.
        start = static_cast<std::uint16_t>(m + 1);
    }
    showSelection(m, static_cast<std::uint16_t>(m + n));
    return true;
}

std::uint16_t TextEditor::matchAt(std::uint16_t p, std::u32string_view folded) const {
    for (char32_t want : folded) {
        if (p >= textLength) return noMatch;
        const platform::Utf8Char c = decodeAt(p);
        if (c.length == 0 || platform::foldCase(c.cp) != want) return noMatch;
        p = static_cast<std::uint16_t>(p + c.length);
    }
    return p;
}

bool TextEditor::searchUtf8(std::string_view text, std::uint16_t searchOptions) {
    const bool caseSensitive = (searchOptions & flagCaseSensitive) != 0;
    const bool wholeWords = (searchOptions & flagWholeWordsOnly) != 0;
    if (text.empty()) {
        // As in a byte text: only the scan without case finds the empty text, at the cursor.
        if (caseSensitive || wholeWords) return false;
        showSelection(cursorOffset, cursorOffset);
        return true;
    }
    if (!platform::isWellFormedUtf8(text)) return false;
    std::u32string folded;
    for (std::size_t i = 0; i < text.size();) {
        const platform::Utf8Char c = platform::decodeUtf8(text.substr(i));
        folded += platform::foldCase(c.cp);
        i += static_cast<std::size_t>(c.length);
    }
    std::uint16_t start = cursorOffset;
    for (;;) {
        std::uint16_t m = start;
        std::uint16_t end = noMatch;
        if (caseSensitive) {
            const std::uint16_t found = scanCaseSensitive(
                buffer + bufferIndex(start), static_cast<std::uint16_t>(textLength - start), text);
            if (found == noMatch) return false;
            m = static_cast<std::uint16_t>(start + found);
            end = static_cast<std::uint16_t>(m + text.size());
        } else {
            for (; m < textLength; ++m) {
                if ((charAt(m) & 0xC0) == 0x80) continue;
                end = matchAt(m, folded);
                if (end != noMatch) break;
            }
            if (end == noMatch) return false;
        }
        // Whole characters: no mark of the character before at the start, none left behind.
        const bool cutBefore = m != 0 && nextChar(prevChar(m)) != m;
        const bool cutAfter = end != textLength && prevChar(nextChar(end)) != end;
        const bool wordBefore = m != 0 && isWordAt(prevChar(m));
        const bool wordAfter = end != textLength && isWordAt(end);
        if (!cutBefore && !cutAfter && (!wholeWords || (!wordBefore && !wordAfter))) {
            showSelection(m, end);
            return true;
        }
        start = static_cast<std::uint16_t>(m + 1);
    }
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
