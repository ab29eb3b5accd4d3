#pragma once
// The window that frames one DocumentEditor: the editor fills the interior, a horizontal scroll
// bar and the position indicator sit in the bottom frame line and a vertical scroll bar in the
// right one; bars and indicator show only while the editor is active. The title is the file's
// full path, "Untitled", or "Clipboard"; closing the clipboard's window only hides it.
#include <string_view>

#include "editor/document_editor.h"
#include "editor/position_indicator.h"
#include "platform/scroll_bar.h"
#include "platform/window.h"

namespace editor {

class EditorWindow final : public platform::Window {
public:
    EditorWindow(const platform::Rect& bounds, std::string_view fileName, int number);

    void handleEvent(platform::Event& event) override;                     // and cmdUpdateTitle
    void sizeLimits(platform::Point& min, platform::Point& max) override;  // at least 23 wide
    void close() override;
    std::string getTitle(int maxLength) override;

    DocumentEditor* documentEditor = nullptr;
};

}  // namespace editor
