/*
 * Assembles the window around one document editor. Two scroll bars and a position indicator are
 * laid on the frame's border, hidden at first, then handed to the editor, which fills the area
 * inside. The title is worked out on demand from the editor's state, so a title broadcast needs no
 * more than a redraw of the frame.
 */
#include "editor/editor_window.h"

#include "editor/commands.h"
#include "platform/frame.h"

namespace editor {

using platform::Rect;

EditorWindow::EditorWindow(const Rect& bounds, std::string_view fileName, int windowNumber)
    : platform::Window(bounds, std::string(), windowNumber) {
    options |= platform::optionTileable;
    const int w = size.x, h = size.y;

    // The bar starts at column 18 because the indicator takes columns 2 to 15 of the same bottom
    // row.
    auto* hBar = new platform::ScrollBar(Rect(18, h - 1, w - 2, h));
    hBar->growMode = platform::growLoY | platform::growHiX | platform::growHiY;
    hBar->hide();
    insert(hBar);

    auto* vBar = new platform::ScrollBar(Rect(w - 1, 1, w, h - 1));
    vBar->growMode = platform::growLoX | platform::growHiX | platform::growHiY;
    vBar->hide();
    insert(vBar);

    auto* indicator = new PositionIndicator(Rect(2, h - 1, 16, h));
    indicator->hide();
    insert(indicator);

    Rect interior = getExtent();
    interior.grow(-1, -1);
    documentEditor = new DocumentEditor(interior, hBar, vBar, indicator, fileName);
    insert(documentEditor);
}

void EditorWindow::handleEvent(platform::Event& event) {
    platform::Window::handleEvent(event);
    if (event.what == platform::eventBroadcast && event.message.command == cmdUpdateTitle) {
        if (frame) frame->drawView();
        clearEvent(event);
    }
}

void EditorWindow::sizeLimits(platform::Point& min, platform::Point& max) {
    platform::Window::sizeLimits(min, max);
    min.x = 23;
}

void EditorWindow::close() {
    // The clipboard's window is hidden rather than closed, so its editor and the text in it stay
    // available.
    if (documentEditor && documentEditor->isClipboard())
        hide();
    else
        platform::Window::close();
}

std::string EditorWindow::getTitle(int) {
    if (documentEditor && documentEditor->isClipboard()) return "Clipboard";
    if (!documentEditor || documentEditor->fileName.empty()) return "Untitled";
    return documentEditor->fileName;
}

}  // namespace editor
