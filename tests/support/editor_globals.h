/*
 * Copies five globals into members, then resets the flags and the two search strings; the prompt
 * and the clipboard pointer keep their values until the test changes them. The destructor writes
 * all five back, so overlapping guards must end in reverse order.
 */
#pragma once
// The editor's program-wide state, set to its start values for a test and put back after it.
#include "editor/editor_prompt.h"
#include "editor/search_state.h"
#include "editor/text_editor.h"

namespace test_support {

class EditorGlobals {
public:
    EditorGlobals()
        : flags_(editor::editorFlags), find_(editor::findText), replace_(editor::replaceText),
          prompt_(editor::editorPrompt), clipboard_(editor::clipboardEditor) {
        editor::editorFlags = editor::initialEditorFlags;
        editor::findText.clear();
        editor::replaceText.clear();
    }
    ~EditorGlobals() {
        editor::editorFlags = flags_;
        editor::findText = find_;
        editor::replaceText = replace_;
        editor::editorPrompt = prompt_;
        editor::clipboardEditor = clipboard_;
    }
    EditorGlobals(const EditorGlobals&) = delete;
    EditorGlobals& operator=(const EditorGlobals&) = delete;

private:
    std::uint16_t flags_;
    std::string find_, replace_;
    editor::EditorPrompt prompt_;
    // The pointer alone is saved; what that editor holds is not put back.
    editor::DocumentEditor* clipboard_;
};

}  // namespace test_support
