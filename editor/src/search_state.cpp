/*
 * Keeps one set of search texts and options, shared between editors.
 */
#include "editor/search_state.h"

namespace editor {

std::string findText;
std::string replaceText;
// find() clears flagDoReplace here; replace() sets it.
std::uint16_t editorFlags = initialEditorFlags;

}  // namespace editor
