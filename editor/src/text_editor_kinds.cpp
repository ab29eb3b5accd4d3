// The text's kind as other texts meet it: the conversions between byte texts and UTF-8 texts
// for the clipboard, pastes and replace texts, and the terminal's clipboard.
#include "editor/line_ends.h"
#include "editor/text_editor.h"
#include "platform/text_stepper.h"

namespace editor {

std::string TextEditor::textForKindOf(const TextEditor& target, std::uint16_t from,
                                      std::uint16_t to) const {
    std::string bytes = textBetween(from, to);
    if (textKind == target.textKind) return bytes;
    std::string out;
    platform::convertText(bytes, textKind, target.textKind, out);
    return out;
}

std::string TextEditor::selectionForTerminal() const {
    std::string shown = platform::shownAsUtf8(textKind, textBetween(selectionStart, selectionEnd));
    narrowLineEnds(shown);
    return shown;
}

std::string TextEditor::textForThisKind(std::string_view outside) const {
    std::string out;
    platform::convertText(outside, platform::localeKind(), textKind, out);
    return out;
}

}  // namespace editor
